// The options menu, headless: opening it with every row and key-binding row to its first frame (target: under
// 30 ms), and Save with the settings reload and the built-in move sets read again (under 100 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/composition_root.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/options_scene.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "src/modes/player_options_manager.h"
#include "src/movesets/move_set_helpers.h"

namespace {

using namespace engine;

// Times the options scene in two ways: loading it up to the end of its first frame, and saving
// from a menu that stays open. Both start with Prepare, which resets the engine, registers the
// mixer and the scenes and leaves the main menu loaded. Open then switches to the options and
// hands back the menu through its singleton.
void Prepare() {
    Engine::Reset();
    Log::SetStderrEnabled(false);
    Paths::SetPersistentDataPath(std::filesystem::temp_directory_path() / "bladework_options_bench");
    InputSystem::Reset();
    InputSystem::Initialize({});
    bw::CompositionRoot::Install();
    Resources::Register<AudioMixer>("AudioMixer", AudioMixer::CreateDefault());
    bw::RegisterMainMenuScene();
    bw::OptionsScene::RegisterContent();
    bw::OptionsScene::RegisterScene();
    SceneManager::LoadScene("MainMenu");
    Engine::RunFrame(1.0 / 60.0);
}

bw::PlayerOptionsManager* Open() {
    SceneManager::LoadScene("Options");
    Engine::RunFrame(1.0 / 60.0);
    // Read after the frame, when the loaded scene's objects exist.
    return bw::PlayerOptionsManager::singleton.get();
}

void BM_OpenOptions(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        bw::PlayerOptionsManager* menu = Open();
        benchmark::DoNotOptimize(menu);
        state.PauseTiming();
        // Leaving the options, untimed, makes the next Open build the scene again.
        SceneManager::LoadScene("MainMenu");
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_OpenOptions)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveAll(benchmark::State& state) {
    Prepare();
    bw::PlayerOptionsManager* menu = Open();
    for (auto _ : state) {
        menu->SaveAll();
        // Asking for the list inside the timed part charges the reading of the move sets to the
        // save that made it necessary.
        benchmark::DoNotOptimize(bw::MoveSetHelpers::MoveSets().size());
        state.PauseTiming();
        // Work that a save leaves for the next frame is done here, outside the sample.
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
