#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class HingeJoint;
class Transform;
}  // namespace engine

namespace bw {

/// Makes a hinge joint's spring follow one local Euler angle of another object, kept 5 degrees inside the
/// hinge's limits.
class HingeJointTarget : public engine::Cloneable<HingeJointTarget> {
public:
    engine::Ref<engine::HingeJoint> hj;
    engine::Ref<engine::Transform> target;
    /// Which local Euler axis of target to follow; the first set in the order x, y, z counts.
    bool x = false;
    bool y = false;
    bool z = false;
    bool invert = false;

    /// The spring target for a followed local Euler angle (degrees, 0..360): brought into -180..180, negated
    /// when asked, and, with clamp, kept within min + 5 .. max - 5.
    static float TargetAngle(float angle, bool invert, bool clamp, float min, float max);

    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
