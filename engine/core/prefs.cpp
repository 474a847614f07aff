#include "engine/core/prefs.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {
namespace {
using nlohmann::json;

// An entry is {"t": "int"|"float"|"string", "v": value}: two levels below the root. Anything nested deeper is
// not a stored preference, and refusing it before parsing keeps hostile files off the stack.
constexpr int kMaxDepth = 8;
// Preferences are a few hundred short entries; a bigger file is not ours and is refused unread.
constexpr uintmax_t kMaxPrefsFileBytes = 1 << 20;

struct Store {
    bool loaded = false;
    /// The file on disk holds something Save would not write back (unreadable, not an object, foreign
    /// entries); it is kept as ".bad" before being written over.
    bool keepOriginal = false;
    /// The load failed in a way that left no copy: nothing is saved over the file until a load reads it.
    bool held = false;
    json data = json::object();
};

Store& S() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() {
    return Paths::PersistentDataPath() / "prefs.json";
}

bool IsStoredEntry(const json& v) {
    if (!v.is_object() || v.size() != 2 || !v.contains("t") || !v.contains("v")) return false;
    const json& t = v["t"];
    const json& value = v["v"];
    // What does not fit the stored kind is refused: 18446744073709551615 would read back as -1, 1e300 as inf.
    if (t == "int")
        return value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                                          : value.is_number_integer() && value.get<int64_t>() >= INT_MIN &&
                                                value.get<int64_t>() <= INT_MAX;
    if (t == "float")
        return value.is_number() && std::isfinite(value.get<double>()) &&
               std::fabs(value.get<double>()) <= double(FLT_MAX);
    if (t == "string") return value.is_string();
    return false;
}

// The deepest nesting of arrays and objects, counted outside strings. Parsing with nlohmann's depth callback
// costs the square of the entries; this scan is linear, and the plain parse after it too.
int NestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

json Parse(const std::string& text) {
    // The root is depth 0 for the callback this replaced; the scan counts it as 1.
    if (NestingDepth(text) > kMaxDepth + 1)
        throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return json::parse(text);
}

void Read(Store& s, const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
    std::string why;
    if (std::optional<uintmax_t> size = Files::RegularFileSize(path); size && *size > kMaxPrefsFileBytes) {
        // Renamed aside, not copied: its bytes stay beside it and the next start has nothing to refuse.
        Log::Error("Preferences file " + path.string() + " is " + std::to_string(*size) +
                   " bytes, too big for preferences; using defaults");
        if (!Files::SetAside(path)) s.held = true;
        return;
    }
    auto text = Files::ReadText(path, &why, kMaxPrefsFileBytes);
    if (!text) {
        s.keepOriginal = true;
        Log::Error("Preferences file " + path.string() + " is unreadable (" + why + "), using defaults");
        return;
    }
    json parsed;
    try {
        parsed = Parse(*text);
    } catch (const std::exception& e) {
        s.keepOriginal = true;
        Log::Error("Preferences file " + path.string() + " is unreadable, using defaults: " + e.what());
        return;
    }
    if (!parsed.is_object()) {
        s.keepOriginal = true;
        Log::Error("Preferences file " + path.string() + " holds " + std::string(parsed.type_name()) +
                   ", not an object of preferences; using defaults");
        return;
    }
    // The parsed object becomes the store, less what is not a stored preference (no second map is built).
    int foreign = 0;
    auto& entries = parsed.get_ref<json::object_t&>();
    for (auto it = entries.begin(); it != entries.end();) {
        if (IsStoredEntry(it->second)) {
            ++it;
        } else {
            it = entries.erase(it);
            ++foreign;
        }
    }
    s.data = std::move(parsed);
    if (foreign > 0) {
        s.keepOriginal = true;
        Log::Warning("Preferences file " + path.string() + ": ignored " + std::to_string(foreign) +
                     " entries that are not stored preferences");
    }
}

void Load(Store& s) {
    s.data = json::object();
    s.keepOriginal = false;
    s.held = false;
    const std::filesystem::path path = FilePath();
    Files::RemoveStaleTempFiles(path);
    try {
        Read(s, path);
    } catch (const std::exception& e) {
        // Whatever failed (memory, the file system), the file is left as it is and not saved over.
        s.data = json::object();
        s.held = true;
        Log::Error("Preferences file " + path.string() + " could not be loaded (" + e.what() +
                   "); using defaults, and it is not saved over");
    }
    s.loaded = true;
}

json& Data() {
    Store& s = S();
    if (!s.loaded) Load(s);
    return s.data;
}

void Set(const std::string& key, const char* type, json value) {
    Data()[key] = json{{"t", type}, {"v", value}};
}

const json* Get(const std::string& key, const char* type) {
    json& d = Data();
    auto it = d.find(key);
    if (it == d.end() || (*it)["t"] != type) return nullptr;
    return &(*it)["v"];
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, "int", value);
}
int Prefs::GetInt(const std::string& key, int def) {
    const json* v = Get(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : def;
}
void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, "float", value);
}
float Prefs::GetFloat(const std::string& key, float def) {
    const json* v = Get(key, "float");
    return v && v->is_number() ? v->get<float>() : def;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, "string", value);
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    const json* v = Get(key, "string");
    return v && v->is_string() ? v->get<std::string>() : def;
}
bool Prefs::HasKey(const std::string& key) {
    return Data().contains(key);
}
void Prefs::DeleteKey(const std::string& key) {
    Data().erase(key);
}
void Prefs::DeleteAll() {
    Data() = json::object();
}

bool Prefs::Save() {
    json& d = Data();
    Store& s = S();
    const std::filesystem::path path = FilePath();
    if (s.held) {
        Log::Error("Preferences not saved: " + path.string() +
                   " could not be loaded, so it is left as it is");
        return false;
    }
    if (s.keepOriginal) {
        std::error_code ec;
        const bool present = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
        if (present && !Files::KeepBadCopy(path)) {
            Log::Error("Preferences not saved: " + path.string() +
                       " could not be kept as a .bad copy, so it is left as it is");
            return false;
        }
        s.keepOriginal = false;
    }
    // Invalid UTF-8 in a stored string becomes U+FFFD rather than stopping the write.
    return Files::WriteAtomic(path, d.dump(2, ' ', false, json::error_handler_t::replace));
}

void Prefs::Reload() {
    S().loaded = false;
}

}  // namespace engine
