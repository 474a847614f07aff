#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_action.h"
#include "engine/input/input_user.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "src/fighter/fighter_services.h"
#include "src/input/i_disableable_input_manager.h"
#include "src/input/input_services.h"
#include "src/input/player_input_settings.h"
#include "src/input/user_controls.h"
#include "src/movesets/player_action.h"

namespace engine {
class GameObject;
}

namespace bw {

class BallMovement;
class ButtonHandler;
class PlayerAnimator;
class RotatePlayer;
class SimpleJoystick;

/// One local human's control of one fighter (or, in the move-set editor, of the action a move answers to).
/// It owns its own action copy with the player's bindings and turns its PlayerActionMap into PlayerActions
/// for the fighter's animator, rolling-feet speeds, turn inputs of the fighter or its follow camera, and,
/// each rendered frame, the on-screen joystick's and buttons' state into the animator's touch entries.
///
/// Numbered and movement actions go out under their own names (Start on press, End on release). The two
/// directional actions (the mouse buttons) become the numbered action the aiming direction selects at the
/// press; the release ends that same action.
class PlayerInputManager : public engine::Cloneable<PlayerInputManager>,
                           public IDisableableInputManager,
                           public IPlayerInputManager {
public:
    /// The HUD template the game registers; a missing template gives no HUD.
    static constexpr const char* kHudCanvasTemplate = "UI/HudCanvas";

    std::unique_ptr<UserControls> userControls;
    engine::InputUser inputUser;
    std::vector<engine::Ref<BallMovement>> ballMovements;
    engine::Ref<engine::GameObject> playerCharacter;
    engine::Ref<PlayerAnimator> playerAnimator;
    engine::Ref<IMoveSetEditor> moveSetEditor;
    engine::Ref<ICameraSmoothFollowControllable> cameraSmoothFollowControllable;
    bool rollingFeet = false;
    engine::Ref<IHudCanvas> hudCanvas;
    std::string hudCanvasPrefab = kHudCanvasTemplate;
    PlayerTurnType playerTurnType = PlayerTurnType::TurnPlayer;
    float mouseSensitivity = 0.5f;
    /// Per directional action (0: Directional_Action1, 1: Directional_Action2) the name of the numbered
    /// action it holds down; empty when none. Names, not actions: they outlive a reload of the copy.
    std::array<std::string, 2> currentDirectionalAction;
    bool forceDisableControls = false;
    /// The owner's wish (survives reloads and pairing).
    bool userControlsEnabled = true;
    engine::Ref<RotatePlayer> rotatePlayer;
    /// The aiming direction: written by the mouse's motion (a keyboard-and-mouse seat) and the touch drag
    /// area.
    engine::Vector2 totalMouseDirection;
    /// The mouse's aiming steps, as the touch drag area's: pixels a frame's motion must pass to count as a
    /// direction, and the smoothing rate per second of game time.
    float mouseAimThreshold = 5.0f;
    float mouseAimSmoothSpeed = 8.0f;
    engine::Ref<SimpleJoystick> leftJoystick;
    std::string lastMoveDirection;
    engine::Ref<ButtonHandler> AttackBtn, SkillBtn, BlockBtn;
    bool isAttackBtn = false;
    AttackDirection LastDir = AttackDirection::Up;
    /// The block button holds the block stance ("Action10") on a slot of its own while it is pressed, so the
    /// block's direction, sent through the buttons' slot, does not release the stance.
    bool blockStanceHeld = false;

    PlayerInputManager() = default;
    /// A copy of an authored template takes its settings; it builds its own action copy when it wakes.
    PlayerInputManager(const PlayerInputManager& other);
    PlayerInputManager& operator=(const PlayerInputManager&) = delete;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// (Re)builds the action copy and every subscription.
    void LoadUserControl();
    /// Reads mouse sensitivity and turn type; a connected turning component follows the camera exactly
    /// when the turn type is TurnCamera.
    void LoadSettings();
    /// The copy hears only this user's paired devices from now on.
    void ConnectToUser(engine::InputUser newUser);
    void ConnectToPlayerCharacter(engine::GameObject& newPlayerCharacter);
    void ConnectToMoveSetEditor(IMoveSetEditor* newMoveSetEditor) { moveSetEditor = newMoveSetEditor; }
    void BindRollMovement();
    void BindTurnMovement();
    void BindMouseTurn();
    void BindDirectionalActions();
    /// Keyboard and stick turning (mouse false) or mouse turning: the turning component follows the camera
    /// when the turn type is TurnCamera or the mouse turned.
    void UpdateInputType(bool mouse);
    /// The numbered action a directional action (slot 0 or 1) resolves to for the current direction.
    std::string GetInputActionForDirection(int slot) const;
    /// (right - left, forward - back), normalised; (0, 0) without a copy.
    engine::Vector2 GetMoveInputFromControls() const;
    /// The camera's flattened forward x input.z + right x input.x.
    engine::Vector3 CameraRelativeDirection(const engine::Vector3& input) const;
    void DisposeUserControls();
    /// Set by the touch drag area (game time).
    void SetLastMouseActionTime(float time) { lastMouseActionTime_ = time; }

    /// This seat's controls hear the mouse: the only local seat (it hears every device) or one paired with
    /// it.
    bool HearsMouse() const;
    /// One aiming step: the direction eases towards the step's unit direction when the step is longer than
    /// threshold, else towards zero.
    static engine::Vector2 StepAim(engine::Vector2 current, engine::Vector2 step, float threshold,
                                   float smoothSpeed, float deltaTime);
    /// The attack direction of an aiming vector: the larger axis decides (ties go to the horizontal one), a
    /// zero vector gives Right.
    static AttackDirection AttackDirectionOf(engine::Vector2 direction);

    // IDisableableInputManager
    void DisableInputManager() override;
    void EnableInputManager() override;
    // IPlayerInputManager
    bool targetRotationInUse() const override;
    float lastMouseActionTime() const override { return lastMouseActionTime_; }
    void HandlePlayerDeath() override;
    AttackDirection GetAttackDirection() const override { return AttackDirectionOf(totalMouseDirection); }
    void UpdateTargetRotation() override {}

protected:
    using Context = engine::InputAction::CallbackContext;
    /// Where a PlayerAction goes when an animator is connected (virtual so a recorder can stand in).
    virtual void SendToAnimator(const PlayerAction& action);
    /// The animator's touch entries: the joystick's slot (joystick true) or the buttons' slot.
    virtual void SendTouch(bool joystick, std::string_view name);

private:
    void Subscribe(engine::InputAction& action, void (PlayerInputManager::*handler)(const Context&));
    void Action_performed(const Context& c);
    void Directional_Action_performed(const Context& c);
    /// To the animator, else to the editor (Performed for a press), else nowhere.
    void Dispatch(const std::string& name, bool cancel, float value);
    void Turn_Left_performed(const Context& c);
    void Turn_Right_performed(const Context& c);
    void Turn_Up_performed(const Context& c);
    void Turn_Down_performed(const Context& c);
    void Camera_Turn_Horizontal_performed(const Context& c);
    void Camera_Turn_Vertical_performed(const Context& c);
    void Move_Forward_performed(const Context& c);
    void Move_Back_performed(const Context& c);
    void Move_Left_performed(const Context& c);
    void Move_Right_performed(const Context& c);
    /// The turn value goes to the camera while the fighter follows it, else to the turning component.
    void SetTurnInput(float value, bool left);
    void UpdateMouseDirectionHistory();
    void PollJoystick();
    void PollButtons();
    void SetBlockStance(bool held);

    /// Long ago: no arrow is lit before the player first aims.
    float lastMouseActionTime_ = -1.0e9f;
};

}  // namespace bw
