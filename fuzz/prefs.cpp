// Fuzz target for the preferences file: whatever prefs.json holds, a load and a save never crash and never
// lose it. Either its bytes are kept as prefs.json.bad, or it was all stored preferences and every one of
// them is still there after the save.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"

namespace {
namespace fs = std::filesystem;

const fs::path& DataDir() {
    static const fs::path dir = [] {
        std::string name = (fs::temp_directory_path() / "bladework-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        engine::Log::SetStderrEnabled(false);
        engine::Paths::SetPersistentDataPath(name);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(engine::Paths::PersistentDataPath(), ec);
        });
        return fs::path(name);
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = DataDir();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = dir / "prefs.json";
    if (!engine::Files::WriteAtomic(file, bytes)) std::abort();

    engine::Prefs::Reload();
    engine::Prefs::GetInt("MSAA");
    engine::Prefs::GetString("UserName");
    // A stored string need not be UTF-8.
    engine::Prefs::SetString("Fuzz", bytes.substr(0, 64));
    if (!engine::Prefs::Save()) std::abort();

    if (engine::Files::ReadText(dir / "prefs.json.bad") == bytes) return 0;
    const nlohmann::json original = nlohmann::json::parse(bytes, nullptr, false);
    if (!original.is_object()) std::abort();
    engine::Prefs::Reload();
    for (const auto& [key, value] : original.items())
        if (!engine::Prefs::HasKey(key)) std::abort();
    if (!engine::Prefs::HasKey("Fuzz")) std::abort();
    return 0;
}
