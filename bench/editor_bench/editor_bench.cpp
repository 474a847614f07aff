// The move-set editor's hot paths on its own scene, headless at 1920 x 1080: a timeline redraw of a move
// with 1 000 keyframes (target: under 2 ms), a rebuild of a 100-move list (target: under 5 ms) and an idle
// frame of the editor's dispatch in the move view (target: under 0.3 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/composition_root.h"
#include "content/editor/move_editor_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/render/screen.h"
#include "src/editor/command_invoker.h"
#include "src/editor/move_set_editor.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/movesets/move_set.h"

namespace {

using bw::MoveSetEditor;

/// One stance of moves moves, the first with keyframes keyframes spread over its 2 s.
std::shared_ptr<bw::MoveSet> MakeSet(int moves, int keyframes) {
    auto set = std::make_shared<bw::MoveSet>();
    set->name = "bench";
    auto stance = std::make_shared<bw::Stance>();
    stance->name = "stance";
    stance->isDefault = true;
    for (int m = 0; m < moves; ++m) {
        auto move = std::make_shared<bw::Move>();
        move->name = "move" + std::to_string(m);
        move->duration = 2;
        move->playerInput = "Action" + std::to_string(1 + m % 15);
        for (int k = 0; m == 0 && k < keyframes; ++k) {
            auto key = std::make_shared<bw::JointMove>();
            key->joint = bw::JointType(k % 16);
            key->executionTime = 2.0 * k / keyframes;
            key->targetRotation = bw::NullableVector3(engine::Vector3(float(k % 90), 0, 0));
            move->jointMoveList.push_back(key);
        }
        stance->moveList.push_back(move);
    }
    set->stanceList.push_back(stance);
    return set;
}

MoveSetEditor* OpenEditor(const std::shared_ptr<bw::MoveSet>& set, bool moveView) {
    engine::Engine::Reset();
    engine::Log::SetStderrEnabled(false);
    bw::CompositionRoot::Install();
    bw::MoveEditorScene::Register();
    bw::CommandInvoker::ClearAll();
    engine::Screen::SetResolution(1920, 1080, engine::FullScreenMode::Windowed);
    bw::SceneParameters p{{"MoveSet", set}, {"SelectedStance", set->stanceList[0]}};
    if (moveView) p["SelectedMove"] = set->stanceList[0]->moveList[0];
    bw::SceneManagerWithParameters::LoadScene("MoveEditor", p);
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(1.0 / 60.0);
    return MoveSetEditor::singleton.get();
}

void BM_RedrawThousandKeyframes(benchmark::State& state) {
    MoveSetEditor* e = OpenEditor(MakeSet(1, 1000), true);
    if (!e || e->moveDots.size() != 1000) {
        state.SkipWithError("the editor did not show the move");
        return;
    }
    for (auto _ : state) e->UpdateTimeLineMoves();
}
BENCHMARK(BM_RedrawThousandKeyframes)->Unit(benchmark::kMillisecond);

void BM_RebuildHundredMoveList(benchmark::State& state) {
    MoveSetEditor* e = OpenEditor(MakeSet(100, 2), false);
    if (!e || e->CurrentEditorMode() != bw::EditorMode::Move) {
        state.SkipWithError("the editor did not show the move list");
        return;
    }
    for (auto _ : state) {
        e->UpdateMoveMenu(true);
        state.PauseTiming();
        // The old rows go at the end of the frame.
        engine::Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildHundredMoveList)->Unit(benchmark::kMillisecond);

void BM_IdleMoveViewFrame(benchmark::State& state) {
    MoveSetEditor* e = OpenEditor(MakeSet(1, 50), true);
    if (!e || !e->selectedMove) {
        state.SkipWithError("the editor did not show the move");
        return;
    }
    for (auto _ : state) e->Update();
}
BENCHMARK(BM_IdleMoveViewFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
