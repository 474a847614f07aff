#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/raycast_hit.h"
#include "src/fighter/fighter_services.h"
#include "src/flow/flow_services.h"
#include "src/input/input_services.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace bw {

class PlayerCameraSettings;
class RotatePlayer;

/// The third-person follow camera: each frame, after all updates, it stands behind and above the fighter's
/// position target, in the frame of its rotation target, and looks at a point on the fighter; a map part
/// between the fighter and the camera pulls the camera in front of it. Placed exactly each frame, no
/// smoothing. Offsets are metres in the rotation target's frame; angles are degrees.
class CameraSmoothFollow : public engine::Cloneable<CameraSmoothFollow>,
                           public ICameraFollow,
                           public IFollowCameraSettings {
public:
    static constexpr engine::Vector3 kDefaultCameraOffset{0.0f, 1.8f, -1.8f};
    static constexpr engine::Vector3 kDefaultTargetOffset{0.0f, 0.6f, 0.0f};
    /// Gap the wall test keeps between the camera and a wall, metres.
    static constexpr float kCameraDistanceFromWall = 0.1f;

    /// False: the camera is only moved, never turned, and the wall test is skipped.
    bool shouldRotate = true;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> positionTarget;
    /// Camera position relative to the position target, in the rotation target's frame.
    engine::Vector3 cameraOffset = kDefaultCameraOffset;
    /// Look-at point relative to the position target, in the rotation target's frame.
    engine::Vector3 targetOffset = kDefaultTargetOffset;
    /// Scene setting: keep the scene's offsets and pin the camera's height at OverridePositionY.
    bool OverridePosition = false;
    float OverridePositionY = 0.0f;
    /// This frame's camera position (before the wall test), orbit rotation and look-at point.
    engine::Vector3 cameraPosition;
    engine::Quaternion newRotation;
    engine::Vector3 cameraTarget;
    /// Shown at the look-at point while the options menu previews camera settings.
    engine::Ref<engine::GameObject> previewTargetTemplate;
    engine::Ref<engine::GameObject> previewTarget;
    bool isPreviewing = false;
    /// Raises the wall test's origin above the position target (only its height is used).
    engine::Vector3 cameraPositionToKeepInViewOffset{0.0f, 0.8f, 0.0f};
    /// (0, 0, -|targetOffset - cameraOffset|).
    engine::Vector3 cameraOffsetDistance;
    /// The yaw-only part of calculatedFullRotationOffset.
    engine::Quaternion calculatedYRotationOffset;
    /// The rotation looking from cameraOffset to targetOffset.
    engine::Quaternion calculatedFullRotationOffset;
    float cameraDistanceFromWall = kCameraDistanceFromWall;
    /// The layer "MapPart".
    int cameraHitLayerMask = 0;
    engine::RaycastHit hit;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // ICameraFollow
    void SetTarget(engine::GameObject* newTarget, engine::GameObject* newPositionTarget) override;
    // IFollowCameraSettings
    void SetCameraSettings(const PlayerCameraSettings& settings, bool preview,
                           engine::GameObject* previewPrefab) override;

    /// The camera point after the wall test (lookAtTarget is not used).
    engine::Vector3 GetCameraPosition(const engine::Vector3& lookAtTarget,
                                      const engine::Vector3& cameraPoint);
    void CheckTargetPreviewObject();
    virtual engine::Quaternion GetNewRotation();

    engine::Camera* camera() const;

protected:
    /// Offsets and the rotations they give, from cameraOffset and targetOffset.
    void RecalculateOffsetRotations();
    engine::Ref<engine::Camera> objectCamera_;
};

/// The follow camera the player turns: yaw and tilt from look input, sensitivity and inverted tilt from the
/// settings. While the fighter's input manager uses target rotation, the camera orbits freely and steers its
/// own fighter to its own yaw; otherwise it stays behind the fighter's facing and the player only tilts.
class CameraSmoothFollowControllable
    : public engine::Cloneable<CameraSmoothFollowControllable, CameraSmoothFollow>,
      public ICameraSmoothFollowControllable {
public:
    static constexpr float kDefaultTurnSpeedMultiplier = 150.0f;
    /// Tilt limits once settings apply, degrees.
    static constexpr float kTiltLimit = 89.0f;

    /// Continuous tilt input, stored negated.
    float verticalTurnSpeed = 0.0f;
    /// Degrees per second at full input; the controller sensitivity once settings apply.
    float cameraTurnSpeedMultiplier = kDefaultTurnSpeedMultiplier;
    bool timeScaleAffectCameraTurnSpeed = true;
    /// -1 with the invert-camera-Y setting.
    float invertYMultiplier = 1.0f;
    float rotationInputLeft = 0.0f;
    float rotationInputRight = 0.0f;
    engine::Ref<IPlayerInputManager> playerInputManager;
    float lowClamp = -90.0f;
    float highClamp = 90.0f;
    /// x: tilt, y: yaw (not wrapped), z: roll; degrees.
    engine::Vector3 rotationOffset;
    /// The followed fighter's turning component.
    engine::Ref<RotatePlayer> rotatePlayer;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void SetTarget(engine::GameObject* newTarget, engine::GameObject* newPositionTarget) override;
    void SetCameraSettings(const PlayerCameraSettings& settings, bool preview,
                           engine::GameObject* previewPrefab) override;
    engine::Quaternion GetNewRotation() override;

    // ICameraSmoothFollowControllable
    void SetRotationInputLeft(float value) override { rotationInputLeft = value; }
    void SetRotationInputRight(float value) override { rotationInputRight = value; }
    void SetMoveCameraVerticalTurn(float speed) override { verticalTurnSpeed = -speed; }
    void TurnCameraHorizontal(float turnValue) override;
    void TurnCameraVertical(float turnValue) override;
    void RecalculateRotationOffset() override;
    void SetStartRotationOffset() override;
    void SetPlayerInputManager(IPlayerInputManager* manager) override { playerInputManager = manager; }
    engine::Camera* objectCamera() const override { return camera(); }

    void SetRotationInput(float value) { rotationInputLeft = value; }
    /// The tilt of the look from cameraOffset to targetOffset, read in -180..180 so that a camera set below
    /// its look-at point starts looking up instead of snapping to a limit.
    void SetStartXRotationOffset();
    /// Tilt without inversion or time scale.
    void AddToVerticalOffsetRotation(float turnValue);
    void CalculateClampValues();

private:
    /// The fighter the rotation target belongs to: its turning component steers by this camera.
    void FindOwnRotatePlayer();
    /// Turns the own fighter towards this camera's yaw.
    void SteerFighter();
    bool steerPending_ = false;
};

/// The follow camera the fight set-up and the fighters ask for (FighterServices::cameraFollow): the one on
/// a camera's object, else a new controllable one.
class CameraFollowSource final : public ICameraFollowSource {
public:
    engine::Ref<ICameraFollow> CameraFollowFor(engine::GameObject& cameraObject) override;
};

}  // namespace bw
