/*
 * Resolves translated strings and textures against the chosen locale, out of one process-wide
 * state. Content registers values by table, key and locale; a lookup finds the key's values first
 * and then picks one for the effective locale. That locale is worked out anew on each lookup, so a
 * change of selection needs no rebuild of the tables.
 */
#include "engine/ui/localization.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace engine {

namespace {
struct State {
    std::vector<Locale> locales;
    std::string selected;
    // table -> key -> locale -> value
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> strings;
    std::map<std::string, std::map<std::string, std::map<std::string, std::shared_ptr<Texture2D>>>> assets;
    Event<const Locale&> changed;
};
State& S() {
    static State s;
    return s;
}

// The pointer aims into the locales vector, so it goes stale once SetLocales or Reset changes the
// list.
const Locale* FindLocale(const std::string& code) {
    for (const Locale& l : S().locales)
        if (l.code == code) return &l;
    return nullptr;
}

// With locales en and de and de selected, a key that has just an en value gives that one, while a
// key that has just fr gives null.
template <class V>
const V* Lookup(const std::map<std::string, V>& perLocale) {
    if (const Locale* l = Localization::selectedLocale())
        if (auto it = perLocale.find(l->code); it != perLocale.end()) return &it->second;
    if (!S().locales.empty())
        if (auto it = perLocale.find(S().locales.front().code); it != perLocale.end()) return &it->second;
    return nullptr;
}
}  // namespace

void Localization::SetLocales(std::vector<Locale> locales) {
    S().locales = std::move(locales);
}

const std::vector<Locale>& Localization::locales() {
    return S().locales;
}

const Locale* Localization::selectedLocale() {
    auto& s = S();
    if (s.locales.empty()) return nullptr;
    // Empty means no choice is held yet, so the pref is read here on demand. An unknown code stays
    // in selected and takes effect if a later SetLocales brings it.
    if (s.selected.empty()) s.selected = Prefs::GetString(kPrefKey, "");
    if (const Locale* l = FindLocale(s.selected)) return l;
    return &s.locales.front();
}

bool Localization::SelectLocale(const std::string& code) {
    const Locale* l = FindLocale(code);
    if (!l) {
        Log::Warning("Unknown locale '" + code + "'; the selection stays as it was");
        return false;
    }
    // Must be read before selected changes. Picking the locale already in effect as the fallback
    // stores the pref but raises no event.
    const Locale* before = selectedLocale();
    S().selected = code;
    Prefs::SetString(kPrefKey, code);
    if (before != l) S().changed.Invoke(*l);
    return true;
}

Event<const Locale&>& Localization::selectedLocaleChanged() {
    return S().changed;
}

void Localization::AddStrings(const std::string& table, const std::string& locale,
                              const std::map<std::string, std::string>& entries) {
    auto& t = S().strings[table];
    // A repeated key and locale overwrites the earlier value; other locales of that key stay.
    for (const auto& [k, v] : entries) t[k][locale] = v;
}

std::optional<std::string> Localization::GetString(const std::string& table, const std::string& key) {
    auto t = S().strings.find(table);
    if (t == S().strings.end()) return std::nullopt;
    auto e = t->second.find(key);
    if (e == t->second.end()) return std::nullopt;
    if (const std::string* v = Lookup(e->second)) return *v;
    return std::nullopt;
}

void Localization::AddAsset(const std::string& table, const std::string& key, const std::string& locale,
                            std::shared_ptr<Texture2D> texture) {
    S().assets[table][key][locale] = std::move(texture);
}

std::shared_ptr<Texture2D> Localization::GetTexture(const std::string& table, const std::string& key) {
    auto t = S().assets.find(table);
    if (t == S().assets.end()) return nullptr;
    auto e = t->second.find(key);
    if (e == t->second.end()) return nullptr;
    const auto* v = Lookup(e->second);
    return v ? *v : nullptr;
}

void Localization::Reset() {
    auto& s = S();
    s.locales.clear();
    s.selected.clear();
    s.strings.clear();
    s.assets.clear();
    // Listeners go too, but the stored pref remains, so the next selectedLocale call reads it
    // again.
    s.changed.Clear();
}

}  // namespace engine
