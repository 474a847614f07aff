// The loadout panel's two hot paths, headless: opening the longest item list once the icons are loaded
// (target: under 2 ms), and an undo or redo of an equipment change with the preview fighter's refresh
// (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "content/combat/combat_content.h"
#include "content/composition_root.h"
#include "content/editor/loadout_panel_template.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "src/editor/command_invoker.h"
#include "src/editor/equipment_commands.h"
#include "src/editor/equipment_panel.h"
#include "src/editor/move_set_editor_view.h"
#include "src/fighter/player_health.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/lobby_player.h"
#include "src/movesets/equipment_type_item.h"
#include "src/movesets/move_set.h"

namespace {

using namespace engine;
using bw::EquipmentPosition;
using bw::EquipmentType;

// Times two operations of the equipment panel on a scene that BuildPanel creates from an empty
// engine: refilling the right hand's item list, and alternating undo and redo of a single
// equipment command. PanelView is the link back to the panel: installed as the editor view, it
// passes an equipment change on, and does nothing if its reference yields null. Cleanup frames run
// with the timer paused. Each benchmark ends by resetting the engine, so the panel pointer must
// not be used after that.
class PanelView final : public bw::MoveSetEditorView {
public:
    Ref<bw::EquipmentPanel> panel;
    void UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> position) override {
        if (auto* p = panel.get()) p->UpdateEquipmentUIAfterEquipmentChange(position);
    }
};

bw::EquipmentPanel* BuildPanel() {
    // The reset comes first so that repeated calls by the benchmark library start alike; the
    // templates must be registered before the Instantiate calls below ask for them.
    Engine::Reset();
    Log::SetStderrEnabled(false);
    bw::CompositionRoot::Install();
    Ui::Install();
    bw::CombatContent::Register();
    bw::FighterTemplate::RegisterTemplates();
    bw::LoadoutPanelTemplate::Register();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject::Create("GameSettingsManager")->AddComponent<bw::GameSettingsManager>();
    auto* fighter = Templates::Instantiate(bw::FighterTemplate::kTemplate)->GetComponent<bw::PlayerHealth>();
    fighter->OnlyAnimation();
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    auto* panel = Templates::Instantiate(bw::LoadoutPanelTemplate::kPanel, canvas->transform())
                      ->GetComponent<bw::EquipmentPanel>();
    panel->SetPlayerHealth(fighter);
    return panel;
}

void BM_OpenLongestItemList(benchmark::State& state) {
    bw::EquipmentPanel* panel = BuildPanel();
    panel->SetLobbyPlayer(std::make_shared<bw::LobbyPlayer>());
    // One untimed fill and frame, so that the first timed pass already finds the icons loaded and
    // an earlier list to replace.
    panel->DisplayEquipmentOptions(EquipmentPosition::HandRight, nullptr);
    Engine::RunFrame(1.0 / 60.0);
    for (auto _ : state) {
        panel->DisplayEquipmentOptions(EquipmentPosition::HandRight, nullptr);
        panel->UpdateButtonPaths();
        // Without a frame between passes the replaced buttons would pile up, and later samples
        // would measure a larger scene.
        state.PauseTiming();
        // The last list's buttons go at the end of a frame.
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    // Read before the reset, while the panel still exists.
    state.counters["buttons"] = double(panel->equimentSelectButtons.size());
    Engine::Reset();
}
BENCHMARK(BM_OpenLongestItemList)->Unit(benchmark::kMillisecond);

void BM_EquipmentUndoRedoWithPreview(benchmark::State& state) {
    bw::EquipmentPanel* panel = BuildPanel();
    auto set = std::make_shared<bw::MoveSet>();
    // The panel and the command share this one set, so the panel shows what undo and redo change.
    panel->moveSet = set;
    auto view = std::make_shared<PanelView>();
    view->panel = Ref<bw::EquipmentPanel>(panel);
    bw::EditorServices::editorView.Install(std::shared_ptr<bw::MoveSetEditorView>(view));
    bw::EquippedEquipment entry;
    entry.SetPosition(EquipmentPosition::HandRight);
    entry.SetEquipment(*bw::EquipmentTypeItem::Find(int(EquipmentType::Zweihander)));
    // Puts exactly one command in the history, untimed, for the loop to undo first.
    bw::CommandInvoker::ExecuteCommand(std::make_shared<bw::SetEquipmentCommand>(set, entry));
    Engine::RunFrame(1.0 / 60.0);
    // With one command in the history, undo and redo must strictly alternate; two undos in a row
    // would leave the second without work. The reported time is therefore a mean over both
    // directions.
    bool undone = false;
    for (auto _ : state) {
        if (undone)
            bw::CommandInvoker::RedoCommand();
        else
            bw::CommandInvoker::UndoCommand();
        undone = !undone;
        state.PauseTiming();
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    // The history is static and its command holds the set, so it is emptied here and not left for
    // the next run.
    bw::CommandInvoker::ClearAll();
    Engine::Reset();
}
BENCHMARK(BM_EquipmentUndoRedoWithPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
