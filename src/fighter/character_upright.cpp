/*
 * Rights a tilted body with forces at two points on its own up axis, and can damp its spin,
 * whether or not righting is on.
 */
#include "src/fighter/character_upright.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace bw {

using engine::Vector3;

void CharacterUpright::Awake() {
    rigidbody = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rigidbody.get()) body->SetMaxAngularVelocity(40.0f);
}

void CharacterUpright::FixedUpdate() {
    engine::Rigidbody* body = rigidbody.get();
    if (!body) return;
    if (keepUpright) {
        // The points tilt with the body while the forces stay vertical, so the turning effect
        // grows with the lean and vanishes when upright. By default 20 up and 10 down leave a net
        // lift of 10.
        engine::Transform* t = body->transform();
        body->AddForceAtPosition(Vector3(0.0f, uprightForce + additionalUpwardForce, 0.0f),
                                 t->TransformPoint(Vector3(0.0f, uprightOffset, 0.0f)));
        body->AddForceAtPosition(Vector3(0.0f, -uprightForce, 0.0f),
                                 t->TransformPoint(Vector3(0.0f, -uprightOffset, 0.0f)));
    }
    // A rate of 5 with a 0.02 s step keeps 90% of the spin per step. Rate times step must stay
    // below 1, or the spin stops or reverses.
    if (dampenAngularForce > 0.0f)
        body->SetAngularVelocity(body->angularVelocity() *
                                 (1.0f - engine::Time::fixedDeltaTime() * dampenAngularForce));
}

void CharacterUpright::OnCloned(const engine::CloneMap& map) {
    rigidbody = map.Remap(rigidbody);
}

}  // namespace bw
