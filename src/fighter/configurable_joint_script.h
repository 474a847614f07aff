#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ConfigurableJoint;
class Transform;
}  // namespace engine

namespace bw {

/// The joint follower: once per rendered frame it copies the animated bone's local rotation into the drive
/// target of the matching physical joint. The components are copied, swapped or negated as they are, with no
/// conversion into the joint's frame: the rig lays every joint frame out so that a plain copy (or the elbows'
/// swap) is right.
class ConfigurableJointScript : public engine::Cloneable<ConfigurableJointScript> {
public:
    /// The joint whose target rotation is driven.
    engine::Ref<engine::ConfigurableJoint> hj;
    /// The animated bone to follow.
    engine::Ref<engine::Transform> target;
    /// Which component of the target's local rotation ("x", "y" or "z"; anything else reads as "x") goes into
    /// the joint target's x, y and z, and whether it is negated.
    std::string firstRotation = "x";
    bool invertFirst = false;
    std::string secondRotation = "y";
    bool invertSecond = false;
    std::string thirdRotation = "z";
    bool invertThird = false;

    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

    /// The joint target for a bone rotation q = (x, y, z, w): the three picked components and q.w.
    struct Components {
        float x, y, z, w;
    };
    Components TargetFor(float qx, float qy, float qz, float qw) const;
};

}  // namespace bw
