/*
 * Stages a split-screen check of the HUD with one fighter, two cameras and two stand-alone aim
 * sources. Build sets up the UI, combat content and fighter templates before it instantiates the
 * fighter, then gives each camera its own HUD through HudFor. Each HUD reads a ScriptedAim instead
 * of real input, so the arrows depend only on the clock and the aiming flag, not on what the
 * fighter does.
 */
#include "content/ui/hud_preview_scene.h"

#include "content/combat/combat_content.h"
#include "content/demo_stage.h"
#include "content/fighter/fighter_demo_move_set.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_manager.h"
#include "src/ui/hud_canvas.h"

namespace bw {

namespace {

using engine::GameObject;

/// A player's aim as the HUD reads it, scripted: while aiming, the direction turns every half second.
class ScriptedAim : public engine::Component, public IPlayerInputManager {
public:
    bool aiming = true;
    bool targetRotationInUse() const override { return false; }
    // While aiming, the last mouse action is always "now", so its age stays at zero and the HUD
    // never sees the aim go stale. Otherwise it lies 100 seconds before time zero, so it is
    // already old when the scene starts.
    float lastMouseActionTime() const override { return aiming ? float(engine::Time::time()) : -100.0f; }
    void HandlePlayerDeath() override {}
    AttackDirection GetAttackDirection() const override {
        static constexpr AttackDirection kTurn[] = {AttackDirection::Up, AttackDirection::Right,
                                                    AttackDirection::Down, AttackDirection::Left};
        // Doubling the time before truncating gives one step per half second and a full turn in
        // two seconds: at 1.3 s, 2.6 becomes 2, which is Down.
        return kTurn[int(engine::Time::time() * 2) % 4];
    }
    void UpdateTargetRotation() override {}
};

void HudFor(engine::Camera* camera, bool aiming) {
    auto* aim = GameObject::Create(aiming ? "AimingPlayer" : "IdlePlayer")->AddComponent<ScriptedAim>();
    aim->aiming = aiming;
    // The HUD template must already be registered under this key when the scene is built.
    GameObject* hud = engine::Templates::Instantiate(PlayerInputManager::kHudCanvasTemplate);
    auto* canvas = hud->GetComponent<HudCanvas>();
    canvas->SetPlayerInputManager(aim);
    canvas->SetupCamera(camera);
}

void Build(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.005f);
    engine::Ui::Install();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    DemoStage::CreateSun();
    DemoStage::CreateFloor(engine::Color(0.5f, 0.5f, 0.47f, 1.0f));
    auto* left =
        DemoStage::CreateCamera({1.6f, 1.6f, 2.6f}, {0.0f, 1.0f, 0.0f})->GetComponent<engine::Camera>();
    // Viewport rects are fractions of the screen as x, y, width and height: this camera takes the
    // left half, the other starts at 0.5.
    left->rect = {0, 0, 0.5f, 1};
    auto* right =
        DemoStage::CreateCamera({-1.6f, 1.6f, 2.6f}, {0.0f, 1.0f, 0.0f})->GetComponent<engine::Camera>();
    right->gameObject()->SetName("Second Camera");
    // Clears any tag the camera came with, so that a lookup by tag can't pick this one instead of
    // the left camera.
    right->gameObject()->SetTag("Untagged");
    right->rect = {0.5f, 0, 0.5f, 1};
    GameObject* fighter = engine::Templates::Instantiate(FighterTemplate::kTemplate);
    auto* body = fighter->GetComponent<PlayerHealth>();
    body->OnlyPhysical();
    body->playerAnimator->SetMoveSet(FighterDemoMoveSet::Build(), false, true);
    HudFor(left, true);
    HudFor(right, false);
}

}  // namespace

void RegisterHudPreviewScene() {
    engine::SceneManager::RegisterScene("HudPreview", Build);
}

}  // namespace bw
