/*
 * Makes a hinge joint's spring follow one local Euler angle of a target transform, on the first
 * axis flagged among x, y and z.
 */
#include "src/fighter/hinge_joint_target.h"

#include "engine/core/transform.h"
#include "engine/physics/hinge_joint.h"

namespace bw {

// Brings 0 to 360 degrees into -180 to 180, so 350 becomes -10, or 10 when inverted. Clamping
// stays 5 degrees inside the limits: with -30 to 30, 40 becomes 25.
float HingeJointTarget::TargetAngle(float angle, bool invertAngle, bool clamp, float min, float max) {
    float a = angle > 180.0f ? angle - 360.0f : angle;
    if (invertAngle) a = -a;
    if (clamp) {
        const float low = min + 5.0f;
        const float high = max - 5.0f;
        if (a < low)
            a = low;
        else if (a > high)
            a = high;
    }
    return a;
}

void HingeJointTarget::Update() {
    engine::HingeJoint* joint = hj.get();
    engine::Transform* t = target.get();
    if (!joint || !t) return;
    const engine::Vector3 euler = t->localEulerAngles();
    float angle;
    bool clamp = true;
    if (x) {
        angle = euler.x;
    } else if (y) {
        angle = euler.y;
    } else if (z) {
        angle = euler.z;
        // Only the z axis heeds the joint's limit switch; x and y clamp regardless.
        clamp = joint->useLimits();
    } else {
        return;
    }
    const engine::JointLimits limits = joint->limits();
    engine::JointSpring spring = joint->spring();
    spring.targetPosition = TargetAngle(angle, invert, clamp, limits.min, limits.max);
    joint->SetSpring(spring);
}

void HingeJointTarget::OnCloned(const engine::CloneMap& map) {
    hj = map.Remap(hj);
    target = map.Remap(target);
}

}  // namespace bw
