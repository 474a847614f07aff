#pragma once
#include "engine/math/quaternion.h"

namespace engine {
class ConfigurableJoint;
}

namespace bw {

/// Sets a configurable joint's drive target from a wanted rotation, in the joint's own frame (built from its
/// axis and secondary axis). The grips use them.
struct ConfigurableJointExtensions {
    enum class Space { World, Self };

    /// For local-space joints: target = L^-1 (T^-1 S) L. On a world-space joint it logs an error and sets the
    /// target all the same.
    static void SetTargetRotationLocal(engine::ConfigurableJoint& joint,
                                       const engine::Quaternion& targetLocalRotation,
                                       const engine::Quaternion& startLocalRotation);
    /// For world-space joints: target = L^-1 (S T^-1) L. On a local-space joint it logs an error and sets the
    /// target all the same.
    static void SetTargetRotation(engine::ConfigurableJoint& joint,
                                  const engine::Quaternion& targetWorldRotation,
                                  const engine::Quaternion& startWorldRotation);
    /// target = L^-1 T^-1 L; the start rotation is not used. The second hand of a two-handed grip uses it.
    static void SetTestRotation(engine::ConfigurableJoint& joint,
                                const engine::Quaternion& targetWorldRotation,
                                const engine::Quaternion& startWorldRotation);
    static void SetTargetRotationInternal(engine::ConfigurableJoint& joint,
                                          const engine::Quaternion& targetRotation,
                                          const engine::Quaternion& startRotation, Space space);

    /// L: the look rotation whose forward is axis x secondaryAxis and whose up is forward x axis.
    static engine::Quaternion JointFrame(const engine::ConfigurableJoint& joint);
};

}  // namespace bw
