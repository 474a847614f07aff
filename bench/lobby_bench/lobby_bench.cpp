// The same-device lobby with four seats, headless, over the 16 built-in and 200 user move sets: building the
// scene to its first frame (target: under 300 ms; on a store the game has not listed yet, and on one it
// has), switching a seat between its list and its loadout (under 1 ms) and a picker paste that saves and
// rebuilds the list (under 50 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/platform/clipboard.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/player_canvas_controller.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"

namespace {

using namespace engine;

constexpr int kUserSets = 200;

void Prepare() {
    Engine::Reset();
    Log::SetStderrEnabled(false);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bladework_lobby_bench";
    Paths::SetPersistentDataPath(dir);
    InputSystem::Reset();
    InputSystem::Initialize({});
    bw::CompositionRoot::Install();
    bw::FightMaps::Register();
    bw::LobbyScenes::Register();
    // Count the files, not the listing: listing would parse the store before the timed part.
    size_t stored = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "MoveSets", ec))
        stored += entry.path().extension() == ".json";
    if (stored < size_t(kUserSets) + 1) {
        auto source = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_longsword");
        for (int i = 0; i < kUserSets; ++i) {
            bw::MoveSet set = source->DeepCopy();
            set.defaultMoveset = false;
            set.fileName.clear();
            set.name = "Bench set " + std::to_string(i);
            set.CreateNewGuid();
            bw::MoveSetHelpers::SaveMoveSetJson(set);
        }
    }
}

bw::LobbyLocalManager* OpenLobby() {
    SceneManager::LoadScene("LobbyLocal");
    Engine::RunFrame(1.0 / 60.0);
    return FindObjectOfType<bw::LobbyLocalManager>();
}

/// The lobby's first frame on a store not listed since the game started: every user set is parsed.
void BM_LobbyFirstFrameColdStore(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Prepare();
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenLobby());
    }
    Engine::Reset();
}
BENCHMARK(BM_LobbyFirstFrameColdStore)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The lobby's first frame once the store was listed (a later visit): only changed files are parsed.
void BM_LobbyFirstFrame(benchmark::State& state) {
    Prepare();
    bw::MoveSetHelpers::MoveSets();
    for (auto _ : state) {
        bw::LobbyLocalManager* lobby = OpenLobby();
        benchmark::DoNotOptimize(lobby);
        state.PauseTiming();
        SceneManager::LoadScene("LobbyLocalSettings");
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_LobbyFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PanelSwitch(benchmark::State& state) {
    Prepare();
    bw::LobbyLocalManager* lobby = OpenLobby();
    bw::PlayerCanvasController* canvas = lobby->lobbyLocalPlayers[0]->playerCanvasController.get();
    bool loadout = false;
    for (auto _ : state) {
        loadout = !loadout;
        canvas->SetVisiblePanel(loadout ? bw::PlayerCanvasController::Panel::Equipment
                                        : bw::PlayerCanvasController::Panel::MoveSets);
    }
    Engine::Reset();
}
BENCHMARK(BM_PanelSwitch)->Unit(benchmark::kMillisecond);

void BM_PickerPaste(benchmark::State& state) {
    Prepare();
    SceneManager::LoadScene("LobbyMoveEditor");
    Engine::RunFrame(1.0 / 60.0);
    auto* picker = FindObjectOfType<bw::PlayerCanvasController>();
    bw::MoveSet set = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_spear")->DeepCopy();
    set.name = "Pasted";
    Clipboard::SetText(bw::MoveSetJson::Write(set, bw::MoveSetJsonForm::Clipboard));
    for (auto _ : state) {
        picker->PasteFromClipboardMoveSetButtonClicked();
        state.PauseTiming();
        // Keep the store at its size: the pasted copy goes again.
        const bw::MoveSetList sets = bw::MoveSetHelpers::MoveSets();
        for (const auto& s : sets)
            if (s->name.rfind("Pasted", 0) == 0) bw::MoveSetHelpers::DeleteMoveSet(*s);
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_PickerPaste)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
