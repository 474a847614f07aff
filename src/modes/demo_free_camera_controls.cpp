#include "src/modes/demo_free_camera_controls.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/math/mathf.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_manager.h"
#include "src/input/user_controls.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/game_menu.h"

namespace bw {

using engine::Vector3;

namespace {
float ValueOf(const engine::InputAction::CallbackContext& c) {
    return c.canceled() ? 0.0f : c.ReadValue();
}

bool FromMouse(const engine::InputAction::CallbackContext& c) {
    const engine::InputDevice* device = c.device();
    return device && device->name().find("Mouse") != std::string::npos;
}

bool KeyPressedThisFrame(const char* key) {
    const engine::Keyboard* keyboard = engine::Keyboard::current();
    const engine::InputControl* control = keyboard ? keyboard->TryGetControl(key) : nullptr;
    return control && control->wasPressedThisFrame();
}

bool Held(float value) {
    return !engine::Mathf::Approximately(value, 0.0f);
}

// With no in-fight menu the game counts as unpaused.
bool InFightMenuShown() {
    return !GameMenu::GameMenuCurrentlyHidden();
}
}  // namespace

DemoFreeCameraControls::DemoFreeCameraControls(const DemoFreeCameraControls& other)
    : engine::Cloneable<DemoFreeCameraControls>(other),
      cameraMoveSpeedMultiplier(other.cameraMoveSpeedMultiplier),
      cameraTurnSpeedMultiplier(other.cameraTurnSpeedMultiplier),
      mouseSensitivity(other.mouseSensitivity) {}

DemoFreeCameraControls::~DemoFreeCameraControls() = default;

void DemoFreeCameraControls::Start() {
    SetupUserControls();
    cameraSmoothFollow = GetComponent<CameraSmoothFollow>();
    FindFighterInput();
}

void DemoFreeCameraControls::FindFighterInput() {
    const CameraSmoothFollow* follow = cameraSmoothFollow.get();
    const engine::Transform* anchor = follow ? follow->positionTarget.get() : nullptr;
    PlayerHealth* fighter = anchor ? anchor->gameObject()->GetComponentInParent<PlayerHealth>(true) : nullptr;
    playerHealth = fighter;
    disableableInputManager = nullptr;
    if (!fighter) return;
    for (PlayerInputManager* input : engine::FindObjectsOfType<PlayerInputManager>(true)) {
        const PlayerAnimator* animator = input->playerAnimator.get();
        if (animator && animator->player.get() == fighter) {
            disableableInputManager = static_cast<IDisableableInputManager*>(input);
            return;
        }
    }
}

void DemoFreeCameraControls::SetupUserControls() {
    DisposeUserControls();
    userControls = SettingsHelper::GetUserControls();
    if (!userControls) return;
    auto map = userControls->PlayerActionMap();
    auto bind = [this](engine::InputAction& action, void (DemoFreeCameraControls::*handler)(const Context&)) {
        auto call = [this, handler](const Context& c) { (this->*handler)(c); };
        action.performed.Subscribe(call);
        action.canceled.Subscribe(call);
    };
    bind(map.Move_Forward(), &DemoFreeCameraControls::OnMoveForward);
    bind(map.Move_Back(), &DemoFreeCameraControls::OnMoveBack);
    bind(map.Move_Right(), &DemoFreeCameraControls::OnMoveRight);
    bind(map.Move_Left(), &DemoFreeCameraControls::OnMoveLeft);
    bind(map.Turn_Mouse_Vertical(), &DemoFreeCameraControls::OnTurnVertical);
    bind(map.Turn_Mouse_Horizontal(), &DemoFreeCameraControls::OnTurnHorizontal);
    mouseSensitivity = SettingsHelper::GetMouseSensitivity();
    userControls->Enable();
}

void DemoFreeCameraControls::DisposeUserControls() {
    if (!userControls) return;
    userControls->Disable();
    userControls->Dispose();
    userControls.reset();
}

void DemoFreeCameraControls::OnDestroy() {
    DisposeUserControls();
}

void DemoFreeCameraControls::OnMoveForward(const Context& c) {
    forwardSpeed = ValueOf(c);
}
void DemoFreeCameraControls::OnMoveBack(const Context& c) {
    forwardSpeed = -ValueOf(c);
}
void DemoFreeCameraControls::OnMoveRight(const Context& c) {
    horizontalSpeed = ValueOf(c);
}
void DemoFreeCameraControls::OnMoveLeft(const Context& c) {
    horizontalSpeed = -ValueOf(c);
}

void DemoFreeCameraControls::OnTurnHorizontal(const Context& c) {
    const float value = ValueOf(c);
    if (FromMouse(c))
        TurnCameraHorizontal(value * mouseSensitivity);
    else
        horizontalTurnSpeed = value;
}

void DemoFreeCameraControls::OnTurnVertical(const Context& c) {
    const float value = -ValueOf(c);
    if (FromMouse(c))
        TurnCameraVertical(value * mouseSensitivity);
    else
        verticalTurnSpeed = value;
}

bool DemoFreeCameraControls::FreeCameraActive() const {
    return freeCamControlsActive && !InFightMenuShown();
}

void DemoFreeCameraControls::TurnCameraHorizontal(float turnValue) {
    if (FreeCameraActive()) transform()->Rotate(Vector3::up, turnValue, engine::Space::World);
}

void DemoFreeCameraControls::TurnCameraVertical(float turnValue) {
    if (FreeCameraActive()) transform()->Rotate(Vector3::right, turnValue, engine::Space::Self);
}

void DemoFreeCameraControls::CheckPlayerInputs() {
    IDisableableInputManager* input = disableableInputManager.get();
    if (!input) return;
    if (freeCamControlsActive)
        input->DisableInputManager();
    else
        input->EnableInputManager();
}

void DemoFreeCameraControls::Update() {
    const PlayerHealth* fighter = playerHealth.get();
    if (!fighter || !fighter->alive) return;
    if (KeyPressedThisFrame("f1")) {
        if (CameraSmoothFollow* follow = cameraSmoothFollow.get()) {
            follow->SetEnabled(!follow->enabled());
            freeCamControlsActive = !follow->enabled();
        } else {
            freeCamControlsActive = !freeCamControlsActive;
        }
        CheckPlayerInputs();
    }
    if (KeyPressedThisFrame("f2")) {
        freeCamControlsActive = !freeCamControlsActive;
        CheckPlayerInputs();
    }
    if (!freeCamControlsActive) return;
    if (InFightMenuShown()) {
        freeCamControlsActive = false;
        return;
    }
    const float delta = engine::Time::unscaledDeltaTime();
    engine::Transform* t = transform();
    if (Held(forwardSpeed))
        t->SetPosition(t->position() + t->forward() * (forwardSpeed * cameraMoveSpeedMultiplier * delta));
    if (Held(horizontalSpeed))
        t->SetPosition(t->position() + t->right() * (horizontalSpeed * cameraMoveSpeedMultiplier * delta));
    if (Held(horizontalTurnSpeed))
        t->Rotate(Vector3::up, horizontalTurnSpeed * cameraTurnSpeedMultiplier * delta, engine::Space::World);
    if (Held(verticalTurnSpeed))
        t->Rotate(Vector3::right, verticalTurnSpeed * cameraTurnSpeedMultiplier * delta, engine::Space::Self);
}

}  // namespace bw
