#pragma once
#include "src/core/service_slot.h"

namespace engine {
class Camera;
}

namespace bw {

class IPlayerInputManager;
struct PlayerAction;

// What local input and the touch widgets ask of the subsystems built after them: the follow camera and the
// HUD (match flow and UI), the move-set editor, the tutorial and the in-fight menu. Each is an interface; a
// missing one is its null object (nothing is turned, shown or asked), so input works alone in a test.

/// The player-turned follow camera, as local input turns it. The fighter root reaches it through
/// PlayerHealth::cameraSmoothFollow; a follow camera that is not controllable is left alone.
class ICameraSmoothFollowControllable {
public:
    virtual ~ICameraSmoothFollowControllable() = default;
    /// Continuous yaw input (the two are added); applied each frame times cameraTurnSpeedMultiplier.
    virtual void SetRotationInputLeft(float value) = 0;
    virtual void SetRotationInputRight(float value) = 0;
    /// Continuous pitch input; the camera stores -speed.
    virtual void SetMoveCameraVerticalTurn(float speed) = 0;
    /// One yaw step, in degrees.
    virtual void TurnCameraHorizontal(float turnValue) = 0;
    /// One pitch step, in degrees, clamped to the camera's limits.
    virtual void TurnCameraVertical(float turnValue) = 0;
    /// The yaw offset becomes the followed target's current yaw.
    virtual void RecalculateRotationOffset() = 0;
    /// Takes the followed target's rotation as the start offset.
    virtual void SetStartRotationOffset() = 0;
    /// The input manager whose targetRotationInUse the camera follows; null forgets it.
    virtual void SetPlayerInputManager(IPlayerInputManager* manager) = 0;
    /// The camera it drives (handed to the HUD).
    virtual engine::Camera* objectCamera() const = 0;
};

/// One player's in-fight HUD (its attack-direction arrows), found on the object made from the input
/// manager's hudCanvasPrefab.
class IHudCanvas {
public:
    virtual ~IHudCanvas() = default;
    virtual void SetPlayerInputManager(IPlayerInputManager* manager) = 0;
    /// Fits the HUD to the camera's viewport.
    virtual void SetupCamera(engine::Camera* camera) = 0;
    /// True hides the four arrows for good (the fighter died).
    virtual void SetForceDisableAttackDirection(bool value) = 0;
    /// Refits the HUD to its camera and re-reads the show-attack-direction option (the start-up load).
    virtual void LoadSettings() = 0;
};

/// The move-set editor while it listens for the input of a move.
class IMoveSetEditor {
public:
    virtual ~IMoveSetEditor() = default;
    /// Performed assigns the action's name to the move being edited.
    virtual void ActivatePlayerAction(const PlayerAction& action) = 0;
};

/// The tutorial of the scene.
class ITutorialManager {
public:
    virtual ~ITutorialManager() = default;
    /// Asks the player to confirm leaving the tutorial (once: nothing while its dialog is open).
    virtual void LeaveConfirm() = 0;
};

/// The in-fight menu of the scene.
class IGameMenu {
public:
    virtual ~IGameMenu() = default;
    /// Shows the menu (hiding the touch controls), or resumes the game when it is shown.
    virtual void ShowMenu() = 0;
};

/// The input library's slots; each scene component that provides one installs itself while it lives.
struct InputServices {
    /// Empty: a skip button does nothing but record its press.
    static inline ServiceSlot<ITutorialManager> tutorialManager{"InputServices::tutorialManager"};
    /// Empty: a pause button does nothing but record its press.
    static inline ServiceSlot<IGameMenu> gameMenu{"InputServices::gameMenu"};
};

}  // namespace bw
