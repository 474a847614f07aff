/*
 * Converts a wanted rotation into the target rotation a configurable joint's drive expects. The
 * local and world entry points check the joint's configuration and then share
 * SetTargetRotationInternal, which compares the wanted rotation with a start rotation and
 * expresses the difference in the frame from JointFrame. SetTestRotation does the same conversion
 * without a start rotation or a check.
 */
#include "src/fighter/configurable_joint_extensions.h"

#include "engine/core/log.h"
#include "engine/math/vector3.h"
#include "engine/physics/configurable_joint.h"

namespace bw {

namespace {

using engine::Quaternion;
using engine::Vector3;

/// Unit vector, or zero for a length of at most 0.00001.
Vector3 NormalizeOrZero(const Vector3& v) {
    const float m = v.magnitude();
    return m > 0.00001f ? v / m : Vector3::zero;
}

}  // namespace

// The secondary axis need not be perpendicular to the axis, because up is rebuilt from forward and
// axis. It must not be parallel, as forward and up would both become zero. Axis (1, 0, 0) with
// secondary (1, 1, 0) gives forward (0, 0, 1) and up (0, 1, 0).
Quaternion ConfigurableJointExtensions::JointFrame(const engine::ConfigurableJoint& joint) {
    const Vector3 right = joint.axis();
    const Vector3 forward = NormalizeOrZero(Vector3::Cross(right, joint.secondaryAxis()));
    const Vector3 up = NormalizeOrZero(Vector3::Cross(forward, right));
    return Quaternion::LookRotation(forward, up);
}

void ConfigurableJointExtensions::SetTargetRotationLocal(engine::ConfigurableJoint& joint,
                                                         const Quaternion& targetLocalRotation,
                                                         const Quaternion& startLocalRotation) {
    if (joint.configuredInWorldSpace())
        engine::Log::Error(
            "SetTargetRotationLocal should not be used with joints that are configured in world space. For "
            "world "
            "space joints, use SetTargetRotation.");
    SetTargetRotationInternal(joint, targetLocalRotation, startLocalRotation, Space::Self);
}

void ConfigurableJointExtensions::SetTargetRotation(engine::ConfigurableJoint& joint,
                                                    const Quaternion& targetWorldRotation,
                                                    const Quaternion& startWorldRotation) {
    if (!joint.configuredInWorldSpace())
        engine::Log::Error(
            "SetTargetRotation must be used with joints that are configured in world space. For local space "
            "joints, use SetTargetRotationLocal.");
    SetTargetRotationInternal(joint, targetWorldRotation, startWorldRotation, Space::World);
}

void ConfigurableJointExtensions::SetTestRotation(engine::ConfigurableJoint& joint,
                                                  const Quaternion& targetWorldRotation, const Quaternion&) {
    // Equals SetTargetRotationInternal with an identity start, where both spaces give the same
    // result.
    const Quaternion l = JointFrame(joint);
    joint.SetTargetRotation(Quaternion::Inverse(l) * Quaternion::Inverse(targetWorldRotation) * l);
}

void ConfigurableJointExtensions::SetTargetRotationInternal(engine::ConfigurableJoint& joint,
                                                            const Quaternion& targetRotation,
                                                            const Quaternion& startRotation, Space space) {
    const Quaternion l = JointFrame(joint);
    // Rotations do not commute, so the order of the factors decides in which space the difference
    // is taken. Equal start and target give the identity. With a start of 20 degrees and a target
    // of 50 about one axis, the result is -30 about it: the drive takes the inverse of the wanted
    // turn.
    const Quaternion inner = space == Space::World ? startRotation * Quaternion::Inverse(targetRotation)
                                                   : Quaternion::Inverse(targetRotation) * startRotation;
    // Multiplying by the inverse of l on the left and l on the right re-expresses the turn in
    // joint axes; its angle stays the same.
    joint.SetTargetRotation(Quaternion::Inverse(l) * inner * l);
}

}  // namespace bw
