#pragma once
#include "engine/physics/joint.h"
#include "engine/physics/joint_settings.h"

namespace engine {

/// A hinge about axis. Its angle (degrees) is the rotation of this joint's body relative to the connected
/// body about the axis, from the rest; the spring's targetPosition and the limits are in the same sense.
class HingeJoint : public Cloneable<HingeJoint, Joint> {
public:
    bool useSpring() const { return useSpring_; }
    void SetUseSpring(bool on) {
        useSpring_ = on;
        SettingsChanged();
    }
    JointSpring spring() const { return spring_; }
    void SetSpring(const JointSpring& s);
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on) {
        useLimits_ = on;
        SettingsChanged();
    }
    JointLimits limits() const { return limits_; }
    void SetLimits(const JointLimits& l) {
        limits_ = l;
        SettingsChanged();
    }

    /// Current angle (degrees) and angular speed about the axis (degrees per second).
    float angle() const;
    float velocity() const;

protected:
    void FillSettings(JointConstraint::Settings& s) const override;

private:
    bool useSpring_ = false;
    JointSpring spring_;
    bool useLimits_ = false;
    JointLimits limits_;
};

}  // namespace engine
