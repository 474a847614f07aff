// The move-set listing against the length of the store's index: it must grow linearly (100 000 keys took
// seconds while each key was searched for among those seen).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "src/movesets/move_set_helpers.h"

namespace {

void BM_ListingWithALongIndex(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bladework-bench-" + std::to_string(::getpid()));
    engine::Paths::SetPersistentDataPath(dir);
    engine::Log::SetStderrMinimum(engine::LogType::Exception);
    std::string index = "[";
    for (int64_t i = 0; i < state.range(0); ++i) index += (i ? ",\"k" : "\"k") + std::to_string(i) + "\"";
    index += "]";
    engine::Files::WriteAtomic(bw::MoveSetHelpers::IndexFilePath(), index);
    for (auto _ : state) benchmark::DoNotOptimize(bw::MoveSetHelpers::LoadMoveSetsJson());
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ListingWithALongIndex)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
