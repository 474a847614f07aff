/*
 * Start caches the rigid body, its normal drags and the player's head, and each physics step then
 * either flies or tries to stick. While alive is true, a step turns the object to the head and
 * adds force. Once Defeated clears it, gravity takes over and later steps wait until the body is
 * slow and SetCollidingBlade has recorded a blade. The drags read in Start are restored both when
 * the blade leaves and when the joint is made, so Start has to run before either.
 */
#include "src/devtools/stinger.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/fixed_joint.h"

namespace bw {

void Stinger::Start() {
    currentHealth = startingHealth;
    playerHead = FindPlayerHead();
    thisRigidBody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (thisRigidBody) {
        defaultDrag = thisRigidBody->drag();
        defaultAngularDrag = thisRigidBody->angularDrag();
    }
}

void Stinger::FixedUpdate() {
    if (!missingBody_.Check(bool(thisRigidBody), *this, "Stinger", "rigid body")) return;
    engine::Rigidbody& body = *thisRigidBody;
    const engine::Vector3 velocity = body.velocity();
    const float s = velocity.magnitude();
    if (alive) {
        if (!missingHead_.Check(bool(playerHead), *this, "Stinger", "object tagged \"PlayerHead\"")) return;
        const engine::Vector3 toHead = playerHead->position() - transform()->position();
        transform()->LookAt(playerHead.get());
        if (s < maximumSpeed) {
            const engine::Vector3 d =
                toHead.magnitude() < 1e-5f ? engine::Vector3::zero : toHead.normalized();
            // Moving away from the head gives the full factor 1; otherwise it shrinks with speed,
            // so 6 of 15 m/s gives 1 - 0.4 = 0.6. The enclosing speed test keeps it above 0 and
            // rules out a division by a zero maximumSpeed.
            const float e = engine::Vector3::Dot(toHead, velocity) < 0 ? 1 : 1 - s / maximumSpeed;
            body.AddForce(d * e * speedForce * engine::Time::smoothDeltaTime());
        }
        if (s > maximumSpeed) {
            engine::Log::Info("braking");
            // The braking force grows with the excess: 18 m/s against a limit of 15 gives 3,
            // opposite to the motion.
            body.AddForce(-velocity.normalized() * (s - maximumSpeed));
        }
        return;
    }
    // The joint test keeps later steps from adding a second joint while one holds.
    if (s < 1 && collidingBlade && !joint) {
        auto* bladeBody = collidingBlade->GetComponentInParent<engine::Rigidbody>();
        if (!bladeBody) return;
        auto* fixed = gameObject()->AddComponent<engine::FixedJoint>();
        fixed->SetConnectedBody(bladeBody);
        fixed->SetBreakForce(kJointBreakForce);
        fixed->SetBreakTorque(kJointBreakTorque);
        joint = engine::Ref<engine::Joint>(fixed);
        body.SetDrag(defaultDrag);
        body.SetAngularDrag(defaultAngularDrag);
        body.SetMass(kStuckMass);
    }
}

void Stinger::Defeated() {
    if (thisRigidBody) thisRigidBody->SetUseGravity(true);
    alive = false;
}

void Stinger::SetCollidingBlade(engine::GameObject* blade) {
    if (thisRigidBody) {
        thisRigidBody->SetDrag(blade ? kBladeDrag : defaultDrag);
        thisRigidBody->SetAngularDrag(blade ? kBladeDrag : defaultAngularDrag);
    }
    collidingBlade = engine::Ref<engine::GameObject>(blade);
}

}  // namespace bw
