// The tutorial's own work in one frame: the task checks, the play-area checks and the death check, on the
// "Tutorial" scene in the attack group (seven move tasks looking through the fighter's running moves) and in
// the last group (the dummy's distance kept as well). Target: under 0.02 ms a frame.
#include <benchmark/benchmark.h>

#include "content/composition_root.h"
#include "content/modes/tutorial_scene.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "src/modes/tutorial_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

bw::TutorialManager* StartTutorial(int group) {
    engine::Engine::Reset();
    engine::AudioDevice::Reset();
    engine::InputSystem::Reset();
    engine::InputSystem::Initialize({});
    bw::CompositionRoot::Install();
    bw::RegisterTutorialScene();
    if (!engine::SceneManager::LoadScene("Tutorial")) return nullptr;
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(kFrame);
    auto* m = engine::FindObjectOfType<bw::TutorialManager>();
    if (!m) return nullptr;
    while (m->currentTaskGroup < group) {
        for (auto& task : m->currentGroup()->tutorialTasks) task->done = true;
        m->CheckAllTasksDone();
    }
    // A running move for the checks to look through.
    engine::InputSystem::QueueKey("j", true);
    for (int i = 0; i < 30; ++i) engine::Engine::RunFrame(kFrame);
    return m;
}

void BM_TutorialChecks(benchmark::State& state) {
    bw::TutorialManager* m = StartTutorial(int(state.range(0)));
    if (!m) {
        state.SkipWithError("the tutorial did not start");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->CheckActiveMoves());
        m->CheckPlayerPosition();
        m->CheckPlayerAlive();
    }
}
BENCHMARK(BM_TutorialChecks)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    engine::Engine::Reset();
    benchmark::Shutdown();
    return 0;
}
