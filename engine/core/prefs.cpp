#include "engine/core/prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {
namespace {
using nlohmann::json;

struct Store {
    bool loaded = false;
    bool unreadable = false;
    json data = json::object();
};

Store& S() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() { return Paths::PersistentDataPath() / "prefs.json"; }

json& Data() {
    Store& s = S();
    if (!s.loaded) {
        s.loaded = true;
        s.data = json::object();
        s.unreadable = false;
        if (auto text = Files::ReadText(FilePath())) {
            try {
                json parsed = json::parse(*text);
                if (parsed.is_object()) {
                    // Each entry keeps its type: {"t":"int"|"float"|"string","v":...}.
                    for (auto& [k, v] : parsed.items())
                        if (v.is_object() && v.contains("t") && v.contains("v")) s.data[k] = v;
                } else {
                    s.unreadable = true;
                }
            } catch (const std::exception& e) {
                s.unreadable = true;
                Log::Error(std::string("Preferences file is unreadable, using defaults: ") + e.what());
            }
        }
    }
    return s.data;
}

void Set(const std::string& key, const char* type, json value) { Data()[key] = json{{"t", type}, {"v", value}}; }

const json* Get(const std::string& key, const char* type) {
    json& d = Data();
    auto it = d.find(key);
    if (it == d.end() || (*it)["t"] != type) return nullptr;
    return &(*it)["v"];
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) { Set(key, "int", value); }
int Prefs::GetInt(const std::string& key, int def) {
    const json* v = Get(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : def;
}
void Prefs::SetFloat(const std::string& key, float value) { Set(key, "float", value); }
float Prefs::GetFloat(const std::string& key, float def) {
    const json* v = Get(key, "float");
    return v && v->is_number() ? v->get<float>() : def;
}
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, "string", value); }
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    const json* v = Get(key, "string");
    return v && v->is_string() ? v->get<std::string>() : def;
}
bool Prefs::HasKey(const std::string& key) { return Data().contains(key); }
void Prefs::DeleteKey(const std::string& key) { Data().erase(key); }
void Prefs::DeleteAll() { Data() = json::object(); }

bool Prefs::Save() {
    json& d = Data();
    Store& s = S();
    if (s.unreadable) {
        Files::KeepBadCopy(FilePath());
        s.unreadable = false;
    }
    return Files::WriteAtomic(FilePath(), d.dump(2));
}

void Prefs::Reload() { S().loaded = false; }

}  // namespace engine
