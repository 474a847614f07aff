#include "content/editor/loadout_gallery_scene.h"

#include <memory>
#include <vector>

#include "content/combat/combat_content.h"
#include "content/demo_stage.h"
#include "content/editor/loadout_panel_template.h"
#include "content/fighter/fighter_template.h"
#include "content/ui/ui_kit_content.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/editor/equipment_editor_manager.h"
#include "src/editor/equipment_panel.h"
#include "src/fighter/player_health.h"
#include "src/modes/fight_setup.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/lobby_player.h"
#include "src/modes/spawn_fighter.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_styling.h"

namespace bw {

namespace {

using namespace engine;

constexpr const char* kShownMoveSet = "moveset_basic_katana";

/// The gallery's start, once the scene has loaded: the match settings holder (made now, since a holder
/// made during a load that does not keep it ends with that load), the seat's first list, HandRight open.
class LoadoutGalleryStart : public Component {
public:
    Ref<EquipmentPanel> panel;

    void Start() override {
        if (!MoveSetServices::gameSettings)
            GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
        EquipmentPanel* p = panel.get();
        if (!p || !p->lobbyPlayer) return;
        if (std::shared_ptr<const MoveSet> set = MoveSetHelpers::GetMovesetByName(kShownMoveSet)) {
            std::vector<EquippedEquipment> list;
            for (const EquippedEquipment& e : set->defaultEquipment) list.push_back(e.DeepCopy());
            p->lobbyPlayer->SetEquipment(std::move(list));
        }
        p->UpdateEquipmentInfo(false, true);
        for (const EquipmentPositionButton& b : p->equipmentPositionButtonList)
            if (b.equipmentPosition == EquipmentPosition::HandRight)
                p->SelectEquipmentForSlot(b.equipmentPosition, b.button.get());
    }
};

/// The fighter the set-up spawns for a seat of the shown move set, standing as in a fight; the panel
/// dresses it.
PlayerHealth* SpawnPreviewFighter() {
    FightSeat seat;
    seat.moveSet = MoveSetHelpers::GetMovesetByName(kShownMoveSet);
    return SpawnFighter(seat, nullptr, 1);
}

void Build(Scene) {
    Time::SetFixedDeltaTime(0.005f);
    Ui::Install();
    RegisterUiKitContent();
    LoadoutPanelTemplate::Register();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();

    // Looking along -Z, so the fighter at the origin stands right of the panel (the left half).
    DemoStage::CreateCamera({1.3f, 1.2f, 2.9f}, {1.3f, 0.95f, 0.0f});
    DemoStage::CreateSun();
    DemoStage::CreateFloor(Color(0.42f, 0.42f, 0.4f, 1.0f));
    PlayerHealth* fighter = SpawnPreviewFighter();

    auto* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
    Canvas* canvas = UiFactory::CreateCanvas("LoadoutGallery");
    canvas->gameObject()->AddComponent<BasicCanvas>();
    GameObject* panelObject = Templates::Instantiate(LoadoutPanelTemplate::kPanel, canvas->transform());
    auto* rect = panelObject->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0.5f};
    rect->anchoredPosition = {28, 0};
    auto* panel = panelObject->GetComponent<EquipmentPanel>();

    GameObject* holder = GameObject::Create("EquipmentEditorManager");
    holder->SetActive(false);
    auto* manager = holder->AddComponent<EquipmentEditorManager>();
    manager->playerHealth = Ref<PlayerHealth>(fighter);
    manager->equipmentPanel = Ref<EquipmentPanel>(panel);
    holder->AddComponent<LoadoutGalleryStart>()->panel = Ref<EquipmentPanel>(panel);
    holder->SetActive(true);
}

}  // namespace

void RegisterLoadoutGalleryScene() {
    SceneManager::RegisterScene("LoadoutGallery", Build);
}

}  // namespace bw
