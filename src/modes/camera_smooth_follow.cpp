/*
 * Keeps a camera behind a target at a set offset, and in its controllable form lets the player
 * turn it and steers the fighter to match. Settings supply the two offsets, from which a distance
 * and rotations are derived; each LateUpdate combines these with the target's pose, pulls the
 * camera in front of walls and turns it to the look-at point. The controllable camera gathers
 * turns in rotationOffset beforehand and passes its final yaw to the fighter afterwards. Nothing
 * moves until both target and positionTarget are set.
 */
#include "src/modes/camera_smooth_follow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"
#include "src/fighter/rotate_player.h"
#include "src/modes/demo_free_camera_controls.h"
#include "src/modes/map_layers.h"

namespace bw {

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kInputTolerance = 0.0001f;
constexpr float kShortestRay = 0.00001f;

float Positive(float degrees) {
    return engine::Mathf::Repeat(degrees, 360.0f);
}
// Maps angles to (-180, 180], so 350 becomes -10 and can be compared with tilt limits on both
// sides of zero.
float Signed(float degrees) {
    const float d = Positive(degrees);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace

// --- CameraSmoothFollow.

engine::Camera* CameraSmoothFollow::camera() const {
    return objectCamera_.get();
}

void CameraSmoothFollow::Awake() {
    // Needed before the settings are applied, because the field of view is set through this
    // reference.
    objectCamera_ = GetComponent<engine::Camera>();
    cameraHitLayerMask = 1 << MapLayers::kMapPart;
    if (!OverridePosition) {
        cameraOffset = kDefaultCameraOffset;
        targetOffset = kDefaultTargetOffset;
        SetCameraSettings(SettingsHelper::GetCameraSettings(), false, nullptr);
    } else {
        // The scene's own offsets still need their distance and rotations.
        RecalculateOffsetRotations();
    }
}

void CameraSmoothFollow::Start() {
    if (!SettingsHelper::freecam) return;
    engine::Camera* own = camera();
    // Free flight is added only to the main camera when it is the sole one, so split-screen
    // cameras are left out.
    if (!own || engine::Camera::main() != own || engine::Camera::allCameras().size() != 1) return;
    if (!GetComponent<DemoFreeCameraControls>()) gameObject()->AddComponent<DemoFreeCameraControls>();
}

void CameraSmoothFollow::SetTarget(engine::GameObject* newTarget, engine::GameObject* newPositionTarget) {
    target = newTarget ? newTarget->transform() : nullptr;
    positionTarget = newPositionTarget ? newPositionTarget->transform() : nullptr;
}

void CameraSmoothFollow::RecalculateOffsetRotations() {
    // Splits the offset into a length along local -z and a rotation facing the target, which
    // multiplied together give the offset back. Target offset (0, 1, 0) and camera offset (0, 4,
    // -4) give distance 5 and a look about 37 degrees downwards. Must run again whenever either
    // offset changes.
    cameraOffsetDistance = Vector3(0.0f, 0.0f, -Vector3::Distance(targetOffset, cameraOffset));
    calculatedFullRotationOffset = Quaternion::LookRotation(targetOffset - cameraOffset, Vector3::up);
    calculatedYRotationOffset =
        Quaternion::AngleAxis(Positive(calculatedFullRotationOffset.eulerAngles().y), Vector3::up);
}

void CameraSmoothFollow::SetCameraSettings(const PlayerCameraSettings& settings, bool preview,
                                           engine::GameObject* previewPrefab) {
    // With OverridePosition the scene's offsets and the preview state stay untouched, and only the
    // field of view below is taken from the settings.
    if (!OverridePosition) {
        cameraOffset = settings.cameraPositionOffset();
        targetOffset = settings.cameraTargetOffset();
        // A null prefab keeps the template given earlier.
        if (previewPrefab) previewTargetTemplate = previewPrefab;
        isPreviewing = preview;
        CheckTargetPreviewObject();
        RecalculateOffsetRotations();
    }
    if (engine::Camera* own = camera()) own->SetFieldOfView(float(settings.cameraFov));
}

void CameraSmoothFollow::CheckTargetPreviewObject() {
    if (isPreviewing) {
        // The preview object is created once; ending the preview only hides it, and the next one
        // shows it again.
        if (!previewTarget && previewTargetTemplate)
            previewTarget = engine::Templates::Instantiate(previewTargetTemplate.get());
        if (engine::GameObject* shown = previewTarget.get()) shown->SetActive(true);
    } else if (engine::GameObject* shown = previewTarget.get()) {
        shown->SetActive(false);
    }
}

Quaternion CameraSmoothFollow::GetNewRotation() {
    return target->rotation() * calculatedFullRotationOffset;
}

Vector3 CameraSmoothFollow::GetCameraPosition(const Vector3& /*lookAtTarget*/, const Vector3& cameraPoint) {
    // The sight line starts at the followed body, raised by the keep-in-view height, and not at
    // the look-at point, so it is the body that walls may not hide.
    Vector3 origin = positionTarget->position();
    origin.y += cameraPositionToKeepInViewOffset.y;
    const Vector3 ray = cameraPoint - origin;
    const float length = ray.magnitude();
    // With the camera exactly on the origin there is no direction to test.
    if (length <= 0.0f) return cameraPoint;
    const Vector3 direction = ray / length;
    if (!engine::Physics::Raycast(origin, direction, hit, length, cameraHitLayerMask,
                                  engine::QueryTriggerInteraction::Ignore))
        return cameraPoint;
    // Too short a ray gives no reliable direction for stepping back from the wall.
    if (length < kShortestRay) return hit.point;
    return hit.point - direction * cameraDistanceFromWall;
}

void CameraSmoothFollow::LateUpdate() {
    if (!target || !positionTarget) return;
    newRotation = GetNewRotation();
    cameraTarget = positionTarget->position() + target->rotation() * targetOffset;
    // The distance points along local -z, so the rotation swings the camera around the look-at
    // point.
    cameraPosition = cameraTarget + newRotation * cameraOffsetDistance;
    engine::Transform* own = transform();
    // This mode only moves the camera: wall test, turning, preview and fixed height are all
    // skipped.
    if (!shouldRotate) {
        own->SetPosition(cameraPosition);
        return;
    }
    if (isPreviewing)
        if (engine::GameObject* shown = previewTarget.get())
            shown->transform()->SetPositionAndRotation(cameraTarget, target->rotation());
    own->SetPosition(GetCameraPosition(cameraTarget, cameraPosition));
    // Faces along the unobstructed line even when a wall pulled the camera in.
    if (cameraTarget != cameraPosition)
        own->SetRotation(Quaternion::LookRotation(cameraTarget - cameraPosition, Vector3::up));
    // Comes last, so the fixed height wins over the wall test; the rotation set above is kept.
    if (OverridePosition) {
        Vector3 p = own->position();
        p.y = OverridePositionY;
        own->SetPosition(p);
    }
}

// --- CameraSmoothFollowControllable.

void CameraSmoothFollowControllable::Awake() {
    // The base goes first because it fetches the camera used on the next line.
    CameraSmoothFollow::Awake();
    if (engine::Camera* own = camera()) own->farClipPlane = 1000.0f;
}

void CameraSmoothFollowControllable::Start() {
    CameraSmoothFollow::Start();
    FindOwnRotatePlayer();
}

void CameraSmoothFollowControllable::SetTarget(engine::GameObject* newTarget,
                                               engine::GameObject* newPositionTarget) {
    CameraSmoothFollow::SetTarget(newTarget, newPositionTarget);
    FindOwnRotatePlayer();
}

void CameraSmoothFollowControllable::FindOwnRotatePlayer() {
    // Each split-screen camera steers the fighter it follows, never another human's.
    engine::Transform* t = target.get();
    PlayerHealth* fighter = t ? t->gameObject()->GetComponentInParent<PlayerHealth>(true) : nullptr;
    // Goes up from the target to its fighter, then down to the part that turns it. A target
    // outside any fighter clears the reference, and SteerFighter then does nothing.
    rotatePlayer = fighter ? fighter->gameObject()->GetComponentInChildren<RotatePlayer>(true) : nullptr;
}

void CameraSmoothFollowControllable::SetCameraSettings(const PlayerCameraSettings& settings, bool preview,
                                                       engine::GameObject* previewPrefab) {
    // The base stores the new offsets first, since the starting tilt below is derived from them.
    // Applying settings thus resets the player's tilt but keeps the yaw.
    CameraSmoothFollow::SetCameraSettings(settings, preview, previewPrefab);
    cameraTurnSpeedMultiplier = SettingsHelper::GetControllerSensitivity();
    invertYMultiplier = SettingsHelper::GetInvertCameraY() ? -1.0f : 1.0f;
    timeScaleAffectCameraTurnSpeed = SettingsHelper::GetTimeScaleAffactsCameraTurnSpeed();
    CalculateClampValues();
    SetStartXRotationOffset();
}

void CameraSmoothFollowControllable::CalculateClampValues() {
    lowClamp = -kTiltLimit;
    highClamp = kTiltLimit;
}

void CameraSmoothFollowControllable::SetStartXRotationOffset() {
    // Signed because a slight upward look reads as 350 degrees, which has to become -10 to fit
    // limits around zero.
    rotationOffset.x =
        Signed(Quaternion::LookRotation(targetOffset - cameraOffset, Vector3::up).eulerAngles().x);
}

void CameraSmoothFollowControllable::SetStartRotationOffset() {
    if (engine::Transform* t = target.get()) {
        const Vector3 e = t->rotation().eulerAngles();
        rotationOffset = Vector3(Positive(e.x), Positive(e.y), Positive(e.z));
    }
    // Replaces the target's tilt copied above, so only yaw and roll come from the target.
    SetStartXRotationOffset();
}

void CameraSmoothFollowControllable::RecalculateRotationOffset() {
    if (engine::Transform* t = target.get()) rotationOffset.y = t->rotation().eulerAngles().y;
}

Quaternion CameraSmoothFollowControllable::GetNewRotation() {
    if (isPreviewing) return CameraSmoothFollow::GetNewRotation();
    IPlayerInputManager* input = playerInputManager.get();
    // While the input side uses a target rotation, the yaw gathered here is absolute; otherwise
    // the camera hangs on the target and only the tilt is the player's. With the target at yaw 90,
    // a gathered yaw of 30 and no sideways offset, the camera faces 30 in the first case and 90 in
    // the second.
    if (input && input->targetRotationInUse())
        return calculatedYRotationOffset * Quaternion::Euler(rotationOffset);
    return target->rotation() * calculatedYRotationOffset *
           Quaternion::AngleAxis(rotationOffset.x, Vector3::right);
}

void CameraSmoothFollowControllable::TurnCameraHorizontal(float turnValue) {
    // The value is a finished turn in degrees, not a rate, so frame time plays no part; at half
    // time scale a turn of 10 becomes 5.
    if (timeScaleAffectCameraTurnSpeed) turnValue *= engine::Time::timeScale();
    rotationOffset.y += turnValue;
    // Steering waits for LateUpdate, when the camera has its new rotation.
    steerPending_ = true;
}

void CameraSmoothFollowControllable::TurnCameraVertical(float turnValue) {
    if (timeScaleAffectCameraTurnSpeed) turnValue *= engine::Time::timeScale();
    rotationOffset.x =
        engine::Mathf::Clamp(rotationOffset.x + turnValue * invertYMultiplier, lowClamp, highClamp);
}

void CameraSmoothFollowControllable::AddToVerticalOffsetRotation(float turnValue) {
    // Unlike TurnCameraVertical this ignores inversion and time scale, but keeps the same limits.
    rotationOffset.x = engine::Mathf::Clamp(rotationOffset.x + turnValue, lowClamp, highClamp);
}

void CameraSmoothFollowControllable::LateUpdate() {
    // Held input is a rate. Scaled time slows the turn along with the game, while unscaled time
    // keeps its speed in slow motion.
    const float delta =
        timeScaleAffectCameraTurnSpeed ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
    // Both sides are summed, so equal and opposite inputs cancel out.
    const float turn = rotationInputLeft + rotationInputRight;
    if (std::abs(turn) > kInputTolerance) {
        rotationOffset.y += delta * (turn * cameraTurnSpeedMultiplier);
        steerPending_ = true;
        if (IPlayerInputManager* input = playerInputManager.get()) input->UpdateTargetRotation();
    }
    // Tilting changes the view only and does not ask for steering.
    if (std::abs(verticalTurnSpeed) > kInputTolerance)
        rotationOffset.x = engine::Mathf::Clamp(
            rotationOffset.x + delta * verticalTurnSpeed * cameraTurnSpeedMultiplier * invertYMultiplier,
            lowClamp, highClamp);
    CameraSmoothFollow::LateUpdate();
    // Must follow the base update, which sets the rotation that the fighter's yaw is read from.
    if (steerPending_) SteerFighter();
}

void CameraSmoothFollowControllable::SteerFighter() {
    // Cleared before the checks, so a turn made without a fighter is dropped and not applied to a
    // later one.
    steerPending_ = false;
    RotatePlayer* r = rotatePlayer.get();
    if (!r || !target || !positionTarget) return;
    // The camera's own yaw: in split screen the main camera belongs to another player.
    r->targetRotation = Positive(transform()->rotation().eulerAngles().y);
}

// --- CameraFollowSource.

engine::Ref<ICameraFollow> CameraFollowSource::CameraFollowFor(engine::GameObject& cameraObject) {
    // A follow camera already on the object is reused, whichever of the two kinds it is; otherwise
    // a controllable one is added.
    if (auto* existing = cameraObject.GetComponent<CameraSmoothFollow>())
        return static_cast<ICameraFollow*>(existing);
    return static_cast<ICameraFollow*>(cameraObject.AddComponent<CameraSmoothFollowControllable>());
}

}  // namespace bw
