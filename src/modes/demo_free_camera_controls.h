#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_action.h"
#include "src/input/user_controls.h"

namespace bw {

class CameraSmoothFollow;
class IDisableableInputManager;
class PlayerHealth;

/// A free-flying camera for recording footage, added to the follow camera by "-freecam": F1 switches the
/// follow camera off and flies with the player's movement and look controls, F2 toggles flight while the
/// follow camera keeps placing the camera; the fighter's own input is off while the camera flies. Speeds are
/// metres and degrees per second of real time at full input.
class DemoFreeCameraControls : public engine::Cloneable<DemoFreeCameraControls> {
public:
    static constexpr float kCameraMoveSpeedMultiplier = 5.0f;
    static constexpr float kCameraTurnSpeedMultiplier = 150.0f;

    std::unique_ptr<UserControls> userControls;
    bool freeCamControlsActive = false;
    engine::Ref<CameraSmoothFollow> cameraSmoothFollow;
    engine::Ref<IDisableableInputManager> disableableInputManager;
    engine::Ref<PlayerHealth> playerHealth;
    float forwardSpeed = 0.0f;
    float horizontalSpeed = 0.0f;
    float horizontalTurnSpeed = 0.0f;
    float verticalTurnSpeed = 0.0f;
    float cameraMoveSpeedMultiplier = kCameraMoveSpeedMultiplier;
    float cameraTurnSpeedMultiplier = kCameraTurnSpeedMultiplier;
    float mouseSensitivity = 0.5f;

    DemoFreeCameraControls() = default;
    /// A copy takes the settings; it builds its own action copy when it starts.
    DemoFreeCameraControls(const DemoFreeCameraControls& other);
    ~DemoFreeCameraControls() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Turns by degrees while flight is on and the in-fight menu is hidden.
    void TurnCameraHorizontal(float turnValue);
    void TurnCameraVertical(float turnValue);
    /// Flight is on and the in-fight menu is hidden.
    bool FreeCameraActive() const;
    void DisposeUserControls();
    /// Takes a fresh action copy with the user's bindings and subscribes the movement and look actions.
    void SetupUserControls();
    /// The fighter's input is off exactly while the camera flies.
    void CheckPlayerInputs();

private:
    using Context = engine::InputAction::CallbackContext;
    void FindFighterInput();
    void OnMoveForward(const Context& c);
    void OnMoveBack(const Context& c);
    void OnMoveRight(const Context& c);
    void OnMoveLeft(const Context& c);
    void OnTurnHorizontal(const Context& c);
    void OnTurnVertical(const Context& c);
};

}  // namespace bw
