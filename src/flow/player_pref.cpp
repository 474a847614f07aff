/*
 * Builds two preference namespaces from one macro, so their bodies cannot drift apart. Calls with
 * no policy of their own go straight to Prefs; int and bool writes and the reads with a default go
 * through Facade, whose template flag decides whether int writes may be skipped. All values end up
 * in the same engine store, so a key written through one namespace is seen by the other.
 */
#include "src/flow/player_pref.h"

#include "engine/core/prefs.h"
#include "src/core/preference_store.h"

namespace bw {

namespace {
using engine::Prefs;

// Both facades are this one, with or without the web build's skipped writes.
template <bool SkipOnWeb>
struct Facade {
    // The flag is tested first, so the false instantiation never asks PreferenceStore. The build
    // is asked at each write, not cached here.
    static bool Skips() { return SkipOnWeb && PreferenceStore::isWebBuild(); }
    // The single gate for int writes: SetBool and the default-storing GetInt and GetBool come
    // through here, so they follow the same skip rule.
    static void SetInt(const std::string& key, int value) {
        if (!Skips()) Prefs::SetInt(key, value);
    }
    static void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
    // The missing key is detected with HasKey rather than by an empty result, so a stored empty
    // string is returned and not replaced by the default. This write has no web check.
    static std::string GetString(const std::string& key, const std::string& defaultValue) {
        if (!Prefs::HasKey(key)) {
            Prefs::SetString(key, defaultValue);
            return defaultValue;
        }
        return Prefs::GetString(key);
    }
    // Storing goes through the gated SetInt. When that write is skipped the key stays missing, so
    // a later call with another default returns that other default; otherwise the first default
    // sticks. With nothing stored, GetInt(key, 3) then GetInt(key, 5) gives 3 and 3 with writes
    // on, but 3 and 5 with writes skipped.
    static int GetInt(const std::string& key, int defaultValue) {
        if (!Prefs::HasKey(key)) {
            SetInt(key, defaultValue);
            return defaultValue;
        }
        return Prefs::GetInt(key);
    }
    // Stores a missing default directly, like GetString, so it is kept in a web build too.
    static float GetFloat(const std::string& key, float defaultValue) {
        if (!Prefs::HasKey(key)) {
            Prefs::SetFloat(key, defaultValue);
            return defaultValue;
        }
        return Prefs::GetFloat(key);
    }
    // Goes through the int form, so bools share its storage and skip rule. A missing key with
    // default true stores 1 and compares 1 == 1, giving true; a stored 2 reads as false, because
    // only 1 counts.
    static bool GetBool(const std::string& key, bool defaultValue) {
        return GetInt(key, defaultValue ? 1 : 0) == 1;
    }
};
}  // namespace

// Defines every function declared in the header for one namespace. F is an alias inside that
// namespace, so the two expansions do not clash. Reads without a default bypass F and write
// nothing. A function added to the header needs its body here once, and then exists in both.
#define BW_PLAYER_PREF_FACADE(Name, SkipOnWeb)                            \
    namespace Name {                                                      \
    using F = Facade<SkipOnWeb>;                                          \
    bool HasKey(const std::string& key) {                                 \
        return Prefs::HasKey(key);                                        \
    }                                                                     \
    void SetString(const std::string& key, const std::string& value) {    \
        Prefs::SetString(key, value);                                     \
    }                                                                     \
    void SetInt(const std::string& key, int value) {                      \
        F::SetInt(key, value);                                            \
    }                                                                     \
    void SetFloat(const std::string& key, float value) {                  \
        Prefs::SetFloat(key, value);                                      \
    }                                                                     \
    void SetBool(const std::string& key, bool value) {                    \
        F::SetBool(key, value);                                           \
    }                                                                     \
    std::string GetString(const std::string& key) {                       \
        return Prefs::GetString(key);                                     \
    }                                                                     \
    std::string GetString(const std::string& key, const std::string& d) { \
        return F::GetString(key, d);                                      \
    }                                                                     \
    int GetInt(const std::string& key) {                                  \
        return Prefs::GetInt(key);                                        \
    }                                                                     \
    int GetInt(const std::string& key, int d) {                           \
        return F::GetInt(key, d);                                         \
    }                                                                     \
    float GetFloat(const std::string& key) {                              \
        return Prefs::GetFloat(key);                                      \
    }                                                                     \
    float GetFloat(const std::string& key, float d) {                     \
        return F::GetFloat(key, d);                                       \
    }                                                                     \
    bool GetBool(const std::string& key) {                                \
        return Prefs::GetInt(key) == 1;                                   \
    }                                                                     \
    bool GetBool(const std::string& key, bool d) {                        \
        return F::GetBool(key, d);                                        \
    }                                                                     \
    void DeleteKey(const std::string& key) {                              \
        Prefs::DeleteKey(key);                                            \
    }                                                                     \
    void DeleteAll() {                                                    \
        Prefs::DeleteAll();                                               \
    }                                                                     \
    }

BW_PLAYER_PREF_FACADE(PlayerPref, true)
BW_PLAYER_PREF_FACADE(PlayerPref1, false)

#undef BW_PLAYER_PREF_FACADE

}  // namespace bw
