/*
 * Builds a private copy of the input actions, subscribes handlers to it, and turns what they hear
 * into fighter actions, speeds and turn values. Waking fixes the rolling-feet flag first, because
 * subscribing depends on it; a fighter can be connected later, since handlers look up their
 * targets when an event arrives. Events push values out as they happen, while mouse aiming and
 * on-screen controls are polled once per frame. Both paths share the aiming direction, which
 * selects the attack that a directional press or a button stands for.
 */
#include "src/input/player_input_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_control.h"
#include "engine/input/input_device.h"
#include "engine/input/mouse.h"
#include "src/core/generic.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/fighter/rotate_player.h"
#include "src/input/button_handler.h"
#include "src/input/simple_joystick.h"
#include "src/movesets/movesets_services.h"

namespace bw {

using engine::Vector2;
using engine::Vector3;

namespace {

// Lengths up to this count as zero, so near-zero vectors are not normalised into an arbitrary
// direction.
constexpr float kTiny = 1e-5f;

/// The directional action table: per attack direction (Up, Down, Left, Right) the action of each slot.
constexpr const char* kDirectional[4][2] = {
    {"Action5", "Action7"}, {"Action8", "Action2"}, {"Action1", "Action4"}, {"Action3", "Action6"}};
/// What the attack and block buttons send per direction; the skill button sends nothing for Up.
constexpr const char* kAttackButton[4] = {"Action5", "Action8", "Action1", "Action3"};
// Indexed by the attack direction's integer value, like the tables above, so the rows must keep
// the enum's order.
constexpr const char* kSkillButton[4] = {"", "Action2", "Action4", "Action6"};

// A cancelled event reads as 0, which is what lets one handler serve press and release: on
// release, speeds and turn inputs fall back to zero without a separate branch.
float ValueOf(const engine::InputAction::CallbackContext& c) {
    return c.canceled() ? 0.0f : c.ReadValue();
}

// Matches on part of the device name; an event without a device counts as not from the mouse.
bool FromMouse(const engine::InputAction::CallbackContext& c) {
    const engine::InputDevice* device = c.device();
    return device && device->name().find("Mouse") != std::string::npos;
}

// Drops the vertical part and rescales to length 1. A vector pointing almost straight up or down
// has no usable ground direction and gives zero.
Vector3 FlatUnit(const Vector3& v) {
    const Vector3 f{v.x, 0.0f, v.z};
    return f.magnitude() <= kTiny ? Vector3::zero : f.normalized();
}

// An unassigned button counts as released, so callers need no null check of their own.
bool Pressed(const engine::Ref<ButtonHandler>& button) {
    return button && button->isPressed;
}

}  // namespace

// For example, (0.3, -0.7) gives Down because 0.7 exceeds 0.3, while (0.5, 0.5) is a tie and gives
// Right.
AttackDirection PlayerInputManager::AttackDirectionOf(Vector2 d) {
    if (std::fabs(d.y) > std::fabs(d.x)) return d.y >= 0.0f ? AttackDirection::Up : AttackDirection::Down;
    return d.x >= 0.0f ? AttackDirection::Right : AttackDirection::Left;
}

// With threshold 5, speed 8 and a 0.016 s frame, t is 0.128: a step of (10, 0) from rest moves the
// aim to (0.128, 0). A step of (3, 0) is too short, so the target stays zero and the existing aim
// shrinks by 12.8 percent.
Vector2 PlayerInputManager::StepAim(Vector2 current, Vector2 step, float threshold, float smoothSpeed,
                                    float deltaTime) {
    Vector2 target;
    if (step.magnitude() > threshold) target = step.normalized();
    // The clamp keeps a long frame from overshooting: 0.2 s at speed 8 would give 1.6, and is held
    // at 1, landing exactly on the target.
    const float t = std::clamp(deltaTime * smoothSpeed, 0.0f, 1.0f);
    return current + (target - current) * t;
}

// A seat without a valid user has no device pairing to consult, so the mouse's presence is enough.
// A true result also guarantees that a current mouse exists, which the per-frame aiming relies on.
bool PlayerInputManager::HearsMouse() const {
    engine::Mouse* mouse = engine::Mouse::current();
    if (!userControls || !mouse) return false;
    if (!inputUser.valid()) return true;
    const std::vector<engine::InputDevice*> devices = inputUser.pairedDevices();
    return std::find(devices.begin(), devices.end(), mouse) != devices.end();
}

// ---- Creation and the action copy ----

PlayerInputManager::PlayerInputManager(const PlayerInputManager& other)
    : engine::Cloneable<PlayerInputManager>(other),
      IDisableableInputManager(other),
      IPlayerInputManager(other),
      hudCanvasPrefab(other.hudCanvasPrefab),
      playerTurnType(other.playerTurnType),
      mouseSensitivity(other.mouseSensitivity),
      mouseAimThreshold(other.mouseAimThreshold),
      mouseAimSmoothSpeed(other.mouseAimSmoothSpeed) {}

void PlayerInputManager::Awake() {
    // Must be read before the controls are loaded: the flag decides whether movement actions
    // become speeds or ordinary named actions.
    if (IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        rollingFeet = settings->GetRollingFeet();
    LoadUserControl();
    LoadSettings();
    if (userControls && userControlsEnabled) userControls->Enable();
}

void PlayerInputManager::OnDestroy() {
    DisposeUserControls();
}

// Hooks one handler to both press and release. The stored callback captures this object, so the
// action copy must not outlive it; destruction disposes the copy for that reason.
void PlayerInputManager::Subscribe(engine::InputAction& action,
                                   void (PlayerInputManager::*handler)(const Context&)) {
    auto call = [this, handler](const Context& c) { (this->*handler)(c); };
    action.performed.Subscribe(call);
    action.canceled.Subscribe(call);
}

void PlayerInputManager::LoadUserControl() {
    // The old copy goes first, so a reload does not leave two sets of subscriptions delivering the
    // same press twice.
    DisposeUserControls();
    userControls = PlayerInputSettings::UserControlsCopy();
    if (!userControls) return;
    for (engine::InputAction* action : userControls->PlayerActionMap().actions()) {
        const std::string& name = action->name();
        // These actions get dedicated handlers below; subscribing them here too would also send
        // them out under their own names.
        if (name.find("Directional_") != std::string::npos || name.find("Turn") != std::string::npos)
            continue;
        // With rolling feet, movement drives the ball speeds instead, so it must not reach the
        // animator as a named action as well.
        if (rollingFeet && name.find("Move_") != std::string::npos) continue;
        Subscribe(*action, &PlayerInputManager::Action_performed);
    }
    if (rollingFeet) BindRollMovement();
    BindTurnMovement();
    BindMouseTurn();
    BindDirectionalActions();
    // A reload creates a fresh copy that knows nothing of the earlier pairing, so a known user is
    // attached again before the copy is enabled.
    if (inputUser.valid())
        ConnectToUser(inputUser);
    else if (userControlsEnabled)
        userControls->Enable();
}

void PlayerInputManager::BindRollMovement() {
    if (!userControls) return;
    auto map = userControls->PlayerActionMap();
    Subscribe(map.Move_Forward(), &PlayerInputManager::Move_Forward_performed);
    Subscribe(map.Move_Back(), &PlayerInputManager::Move_Back_performed);
    Subscribe(map.Move_Left(), &PlayerInputManager::Move_Left_performed);
    Subscribe(map.Move_Right(), &PlayerInputManager::Move_Right_performed);
}

void PlayerInputManager::BindTurnMovement() {
    if (!userControls) return;
    auto map = userControls->PlayerActionMap();
    Subscribe(map.Turn_Left(), &PlayerInputManager::Turn_Left_performed);
    Subscribe(map.Turn_Right(), &PlayerInputManager::Turn_Right_performed);
    Subscribe(map.Turn_Up(), &PlayerInputManager::Turn_Up_performed);
    Subscribe(map.Turn_Down(), &PlayerInputManager::Turn_Down_performed);
}

void PlayerInputManager::BindMouseTurn() {
    // When mouse turning is switched off the two actions stay without a handler, because the
    // general loop has skipped them too. Mouse aiming is polled separately and continues.
    if (!userControls || PlayerInputSettings::DisableMouseTurning()) return;
    auto map = userControls->PlayerActionMap();
    Subscribe(map.Turn_Mouse_Vertical(), &PlayerInputManager::Camera_Turn_Vertical_performed);
    Subscribe(map.Turn_Mouse_Horizontal(), &PlayerInputManager::Camera_Turn_Horizontal_performed);
}

void PlayerInputManager::BindDirectionalActions() {
    if (!userControls) return;
    auto map = userControls->PlayerActionMap();
    Subscribe(map.Directional_Action1(), &PlayerInputManager::Directional_Action_performed);
    Subscribe(map.Directional_Action2(), &PlayerInputManager::Directional_Action_performed);
}

void PlayerInputManager::LoadSettings() {
    mouseSensitivity = PlayerInputSettings::MouseSensitivity();
    playerTurnType = PlayerInputSettings::TurnType();
    if (RotatePlayer* r = rotatePlayer.get())
        r->SetUseTargetRotation(playerTurnType == PlayerTurnType::TurnCamera);
}

void PlayerInputManager::ConnectToUser(engine::InputUser newUser) {
    // Stored even when no copy exists yet; the next load finds the valid user and pairs the new
    // copy with it.
    inputUser = newUser;
    if (!userControls) return;
    inputUser.AssociateActions(userControls->asset());
    if (userControlsEnabled) userControls->Enable();
}

// Can be called repeatedly: after the reset, a second call returns at once. Held directional
// action names are left alone, so a release after a reload can still end them.
void PlayerInputManager::DisposeUserControls() {
    if (!userControls) return;
    userControls->Disable();
    userControls->Dispose();
    userControls.reset();
}

// ---- Connecting ----

void PlayerInputManager::ConnectToPlayerCharacter(engine::GameObject& newPlayerCharacter) {
    playerCharacter = &newPlayerCharacter;
    // Connecting another fighter must not leave the previous one's balls receiving speeds.
    ballMovements.clear();
    for (BallMovement* b : Generic::FindComponentsInChildObjects<BallMovement>(&newPlayerCharacter))
        ballMovements.emplace_back(b);
    const auto rotators = Generic::FindComponentsInChildObjects<RotatePlayer>(&newPlayerCharacter);
    rotatePlayer = rotators.empty() ? nullptr : rotators.front();
    const auto animators = Generic::FindComponentsInChildObjects<PlayerAnimator>(&newPlayerCharacter);
    playerAnimator = animators.empty() ? nullptr : animators.front();

    // The health component is reached through the animator first; the connected object itself is
    // the fallback when that yields nothing.
    PlayerHealth* root = playerAnimator ? playerAnimator->player.get() : nullptr;
    if (!root) root = newPlayerCharacter.GetComponent<PlayerHealth>();
    cameraSmoothFollowControllable = nullptr;
    if (root) {
        root->playerInputManager = static_cast<IPlayerInputManager*>(this);
        // The cast gives null when the follow component does not offer this interface, and the
        // camera and HUD setup below is then skipped.
        cameraSmoothFollowControllable =
            dynamic_cast<ICameraSmoothFollowControllable*>(root->cameraSmoothFollow.get());
    }
    ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get();
    if (!camera) return;
    camera->SetStartRotationOffset();
    camera->SetPlayerInputManager(this);
    if (RotatePlayer* r = rotatePlayer.get()) r->useTargetRotation = true;

    if (hudCanvasPrefab.empty() || !engine::Templates::Has(hudCanvasPrefab)) return;
    engine::GameObject* hud = engine::Templates::Instantiate(hudCanvasPrefab);
    if (!hud) return;
    IHudCanvas* canvas = nullptr;
    for (const auto& c : hud->components())
        if ((canvas = dynamic_cast<IHudCanvas*>(c.get()))) break;
    // Stored even when no component matched, which clears a HUD reference left from an earlier
    // connection.
    hudCanvas = canvas;
    if (!canvas) return;
    canvas->SetPlayerInputManager(this);
    canvas->SetupCamera(camera->objectCamera());
}

// ---- Action events ----

void PlayerInputManager::SendToAnimator(const PlayerAction& action) {
    if (PlayerAnimator* a = playerAnimator.get()) a->ActivatePlayerAction(action);
}

void PlayerInputManager::SendTouch(bool joystick, std::string_view name) {
    PlayerAnimator* a = playerAnimator.get();
    if (!a) return;
    if (joystick)
        a->HandleJoystickInput1(name);
    else
        a->HandleJoystickInput(name);
}

void PlayerInputManager::Dispatch(const std::string& name, bool cancel, float value) {
    // A connected animator takes precedence, so the editor receives actions only while there is
    // none.
    if (playerAnimator) {
        SendToAnimator({name, cancel ? ActionType::End : ActionType::Start, value});
    } else if (IMoveSetEditor* editor = moveSetEditor.get()) {
        editor->ActivatePlayerAction({name, cancel ? ActionType::End : ActionType::Performed, value});
    }
}

void PlayerInputManager::Action_performed(const Context& c) {
    Dispatch(c.action->name(), c.canceled(), ValueOf(c));
}

std::string PlayerInputManager::GetInputActionForDirection(int slot) const {
    // Slots outside 0 and 1 would read past the table's row; they resolve to an empty name, which
    // callers treat as no action.
    if (!userControls || slot < 0 || slot > 1) return {};
    const char* name = kDirectional[int(GetAttackDirection())][slot];
    // A copy without the action (a foreign definition) resolves to nothing.
    return userControls->FindAction(name) ? name : std::string{};
}

void PlayerInputManager::Directional_Action_performed(const Context& c) {
    // The slot comes from the action's name: a '2' in it selects slot 1, anything else slot 0.
    const int slot = c.action->name().find('2') != std::string::npos ? 1 : 0;
    // Aiming up and pressing slot 0 stores "Action5". If the aim has swung left by the release,
    // "Action5" is still what ends, not "Action1"; resolving again at release would leave the
    // first action running.
    std::string held = currentDirectionalAction[size_t(slot)];
    if (!c.canceled()) {
        // A repeated performed event while the slot is occupied is dropped, so one hold starts one
        // action.
        if (!held.empty()) return;
        held = GetInputActionForDirection(slot);
    }
    // Covers a press that resolved to nothing and a release whose press was not recorded.
    if (held.empty()) return;
    Dispatch(held, c.canceled(), ValueOf(c));
    currentDirectionalAction[size_t(slot)] = c.canceled() ? std::string{} : held;
}

// ---- Turning and the camera ----

void PlayerInputManager::SetTurnInput(float value, bool left) {
    // Without a turning component the value is dropped, even if a camera is connected, because the
    // component's flag decides the route.
    RotatePlayer* r = rotatePlayer.get();
    if (!r) return;
    if (r->useTargetRotation) {
        if (ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get())
            left ? camera->SetRotationInputLeft(value) : camera->SetRotationInputRight(value);
    } else {
        (left ? r->rotationInputLeft : r->rotationInputRight) = value;
    }
}

void PlayerInputManager::Turn_Left_performed(const Context& c) {
    const float v = -ValueOf(c);
    // Has to come before the value is delivered: it may change whether the fighter follows the
    // camera, and that flag picks the receiver.
    UpdateInputType(false);
    SetTurnInput(v, true);
}

void PlayerInputManager::Turn_Right_performed(const Context& c) {
    const float v = ValueOf(c);
    UpdateInputType(false);
    SetTurnInput(v, false);
}

void PlayerInputManager::Turn_Up_performed(const Context& c) {
    if (ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get())
        camera->SetMoveCameraVerticalTurn(ValueOf(c));
    UpdateInputType(false);
}

void PlayerInputManager::Turn_Down_performed(const Context& c) {
    if (ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get())
        camera->SetMoveCameraVerticalTurn(-ValueOf(c));
    UpdateInputType(false);
}

void PlayerInputManager::Camera_Turn_Horizontal_performed(const Context& c) {
    if (ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get();
        camera && FromMouse(c))
        camera->TurnCameraHorizontal(ValueOf(c) * mouseSensitivity);
    // Runs even when the event did not come from a mouse device; the device check guards just the
    // camera turn.
    UpdateInputType(true);
}

void PlayerInputManager::Camera_Turn_Vertical_performed(const Context& c) {
    if (ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get();
        camera && FromMouse(c))
        camera->TurnCameraVertical(-ValueOf(c) * mouseSensitivity);
    UpdateInputType(true);
}

void PlayerInputManager::UpdateInputType(bool mouse) {
    RotatePlayer* r = rotatePlayer.get();
    if (!r) return;
    // With the TurnPlayer type, a mouse turn switches following on and the next key turn switches
    // it off. With TurnCamera the result is true for both.
    const bool wanted = playerTurnType == PlayerTurnType::TurnCamera || mouse;
    // Recalculating the camera offset is tied to a real change of mode, so repeated events of one
    // kind leave the offset untouched.
    if (wanted == r->useTargetRotation) return;
    r->SetUseTargetRotation(wanted);
    if (ICameraSmoothFollowControllable* camera = cameraSmoothFollowControllable.get())
        camera->RecalculateRotationOffset();
}

bool PlayerInputManager::targetRotationInUse() const {
    const RotatePlayer* r = rotatePlayer.get();
    return r && r->useTargetRotation;
}

// ---- Rolling feet ----

void PlayerInputManager::Move_Forward_performed(const Context& c) {
    for (auto& b : ballMovements)
        if (b) b->verticalSpeed = ValueOf(c);
}
void PlayerInputManager::Move_Back_performed(const Context& c) {
    // The speed is overwritten, not summed with the opposite key: the latest event wins, and
    // releasing either key of the pair sets this axis to zero.
    for (auto& b : ballMovements)
        if (b) b->verticalSpeed = -ValueOf(c);
}
void PlayerInputManager::Move_Right_performed(const Context& c) {
    for (auto& b : ballMovements)
        if (b) b->horizontalSpeed = ValueOf(c);
}
void PlayerInputManager::Move_Left_performed(const Context& c) {
    for (auto& b : ballMovements)
        if (b) b->horizontalSpeed = -ValueOf(c);
}

Vector2 PlayerInputManager::GetMoveInputFromControls() const {
    if (!userControls) return {};
    auto map = const_cast<UserControls&>(*userControls).PlayerActionMap();
    // Opposite keys cancel out. Forward and right together give (1, 1), normalised to about (0.71,
    // 0.71), so diagonals are no faster than straight movement.
    const Vector2 v{map.Move_Right().ReadValue() - map.Move_Left().ReadValue(),
                    map.Move_Forward().ReadValue() - map.Move_Back().ReadValue()};
    return v.magnitude() > kTiny ? v.normalized() : Vector2{};
}

Vector3 PlayerInputManager::CameraRelativeDirection(const Vector3& input) const {
    const engine::Transform* t = transform();
    // Flattening keeps pitch from slowing movement: a forward of (0, -0.87, 0.5) becomes (0, 0,
    // 1). The input's y part is ignored.
    return FlatUnit(t->forward()) * input.z + FlatUnit(t->right()) * input.x;
}

// ---- Switching off ----

void PlayerInputManager::HandlePlayerDeath() {
    // Blocks later enable calls, which check this flag before touching the controls.
    forceDisableControls = true;
    if (IHudCanvas* hud = hudCanvas.get()) hud->SetForceDisableAttackDirection(true);
    DisableInputManager();
}

void PlayerInputManager::DisableInputManager() {
    if (!userControls) return;
    // Remembered apart from the copy's own state, so reloading or pairing while switched off does
    // not enable the controls again.
    userControlsEnabled = false;
    userControls->Disable();
}

void PlayerInputManager::EnableInputManager() {
    if (!userControls || forceDisableControls) return;
    userControlsEnabled = true;
    userControls->Enable();
}

// ---- Each rendered frame ----

void PlayerInputManager::Update() {
    // Aiming is updated before the buttons are polled, so a button press uses this frame's
    // direction.
    UpdateMouseDirectionHistory();
    PollJoystick();
    PollButtons();
}

void PlayerInputManager::UpdateMouseDirectionHistory() {
    if (!userControls) return;
    auto map = userControls->PlayerActionMap();
    // Game time, the clock the touch drag area and the HUD use as well.
    if (map.Turn_Mouse_Vertical().WasPerformedThisFrame() ||
        map.Turn_Mouse_Horizontal().WasPerformedThisFrame())
        lastMouseActionTime_ = float(engine::Time::time());
    // The mouse aims by its motion alone, one aiming step per frame it moved; the camera turn comes from the
    // turn actions.
    if (!userControlsEnabled || forceDisableControls || !HearsMouse()) return;
    const engine::InputControl* delta = engine::Mouse::current()->TryGetControl("delta");
    const Vector2 step = delta ? delta->ReadVector2() : Vector2{};
    // A motionless frame keeps the aim as it is. Passing a zero step on would ease the aim towards
    // zero and lose the chosen direction.
    if (step.x == 0.0f && step.y == 0.0f) return;
    lastMouseActionTime_ = float(engine::Time::time());
    totalMouseDirection =
        StepAim(totalMouseDirection, step, mouseAimThreshold, mouseAimSmoothSpeed, engine::Time::deltaTime());
}

void PlayerInputManager::PollJoystick() {
    const SimpleJoystick* stick = leftJoystick.get();
    // Deflection up to 0.1 counts as released, as does a missing stick; both end up in the branch
    // that clears the last direction.
    if (stick && stick->inputVector.magnitude() > 0.1f) {
        const Vector2 v = stick->inputVector;
        // Vertical is tested first, so (0.6, 0.6) means Move_Forward. At (0.4, 0.4) the stick is
        // outside the dead zone but neither axis passes 0.5, so the name is empty and releases the
        // previous direction.
        const char* name = v.y > 0.5f    ? "Move_Forward"
                           : v.y < -0.5f ? "Move_Back"
                           : v.x > 0.5f  ? "Move_Right"
                           : v.x < -0.5f ? "Move_Left"
                                         : "";
        // Sent on change only, so holding the stick does not restart the movement each frame.
        if (name != lastMoveDirection) {
            SendTouch(true, name);
            lastMoveDirection = name;
        }
    } else if (!lastMoveDirection.empty()) {
        SendTouch(true, "");
        lastMoveDirection.clear();
    }
}

void PlayerInputManager::SetBlockStance(bool held) {
    // Makes the per-frame calls harmless: Action10 is sent just when the held state flips.
    if (held == blockStanceHeld) return;
    blockStanceHeld = held;
    if (playerAnimator)
        SendToAnimator({"Action10", held ? ActionType::Start : ActionType::End, held ? 1.0f : 0.0f});
}

void PlayerInputManager::PollButtons() {
    // The attack button stands for the whole on-screen set; without it, skill and block are not
    // polled either.
    if (!AttackBtn) return;
    const AttackDirection d = GetAttackDirection();
    const int i = int(d);
    // One button feeds the shared slot per frame, with attack before skill before block. The name
    // is sent again on each held frame, so a changed aim changes the action.
    if (Pressed(AttackBtn)) {
        isAttackBtn = true;
        SendTouch(false, kAttackButton[i]);
    } else if (Pressed(SkillBtn)) {
        isAttackBtn = true;
        if (*kSkillButton[i]) SendTouch(false, kSkillButton[i]);
    } else if (Pressed(BlockBtn)) {
        isAttackBtn = true;
        ButtonHandler* block = BlockBtn.get();
        if (block->isBlock || d != LastDir) {
            SetBlockStance(true);
            block->isBlock = false;
        }
        SendTouch(false, kAttackButton[i]);
        LastDir = d;
    } else if (isAttackBtn) {
        // The flag limits the empty name, which frees the buttons' slot, to the first frame after
        // release.
        isAttackBtn = false;
        SendTouch(false, "");
    }
    // Kept outside the chain so that letting go of block ends the stance even while attack or
    // skill is still pressed.
    if (!Pressed(BlockBtn)) SetBlockStance(false);
}

}  // namespace bw
