#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class Texture2D;

struct Locale {
    /// Culture code, e.g. "zh-CN".
    std::string code;
    /// Shown to the player, e.g. "简体中文".
    std::string name;
};

/// Locales, the selected one, and the tables that content registers: string tables (the default table is
/// named "") and asset tables (e.g. "LocalizedImages", a texture per locale). The selection is kept in the
/// pref "selected-locale"; changing it raises selectedLocaleChanged. Lookups fall back to the first
/// locale's entry when the selected one lacks it.
struct Localization {
    static void SetLocales(std::vector<Locale> locales);
    static const std::vector<Locale>& locales();
    /// The selected locale (the pref's if it names a known one, else the first), or null without locales.
    static const Locale* selectedLocale();
    /// False (and nothing changes) for an unknown code.
    static bool SelectLocale(const std::string& code);
    static Event<const Locale&>& selectedLocaleChanged();

    static void AddStrings(const std::string& table, const std::string& locale,
                           const std::map<std::string, std::string>& entries);
    static std::optional<std::string> GetString(const std::string& table, const std::string& key);
    static void AddAsset(const std::string& table, const std::string& key, const std::string& locale,
                         std::shared_ptr<Texture2D> texture);
    static std::shared_ptr<Texture2D> GetTexture(const std::string& table, const std::string& key);

    /// Forgets locales, tables and the selection in memory (tests).
    static void Reset();

    static constexpr const char* kPrefKey = "selected-locale";
};

}  // namespace engine
