/*
 * Typed reads and writes go straight to engine::Prefs, except under the web-build switch: integer
 * and boolean writes are then dropped and Save reports success without writing. Strings, floats,
 * deletions and reads behave the same in both modes. The detail functions serve the header's class
 * templates, which parse stored text, merge it over a record's JSON and dump records to text.
 */
#include "src/core/preference_store.h"

#include <stdexcept>

namespace bw::PreferenceStore {
namespace {
bool g_webBuild = false;
constexpr int kMaxRecordDepth = 64;
}  // namespace

bool isWebBuild() {
    return g_webBuild;
}
void SetWebBuild(bool webBuild) {
    g_webBuild = webBuild;
}

void SetInt(const std::string& key, int value) {
    if (!isWebBuild()) engine::Prefs::SetInt(key, value);
}
int GetInt(const std::string& key, int defaultValue) {
    return engine::Prefs::GetInt(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) {
    engine::Prefs::SetString(key, value);
}
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return engine::Prefs::GetString(key, defaultValue);
}
void SetFloat(const std::string& key, float value) {
    engine::Prefs::SetFloat(key, value);
}
float GetFloat(const std::string& key, float defaultValue) {
    return engine::Prefs::GetFloat(key, defaultValue);
}
bool HasKey(const std::string& key) {
    return engine::Prefs::HasKey(key);
}
void DeleteKey(const std::string& key) {
    engine::Prefs::DeleteKey(key);
}
void DeleteAll() {
    engine::Prefs::DeleteAll();
}
bool Save() {
    return isWebBuild() || engine::Prefs::Save();
}

void SetBool(const std::string& key, bool value) {
    if (!isWebBuild()) engine::Prefs::SetInt(key, value ? 1 : 0);
}

bool GetBool(const std::string& key) {
    return HasKey(key) && engine::Prefs::GetInt(key, 0) == 1;
}

bool GetBool(const std::string& key, bool defaultValue) {
    if (HasKey(key)) return engine::Prefs::GetInt(key, 0) == 1;
    // Under the web-build switch this write is dropped, so the key stays missing and a later call
    // can answer with a different default.
    SetBool(key, defaultValue);
    return defaultValue;
}

namespace detail {

std::optional<nlohmann::json> ParseStored(const std::string& key) {
    std::string text = GetString(key);
    engine::Log::Info(text);
    try {
        // Records are shallow; a deeper text is not one of ours and would only strain the merge below.
        return nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            // The throw leaves the parser and lands in the catch below, so text nested past 64
            // levels gives nullopt just as a syntax error does. Returning false would only discard
            // the value and let parsing go on.
            if (depth > kMaxRecordDepth) throw std::runtime_error("nested too deeply");
            return true;
        });
    } catch (const std::exception& e) {
        engine::Log::Error("Preference \"" + key + "\" is not readable JSON: " + e.what());
        return std::nullopt;
    }
}

std::string Dump(const nlohmann::json& j) {
    // The indent of -1 puts everything on one line, and the false leaves non-ASCII characters as
    // UTF-8 instead of escaping them.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Objects merge key by key, and anything else, arrays and null included, is replaced whole. If
// target has a with x 1 and y 2, and source has a with x 5, the result is a with x 5 and y 2.
void MergeInto(nlohmann::json& target, const nlohmann::json& source) {
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    for (auto it = source.begin(); it != source.end(); ++it) {
        auto existing = target.find(it.key());
        if (existing != target.end() && existing->is_object() && it->is_object())
            MergeInto(*existing, *it);
        else
            target[it.key()] = *it;
    }
}

}  // namespace detail
}  // namespace bw::PreferenceStore
