#pragma once
#include <string>

namespace bw {

// Two more facades over the engine's preference store, like PreferenceStore. A read with a default stores
// the default when the key is missing and returns it; a read without one returns the stored value or the
// type's empty value. Booleans are stored as 1 and 0. Nothing in the game uses them.

/// Skips int and bool writes (also those of the default-storing reads) in the web build
/// (PreferenceStore::isWebBuild).
namespace PlayerPref {
bool HasKey(const std::string& key);
void SetString(const std::string& key, const std::string& value);
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetBool(const std::string& key, bool value);
std::string GetString(const std::string& key);
std::string GetString(const std::string& key, const std::string& defaultValue);
int GetInt(const std::string& key);
int GetInt(const std::string& key, int defaultValue);
float GetFloat(const std::string& key);
float GetFloat(const std::string& key, float defaultValue);
bool GetBool(const std::string& key);
bool GetBool(const std::string& key, bool defaultValue);
void DeleteKey(const std::string& key);
void DeleteAll();
}  // namespace PlayerPref

/// Always writes.
namespace PlayerPref1 {
bool HasKey(const std::string& key);
void SetString(const std::string& key, const std::string& value);
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetBool(const std::string& key, bool value);
std::string GetString(const std::string& key);
std::string GetString(const std::string& key, const std::string& defaultValue);
int GetInt(const std::string& key);
int GetInt(const std::string& key, int defaultValue);
float GetFloat(const std::string& key);
float GetFloat(const std::string& key, float defaultValue);
bool GetBool(const std::string& key);
bool GetBool(const std::string& key, bool defaultValue);
void DeleteKey(const std::string& key);
void DeleteAll();
}  // namespace PlayerPref1

}  // namespace bw
