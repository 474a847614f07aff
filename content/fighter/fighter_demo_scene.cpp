#include "content/fighter/fighter_demo_scene.h"

#include "content/combat/combat_content.h"
#include "content/combat/combat_sounds.h"
#include "content/combat/fighter_wound_paint.h"

#include <memory>

#include "content/demo_stage.h"
#include "content/fighter/fighter_demo_move_set.h"
#include "content/fighter/fighter_template.h"
#include "content/ui/input_canvas.h"
#include "content/weapons/test_sword.h"
#include "engine/core/command_line.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_input_module.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_manager.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Vector3;

/// Presses one action of the demo fighter from the first second on: a walk is held, anything else is held
/// for 1.2 s (attacks play while held) and pressed again every 2 s.
class DemoActionPresser : public engine::Cloneable<DemoActionPresser> {
public:
    engine::Ref<PlayerAnimator> animator;
    std::string action;

    void Start() override {
        const bool held = action.rfind("Move_", 0) == 0;
        timers().After(1.0, [this, held] { Press(held); });
    }

private:
    void Press(bool held) {
        if (!animator) return;
        animator->ActivatePlayerAction({action, ActionType::Start, 0.0f});
        if (held) return;
        timers().After(1.2, [this] {
            if (animator) animator->ActivatePlayerAction({action, ActionType::End, 0.0f});
        });
        timers().After(2.0, [this] { Press(false); });
    }
};

/// "--moveset NAME": the built-in move set of that name with its own weapons instead of the demo set and the
/// test sword; "--action NAME" then presses one of its actions. False when no such set exists.
bool UseBuiltInMoveSet(PlayerHealth& fighter) {
    const std::optional<std::string> name = engine::CommandLine::Value("--moveset");
    if (!name) return false;
    std::shared_ptr<const MoveSet> set = MoveSetHelpers::GetMovesetByName(*name);
    if (!set) {
        engine::Log::Warning("No built-in move set named '" + *name + "'; the demo set is used");
        return false;
    }
    fighter.playerAnimator->SetMoveSetCopy(*set, false, true);
    fighter.SetEquipment(set->defaultEquipment, false);
    if (const std::optional<std::string> action = engine::CommandLine::Value("--action")) {
        auto* presser = fighter.gameObject()->AddComponent<DemoActionPresser>();
        presser->animator = fighter.playerAnimator;
        presser->action = *action;
    }
    return true;
}

void Build(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.005f);
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    TestSword::RegisterTemplates();
    CombatSounds::CreateSoundManager();

    DemoStage::CreateCamera({1.7f, 1.55f, 3.0f}, {0.0f, 1.0f, 0.0f});
    DemoStage::CreateSun()->color = engine::Color(1.0f, 0.96f, 0.9f, 1.0f);
    DemoStage::CreateFloor(engine::Color(0.5f, 0.5f, 0.47f, 1.0f));
    FighterWoundPaint::CreateDecalStore();

    GameObject* f = engine::Templates::Instantiate(FighterTemplate::kTemplate);
    auto* fighter = f->GetComponent<PlayerHealth>();
    fighter->OnlyPhysical();
    // A local player drives it: keys, mouse buttons and the touch controls (the mouse on a desktop).
    GameObject::Create("PlayerInputManager")
        ->AddComponent<PlayerInputManager>()
        ->ConnectToPlayerCharacter(*f);
    if (!engine::EventSystem::current()) {
        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::UiInputModule>();
    }
    InputCanvas::Create();
    if (UseBuiltInMoveSet(*fighter)) return;
    fighter->playerAnimator->SetMoveSet(FighterDemoMoveSet::Build(), false, true);
    GameObject* sword = engine::Templates::Instantiate(TestSword::kTemplate);
    TestSword::PutInHand(*sword, *fighter->rightHand, *fighter);
}

}  // namespace

void RegisterFighterDemoScene() {
    engine::SceneManager::RegisterScene("FighterDemo", Build);
}

}  // namespace bw
