#pragma once
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace engine {
class Texture2D;
}

namespace bw {

/// The engine-side localization data the lookup reads: the available locales and the localized-asset table.
/// The UI toolkit fills it; until then a null source reports no locales and no textures.
class ILocalizationSource {
public:
    virtual ~ILocalizationSource() = default;
    /// Culture names of the available locales, in the engine's order.
    virtual std::vector<std::string> AvailableLocales() const = 0;
    /// The texture stored under key in the localized-asset table, or null.
    virtual std::shared_ptr<engine::Texture2D> LocalizedTexture(std::string_view table,
                                                                std::string_view key) const = 0;
};

/// One row of the fixed text table.
struct TextEntry {
    std::string_view key;
    std::string_view text;
};

/// Record written by SaveKeysToJson.
struct KeyCollection {
    std::vector<std::string> keys;
};

/// All user-facing text is looked up here by key in one fixed Simplified Chinese table. A key the table lacks
/// is shown as it is and reported once (with the caller's stack) so missing keys can be found.
namespace LocalizationHelpers {

using Args = std::vector<std::string>;

/// The fixed table, in its order (166 entries).
std::span<const TextEntry> Table();

/// The table's text for key, or null; no tracking.
const std::string_view* FindText(std::string_view key);

/// The text of key from the fixed table, else from the game's own string table (the engine's default
/// table); "{0}"-style placeholders are filled from args only where the text has them, and a key that
/// falls back to itself is never formatted.
std::string LocalizedText(std::string_view key, const Args& args = {});
/// The same lookup; the locale is not applied (one fixed table).
std::string LocalizedText(std::string_view key, std::string_view locale, const Args& args);
/// The same lookup, used for the built-in move-set, stance and move names.
std::string LocalizedTextWithCheck(std::string_view key, const Args& args = {});
/// The text of key once per available locale, skipping blank texts.
std::vector<std::string> LocalizedTextForAllLanguages(std::string_view key, const Args& args = {});

/// The option label of a window mode; empty for any other value.
std::string GetLocalizedTextForWindowMode(engine::FullScreenMode mode);
/// The option label of an anti-aliasing mode; empty for any other value.
std::string GetLocalizedTextForAntiAliasing(engine::AntialiasingMode mode);

/// The label of the default move bound to an action number; empty for numbers without one.
std::string DefaultMoveTextForAction(int actionNumber);
/// The label of an input action, e.g. "Action5" -> "动作键" + "5" (+ the default-move label when asked).
std::string GetLocalizedTextForInputAction(std::string_view inputName, bool localizeDefaultMove);

/// The texture under key in the localized-asset table "LocalizedImages"; null without a source.
std::shared_ptr<engine::Texture2D> LocalizedTexture2D(std::string_view key);

/// Logs the caller's stack and the key the first time a missing key is seen.
void TrackKey(std::string_view key);
/// Every key reported as missing so far.
const std::set<std::string, std::less<>>& trackedKeys();
/// Forgets the reported keys (tests start from a clean run).
void ClearTrackedKeys();

/// Where SaveKeysToJson writes: the data folder + "used_localization_keys.json".
std::filesystem::path savePath();
/// Writes the tracked keys as an indented KeyCollection; false (and logged) on failure.
bool SaveKeysToJson();

/// Installs the engine-side source; null restores the null source.
void SetSource(std::shared_ptr<ILocalizationSource> source);

}  // namespace LocalizationHelpers
}  // namespace bw
