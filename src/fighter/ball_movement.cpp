/*
 * Rolls a foot's ball by force while there is walking input and locks its joint otherwise. Update
 * turns input and view direction into push, and FixedUpdate applies that same push at each physics
 * step until the next Update. Start must have fetched the joint and body first; without them the
 * lock and the force are skipped.
 */
#include "src/fighter/ball_movement.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "src/fighter/player_health.h"
#include "src/movesets/movesets_services.h"

namespace bw {

using engine::Vector3;

namespace {

Vector3 NormalizeOrZero(const Vector3& v) {
    const float m = v.magnitude();
    return m > 1e-5f ? v / m : Vector3::zero;
}

}  // namespace

void BallMovement::SetCamera(engine::Camera* newCamera) {
    userCamera = newCamera;
}

void BallMovement::SetAngularMotions(bool locked) {
    engine::ConfigurableJoint* j = joint.get();
    if (!j) return;
    const auto m = locked ? engine::ConfigurableJointMotion::Locked : engine::ConfigurableJointMotion::Free;
    // Each motion is written only when it differs, since Update calls this every frame.
    if (j->angularXMotion() != m) j->SetAngularXMotion(m);
    if (j->angularYMotion() != m) j->SetAngularYMotion(m);
    if (j->angularZMotion() != m) j->SetAngularZMotion(m);
}

void BallMovement::Awake() {
    if (IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        rollingFeet = settings->GetRollingFeet();
}

void BallMovement::Start() {
    if (!userCamera) userCamera = engine::Camera::main();
    joint = GetComponent<engine::ConfigurableJoint>();
    rb = GetComponent<engine::Rigidbody>();
    player = GetComponentInParent<PlayerHealth>(true);
    // Locks the ball even when rollingFeet is off; Update then returns early and never frees it.
    SetAngularMotions(true);
}

void BallMovement::Update() {
    // Cleared before the early returns, so releasing the input also ends the force.
    push = Vector3::zero;
    if (!rollingFeet) return;
    if (verticalSpeed == 0.0f && horizontalSpeed == 0.0f) {
        SetAngularMotions(true);
        return;
    }
    SetAngularMotions(false);
    Vector3 f;
    if (PlayerHealth* p = player.get())
        if (engine::GameObject* point = p->cameraPoint.get()) {
            const Vector3 forward = point->transform()->forward();
            // Dropping y keeps the push horizontal. A view straight up or down leaves almost no
            // length, which becomes zero instead of a division by nearly 0.
            f = NormalizeOrZero(Vector3(forward.x, 0.0f, forward.z));
        }
    // The second vector is f turned a quarter to the right: forward (0, 0, 1) gives (1, 0, 0).
    const Vector3 d = f * verticalSpeed + Vector3(f.z, 0.0f, -f.x) * horizontalSpeed;
    // Normalizing makes a diagonal as strong as a straight push: 30000 / 60 = 500 at the default
    // speed.
    push = NormalizeOrZero(d) * speed * kAuthoredFrameTime;
}

void BallMovement::FixedUpdate() {
    if (push.sqrMagnitude() == 0.0f) return;
    if (engine::Rigidbody* body = rb.get()) body->AddForce(push);
}

void BallMovement::OnCloned(const engine::CloneMap& map) {
    player = map.Remap(player);
    rb = map.Remap(rb);
    joint = map.Remap(joint);
}

}  // namespace bw
