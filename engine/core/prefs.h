#pragma once
#include <string>

namespace engine {

/// The engine's key-value preference store: one JSON file "prefs.json" in the persistent data
/// folder, read on first use and written atomically by Save (and at quit).
struct Prefs {
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// False when the file could not be written.
    static bool Save();
    /// Drops what is in memory and reads the file again (a restart, for tests).
    static void Reload();
};

}  // namespace engine
