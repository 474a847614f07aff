/*
 * Overwrites the body's velocity each step; a velocity under the threshold returns before the
 * missing-body warning.
 */
#include "src/devtools/set_velocity.h"

namespace bw {

void SetVelocity::FixedUpdate() {
    if (velocityToSet.magnitude() <= kThreshold) return;
    if (!missing_.Check(bool(objectRigidbody), *this, "SetVelocity", "rigid body")) return;
    objectRigidbody->SetVelocity(velocityToSet);
}

}  // namespace bw
