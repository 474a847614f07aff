/*
 * Records position and both velocities in every physics step, so that the contact callback can
 * write them back and undo what the collision did to the motion.
 */
#include "src/devtools/test_ignore_collision.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"

namespace bw {

void TestIgnoreCollision::Start() {
    rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void TestIgnoreCollision::FixedUpdate() {
    if (!missing_.Check(bool(rb), *this, "TestIgnoreCollision", "rigid body")) return;
    lastPosition = transform()->position();
    lastVelocity = rb->velocity();
    lastAngularVelocity = rb->angularVelocity();
}

void TestIgnoreCollision::OnCollisionEnter(const engine::Collision& collision) {
    auto* own = GetComponent<engine::Collider>();
    if (!rb || !own || !collision.collider) return;
    // Without this the restored body would run into the same collider again, since it gets back
    // the velocity that led there.
    engine::Physics::IgnoreCollision(collision.collider, own);
    transform()->SetPosition(lastPosition);
    rb->SetVelocity(lastVelocity);
    rb->SetAngularVelocity(lastAngularVelocity);
}

}  // namespace bw
