#pragma once
#include <cfloat>

namespace engine {

/// How a joint lets one axis move: held at its rest, within its limit, or freely.
enum class ConfigurableJointMotion { Locked, Limited, Free };

/// A spring-damper that pulls an axis towards its target, solved implicitly (stable at any stiffness).
/// Angular drives: spring in N m / rad, damper in N m s / rad; linear drives: N / m and N s / m.
/// maximumForce bounds the drive's force (or torque); FLT_MAX (3.4028235e38) means no bound.
struct JointDrive {
    float positionSpring = 0.f;
    float positionDamper = 0.f;
    float maximumForce = FLT_MAX;
};

/// One side of a joint limit: degrees for angular limits, metres for the linear limit.
/// bounciness 0..1 is the restitution at the limit; within contactDistance of the limit the limit
/// already keeps the joint from overshooting it in one step.
struct SoftJointLimit {
    float limit = 0.f;
    float bounciness = 0.f;
    float contactDistance = 0.f;
};

/// A hinge's spring: pulls the hinge angle towards targetPosition (degrees).
struct JointSpring {
    float spring = 0.f;
    float damper = 0.f;
    float targetPosition = 0.f;
};

/// A hinge's limits in degrees.
struct JointLimits {
    float min = 0.f;
    float max = 0.f;
    float bounciness = 0.f;
};

}  // namespace engine
