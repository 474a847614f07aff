#pragma once
#include <string>
#include <string_view>

#include "src/core/settings_reader.h"
#include "src/core/settings_records.h"

namespace bw {

/// The file forms of the settings records: one JSON object indented by two spaces, members in declaration
/// order, floats in their shortest form ("150.0"). Readers take the members in any order; a member the text
/// leaves out keeps its default at every depth, and a group written as null keeps its defaults. Readers
/// never throw: a refused text gives the record's defaults and the reason in the report.
namespace SettingsJson {

std::string Write(const PlayerSettings& settings);
std::string Write(const TutorialSettings& settings);
std::string Write(const PersistentSave& save);
std::string Write(const BanList& banList);

/// Gains are clamped to 0..1 and a field of view outside 1..179 reads as 60 (both reported as resets).
SettingsRead<PlayerSettings> ReadPlayerSettings(std::string_view text);
SettingsRead<TutorialSettings> ReadTutorialSettings(std::string_view text);
SettingsRead<PersistentSave> ReadPersistentSave(std::string_view text);
/// Null items are dropped.
SettingsRead<BanList> ReadBanList(std::string_view text);

}  // namespace SettingsJson
}  // namespace bw
