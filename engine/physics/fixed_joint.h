#pragma once
#include "engine/physics/joint.h"

namespace engine {

/// Holds the two bodies at their relative pose from when it was connected; breaks with
/// breakForce/breakTorque.
class FixedJoint : public Cloneable<FixedJoint, Joint> {
protected:
    void FillSettings(JointConstraint::Settings& s) const override;
};

}  // namespace engine
