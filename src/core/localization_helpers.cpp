/*
 * Looks up display text by key, first in the fixed table and then in the engine's default string
 * table, and falls back to the key itself. Lookup is the shared path behind the LocalizedText
 * variants, and the label functions for modes, moves and input actions choose keys and pass them
 * through it. Missing keys gather in one State object, from which SaveKeysToJson writes them out.
 * That object also holds the replaceable source of locales and localized textures.
 */
#include "src/core/localization_helpers.h"

#include <execinfo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/ui/localization.h"
#include "src/core/json_writer.h"

namespace bw::LocalizationHelpers {
namespace {

// Stands in when no source is installed, so the code here can call through state().source without
// a null check.
class NullLocalizationSource final : public ILocalizationSource {
public:
    std::vector<std::string> AvailableLocales() const override { return {}; }
    std::shared_ptr<engine::Texture2D> LocalizedTexture(std::string_view, std::string_view) const override {
        return nullptr;
    }
};

// byKey stores views, not copies, so the characters behind Table() must stay alive as long as this
// object. If a key occurs twice in the table, emplace keeps the first row.
struct State {
    std::map<std::string_view, std::string_view, std::less<>> byKey;
    std::set<std::string, std::less<>> trackedKeys;
    std::shared_ptr<ILocalizationSource> source = std::make_shared<NullLocalizationSource>();

    State() {
        for (const TextEntry& e : Table()) byKey.emplace(e.key, e.text);
    }
};

// Built on first use, so a lookup made during static initialization already finds the table
// loaded.
State& state() {
    static State s;
    return s;
}

std::string CallerStackTrace() {
    void* frames[32];
    int n = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    // Starts at frame 2 to leave out this function and its caller TrackKey. backtrace_symbols
    // returns null on failure, which gives an empty trace.
    for (int i = 2; i < n && symbols; ++i) {
        out += symbols[i];
        out += '\n';
    }
    // The strings live in the same allocation as the array, so this one free releases them all.
    std::free(symbols);
    return out;
}

// Fills "{N}" with args[N]; anything else (other braces, indices past the end) stays as written.
std::string ApplyPlaceholders(std::string_view text, const Args& args) {
    if (args.empty() || text.find('{') == std::string_view::npos) return std::string(text);
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = text.substr(i + 1, close - i - 1);
                size_t index = 0;
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The whole text between the braces must be a number with a matching argument.
                // With args {"A"}, "{0} {1} {x}" becomes "A {1} {x}"; inserted text is not scanned
                // again.
                if (ec == std::errc() && ptr == digits.data() + digits.size() && index < args.size()) {
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copies one character and moves on, so a later brace still gets its chance: with args
        // {"A"}, "{{0}" becomes "{A".
        out += text[i++];
    }
    return out;
}

std::string Lookup(std::string_view key, const Args& args) {
    // An empty key gives empty text and is not tracked. GetLocalizedTextForInputAction relies on
    // this when there is no default move to add.
    if (key.empty()) return std::string();
    if (const std::string_view* text = FindText(key)) return ApplyPlaceholders(*text, args);
    // The fixed table lacks what the game shows beyond it; those texts are authored in the game's own
    // string table, the engine's default one.
    if (std::optional<std::string> authored = engine::Localization::GetString("", std::string(key)))
        return ApplyPlaceholders(*authored, args);
    TrackKey(key);
    return std::string(key);
}

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// UTF-8 bytes can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string RemoveAll(std::string_view text, std::string_view what) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // An empty pattern would match at each position without advancing i, so the loop would not
        // end.
        if (!what.empty() && text.substr(i, what.size()) == what) {
            i += what.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

// The pointer leads into the map, which is not changed after State is built, so it stays valid for
// later use.
const std::string_view* FindText(std::string_view key) {
    auto& byKey = state().byKey;
    auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : &it->second;
}

std::string LocalizedText(std::string_view key, const Args& args) {
    return Lookup(key, args);
}
std::string LocalizedText(std::string_view key, std::string_view, const Args& args) {
    return Lookup(key, args);
}
std::string LocalizedTextWithCheck(std::string_view key, const Args& args) {
    return Lookup(key, args);
}

std::vector<std::string> LocalizedTextForAllLanguages(std::string_view key, const Args& args) {
    std::vector<std::string> out;
    // The locale has no effect on the lookup, so three available locales give the same text three
    // times. With the null source the result is empty.
    for (const std::string& locale : state().source->AvailableLocales()) {
        std::string text = LocalizedText(key, locale, args);
        if (!IsBlank(text)) out.push_back(std::move(text));
    }
    return out;
}

std::string GetLocalizedTextForWindowMode(engine::FullScreenMode mode) {
    switch (mode) {
        case engine::FullScreenMode::ExclusiveFullScreen:
            return LocalizedText("option_windowmode_exclusivefullscreen");
        case engine::FullScreenMode::FullScreenWindow:
            return LocalizedText("option_windowmode_fullscreenwindow");
        case engine::FullScreenMode::MaximizedWindow:
            return LocalizedText("option_windowmode_maximizedwindow");
        case engine::FullScreenMode::Windowed:
            return LocalizedText("option_windowmode_windowed");
    }
    return std::string();
}

std::string GetLocalizedTextForAntiAliasing(engine::AntialiasingMode mode) {
    switch (mode) {
        case engine::AntialiasingMode::None:
            return LocalizedText("txt_none");
        case engine::AntialiasingMode::Fast:
            return LocalizedText("option_antialiasing_fast_approximate_antialiasing");
        case engine::AntialiasingMode::SubpixelMorphological:
            return LocalizedText("option_antialiasing_subpixel_morphological_antialiasing");
    }
    return std::string();
}

// Actions 4 and 6 share one text and differ in the argument, "1" or "2". The move's text is looked
// up first and then becomes argument 0 of "txt_default_action".
std::string DefaultMoveTextForAction(int actionNumber) {
    std::string key;
    Args args;
    switch (actionNumber) {
        case 1:
            key = "moveset_action_attack_left";
            break;
        case 2:
            key = "moveset_action_stab";
            break;
        case 3:
            key = "moveset_action_attack_right";
            break;
        case 4:
            key = "moveset_action_attack_special";
            args = {"1"};
            break;
        case 5:
            key = "moveset_action_attack_high";
            break;
        case 6:
            key = "moveset_action_attack_special";
            args = {"2"};
            break;
        case 8:
            key = "moveset_action_attack_low";
            break;
        case 10:
            key = "moveset_stance_block";
            break;
        default:
            return std::string();
    }
    std::string moveText = LocalizedText(key, args);
    return LocalizedText("txt_default_action", {moveText});
}

// Splits the name into a prefix and a number and looks up each part. "Action5" gives "Action" and
// "5", plus the label of moveset_action_attack_high when asked for; "Directional_Action2" gives
// "Directional_Action" and "2" and gets no default move. Names without "action" in any letter case
// are looked up whole.
std::string GetLocalizedTextForInputAction(std::string_view inputName, bool localizeDefaultMove) {
    std::string lower = Lower(inputName);
    if (lower.find("action") == std::string::npos) return LocalizedText(inputName);
    bool directional = lower.find("directional") != std::string::npos;
    std::string_view prefix = directional ? "Directional_Action" : "Action";
    std::string number = RemoveAll(inputName, prefix);
    std::string defaultMove;
    if (!directional && localizeDefaultMove) {
        int actionNumber = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), actionNumber);
        // Requires the number to fill the whole remainder, so leftover letters or an empty
        // remainder end in the warning.
        if (ec == std::errc() && ptr == number.data() + number.size()) {
            defaultMove = DefaultMoveTextForAction(actionNumber);
        } else {
            // Every action of the game's maps has a number; a stray name only loses its default-move label.
            engine::Log::Warning("Input action \"" + std::string(inputName) + "\" has no action number");
        }
    }
    return LocalizedText(prefix) + LocalizedText(number) + LocalizedText(defaultMove);
}

std::shared_ptr<engine::Texture2D> LocalizedTexture2D(std::string_view key) {
    return state().source->LocalizedTexture("LocalizedImages", key);
}

void TrackKey(std::string_view key) {
    if (key.empty()) return;
    auto& tracked = state().trackedKeys;
    // Keeps a missing key that is looked up again and again, such as one drawn each frame, from
    // repeating the costly stack trace. After ClearTrackedKeys it is reported anew.
    if (tracked.find(key) != tracked.end()) return;
    engine::Log::Info("YourMethod was called by:\n" + CallerStackTrace());
    engine::Log::Info(key);
    tracked.emplace(key);
}

const std::set<std::string, std::less<>>& trackedKeys() {
    return state().trackedKeys;
}
void ClearTrackedKeys() {
    state().trackedKeys.clear();
}

std::filesystem::path savePath() {
    return engine::Paths::PersistentDataPath() / "used_localization_keys.json";
}

bool SaveKeysToJson() {
    // Copied from a sorted set, so the file lists the keys in byte order whatever order they were
    // missed in.
    KeyCollection collection{{state().trackedKeys.begin(), state().trackedKeys.end()}};
    JsonWriter w(2);
    w.BeginObject().Key("keys").BeginArray();
    for (const std::string& key : collection.keys) w.String(key);
    w.EndArray().EndObject();
    if (!engine::Files::WriteAtomic(savePath(), w.str())) {
        engine::Log::Error("保存本地化Key失败: " + savePath().string() + " could not be written");
        return false;
    }
    return true;
}

void SetSource(std::shared_ptr<ILocalizationSource> source) {
    // Keeps source non-null, which LocalizedTexture2D and LocalizedTextForAllLanguages depend on
    // when they dereference it.
    state().source = source ? std::move(source) : std::make_shared<NullLocalizationSource>();
}

}  // namespace bw::LocalizationHelpers
