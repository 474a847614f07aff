#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace bw {

/// Static facade over the engine's key-value preference store. Booleans are stored as the integers 1 and 0.
/// The class helpers store plain JSON text through nlohmann's to_json/from_json of T.
namespace PreferenceStore {

/// The engine has no web player; the web-build rules (some setters do nothing) can be switched on for tests.
bool isWebBuild();
void SetWebBuild(bool webBuild);

void SetInt(const std::string& key, int value);
int GetInt(const std::string& key, int defaultValue = 0);
void SetString(const std::string& key, const std::string& value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetFloat(const std::string& key, float value);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
/// Writes the preferences now; false when the file could not be written.
bool Save();
void SetBool(const std::string& key, bool value);
/// Whether the stored integer equals 1; false when the key is missing.
bool GetBool(const std::string& key);
/// Whether the stored integer equals 1; a missing key stores defaultValue first and returns it.
bool GetBool(const std::string& key, bool defaultValue);

namespace detail {
std::optional<nlohmann::json> ParseStored(const std::string& key);
/// JSON text of j; invalid UTF-8 in its strings becomes U+FFFD (as JsonWriter writes it) instead of throwing.
std::string Dump(const nlohmann::json& j);
void MergeInto(nlohmann::json& target, const nlohmann::json& source);
}  // namespace detail

/// Stores value as JSON text under key and logs the text.
template <class T>
void SetClass(const std::string& key, const T& value) {
    std::string text = detail::Dump(nlohmann::json(value));
    SetString(key, text);
    engine::Log::Info(text);
}

/// A new T read from the stored text; nullopt when the key is missing or the text is unreadable (logged).
template <class T>
std::optional<T> GetClass(const std::string& key) {
    if (!HasKey(key)) return std::nullopt;
    std::optional<nlohmann::json> j = detail::ParseStored(key);
    if (!j) return std::nullopt;
    try {
        return j->get<T>();
    } catch (const std::exception& e) {
        engine::Log::Error("Preference \"" + key + "\" does not hold the expected record: " + e.what());
        return std::nullopt;
    }
}

/// As GetClass; a missing key first stores defaultValue. An unreadable text gives defaultValue.
template <class T>
T GetClass(const std::string& key, const T& defaultValue) {
    if (!HasKey(key)) SetString(key, detail::Dump(nlohmann::json(defaultValue)));
    std::optional<T> value = GetClass<T>(key);
    return value ? std::move(*value) : defaultValue;
}

/// Overwrites the members of target that the stored text holds; the others keep their values.
template <class T>
void GetClassValues(const std::string& key, T& target) {
    if (!HasKey(key)) return;
    std::optional<nlohmann::json> stored = detail::ParseStored(key);
    if (!stored) return;
    try {
        nlohmann::json merged = target;
        detail::MergeInto(merged, *stored);
        target = merged.get<T>();
    } catch (const std::exception& e) {
        engine::Log::Error("Preference \"" + key + "\" does not hold the expected record: " + e.what());
    }
}

}  // namespace PreferenceStore
}  // namespace bw
