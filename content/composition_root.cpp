#include "content/composition_root.h"

#include <memory>

#include "content/combat/fighter_combat_parts.h"
#include "content/combat/fighter_wound_paint.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/fight_set_up_content.h"
#include "content/modes/game_menu_template.h"
#include "content/ui/hud_canvas_template.h"
#include "content/ui/ui_kit_content.h"
#include "engine/core/engine.h"
#include "src/combat/equipment_placer.h"
#include "src/core/engine_localization_source.h"
#include "src/core/service_slot.h"
#include "src/editor/command_invoker.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/fighter_settings_adapter.h"
#include "src/flow/core_manager_link.h"
#include "src/flow/flow_services.h"
#include "src/flow/settings_load_scene.h"
#include "src/input/ai_controllers.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/game_master.h"
#include "src/movesets/move_set_helpers.h"

namespace bw::CompositionRoot {

namespace {
class BuiltInTutorialMoveSet final : public ITutorialMoveSetSource {
public:
    std::shared_ptr<MoveSet> TutorialMoveSet() override { return MoveSetHelpers::GetTutorialMoveSet(); }
};
}  // namespace

void Install() {
    engine::Engine::Hooks().reset = [] { CoreManagerLink::Reset(); };
    FighterServices::bodyAuthoring.Install(std::make_shared<FighterCombatParts>());
    FighterServices::equipmentPlacement.Install(std::make_shared<EquipmentPlacement>());
    FighterServices::tutorialMoveSets.Install(std::make_shared<BuiltInTutorialMoveSet>());
    CoreServices::aiControllers.Install(std::make_shared<AiControllers>());
    FlowServices::gameMasterFactory.Install(std::make_shared<GameMasterFactory>());
    // The core manager empties the editor's history whenever the editor is left.
    FlowServices::undoHistory.Install(CommandInvoker::AsUndoHistory());
    InstallEngineLocalizationSource();
    // Blood drops land on the level and leave marks.
    FighterWoundPaint::InstallParticleWorldRaycast();
    FighterSettingsAdapter::Install();
    SettingsLoadScene::Install();
    // Fighters aim their cameras through the controllable follow camera.
    FighterServices::cameraFollow.Install(std::make_shared<CameraFollowSource>());
    // The UI kit's sprites, templates and string table are there before any scene asks for them.
    RegisterUiKitContent();
    RegisterGeneralManagerContent();
    RegisterHudCanvasTemplate();
    // Every local fight spawns through these, whoever starts it.
    FightSetUpContent::RegisterTemplates();
    // The scene loader puts the in-fight menu into every fight and replay.
    GameMenuTemplate::Register();
    // The fighters, the move-set store and name filtering reach the core manager; the scene loader watches
    // loads.
    CoreManagerLink::Install();
}

}  // namespace bw::CompositionRoot
