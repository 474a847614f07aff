// Start-up reads of the data folder at their size limits: a prefs file of 1 MiB of short entries (the parse
// with a depth callback took seconds here) and a pad-mapping file just under its limit, against a start
// without one (every mapping SDL adds searches its whole list).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/input/input_system.h"

namespace {
namespace fs = std::filesystem;

struct DataFolder {
    fs::path dir = fs::temp_directory_path() / ("bladework-bench-" + std::to_string(::getpid()));
    DataFolder() {
        engine::Paths::SetPersistentDataPath(dir);
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_PrefsLoadOf1MiBOfShortEntries(benchmark::State& state) {
    DataFolder folder;
    std::string text = "{";
    int entries = 0;
    for (;; ++entries) {
        std::string entry = (entries ? ",\"" : "\"") + std::to_string(entries) + "\":{\"t\":\"int\",\"v\":1}";
        if (text.size() + entry.size() + 1 > (1u << 20)) break;
        text += entry;
    }
    text += "}";
    engine::Files::WriteAtomic(folder.dir / "prefs.json", text);
    for (auto _ : state) {
        engine::Prefs::Reload();
        benchmark::DoNotOptimize(engine::Prefs::GetInt("0"));
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_PrefsLoadOf1MiBOfShortEntries)->Unit(benchmark::kMillisecond);

// Arg 0: no mapping file; 1: one just under the size limit, of distinct lines for this platform.
void BM_InputStartWithMappingFile(benchmark::State& state) {
    DataFolder folder;
    engine::InputSettings settings;
    settings.headless = false;
    if (state.range(0)) {
        std::string text;
        for (int i = 0;; ++i) {
            char guid[33];
            std::snprintf(guid, sizeof guid, "03000000%08x0000%012x", i, i);
            std::string line = std::string(guid) + ",Pad " + std::to_string(i) +
                               ",a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
            if (text.size() + line.size() > engine::InputSettings::kMaxMappingFileBytes) break;
            text += line;
        }
        settings.mappingFile = folder.dir / "gamecontrollerdb.txt";
        engine::Files::WriteAtomic(settings.mappingFile, text);
    }
    for (auto _ : state) {
        engine::InputSystem::Initialize(settings);
        state.PauseTiming();
        engine::InputSystem::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InputStartWithMappingFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
