// The move-set editor's move view on the largest built-in move, with the preview and the posing rigs on: one
// editor frame in which a wrist handle moved, so the rig recomputes and the preview replays the move with the
// temporary keyframes (target: under 1 ms). The physics steps of the frame are not counted.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/composition_root.h"
#include "content/editor/move_editor_scene.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "src/core/generic.h"
#include "src/editor/move_editor_help_manager.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/rig_manager.h"
#include "src/fighter/player_animator.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_dialogs.h"

namespace {

using namespace engine;

struct Largest {
    std::shared_ptr<bw::MoveSet> set;
    std::shared_ptr<bw::Stance> stance;
    std::shared_ptr<bw::Move> move;
};

/// A copy of the built-in set holding the move with the most keyframes, at that move.
Largest LargestBuiltInMove() {
    Largest best;
    size_t most = 0;
    for (const auto& listed : bw::MoveSetHelpers::MoveSets()) {
        if (!listed || !listed->defaultMoveset) continue;
        auto copy = std::make_shared<bw::MoveSet>(listed->DeepCopy());
        for (const auto& stance : copy->stanceList)
            for (const auto& move : stance->moveList)
                if (move->jointMoveList.size() > most) {
                    most = move->jointMoveList.size();
                    best = {copy, stance, move};
                }
    }
    return best;
}

bw::MoveSetEditor* OpenEditor(const Largest& at) {
    Engine::Reset();
    Log::SetStderrEnabled(false);
    Paths::SetPersistentDataPath(std::filesystem::temp_directory_path() / "bladework_editor_bench");
    InputSystem::Reset();
    InputSystem::Initialize({});
    bw::CompositionRoot::Install();
    bw::MoveEditorScene::Register();
    Screen::SetResolution(1920, 1080, FullScreenMode::Windowed);
    bw::SceneManagerWithParameters::LoadScene(
        "MoveEditor",
        bw::SceneParameters{{"MoveSet", at.set}, {"SelectedStance", at.stance}, {"SelectedMove", at.move}});
    for (int i = 0; i < 10; ++i) Engine::RunFrame(1.0 / 60.0);
    if (auto* help = FindObjectOfType<bw::MoveEditorHelpManager>())
        if (bw::BasicConfirmDialog* dialog = help->existingDialog.get()) dialog->onClick();
    Engine::RunFrame(1.0 / 60.0);
    return bw::MoveSetEditor::singleton.get();
}

void BM_MoveViewFrameWithPreviewAndRigs(benchmark::State& state) {
    const Largest at = LargestBuiltInMove();
    bw::MoveSetEditor* editor = at.move ? OpenEditor(at) : nullptr;
    if (!editor || !editor->rigManager) {
        state.SkipWithError("no editor");
        return;
    }
    editor->SwapRig(true, false);
    GameObject* handle = bw::Generic::FindChildObject(editor->rigManager->transform(), "WristRightTarget");
    const Vector3 rest = handle->transform()->position();
    int frame = 0;
    for (auto _ : state) {
        const float t = float(frame++ % 64) / 64.0f;
        handle->transform()->SetPosition(rest + Vector3(-0.1f * t, -0.1f * t, 0.1f * t));
        editor->Update();
        benchmark::DoNotOptimize(editor->tempSingleMoves.size());
    }
    state.counters["keyframes"] = double(at.move->jointMoveList.size());
    state.counters["temporary"] = double(editor->tempSingleMoves.size());
    state.counters["previewing"] = editor->animator && editor->animator->playingMovePreview ? 1 : 0;
}
BENCHMARK(BM_MoveViewFrameWithPreviewAndRigs)->Unit(benchmark::kMicrosecond);

}  // namespace
