#pragma once
#include "engine/physics/joint.h"
#include "engine/physics/joint_settings.h"

namespace engine {

/// A joint with per-axis motion, limits and drives. Linear axes and angular limits are in the joint frame;
/// angular limits are degrees of the joint-space rotation of the connected body relative to this one (so they
/// take the sign of the target: a knee limited 0..160 and driven to 170 stops at 160).
///
/// The angular drive pulls r = qB^-1 qA towards r0 L T^-1 L^-1 (r0 the rest, L the joint frame, T
/// targetRotation): targetRotation is the inverse of the wanted change from rest in joint space. Configured
/// in world space, this body's world rotation is pulled towards (L T L^-1)^-1 S, S its rotation when
/// connected. The X and YZ drives act as one slerp drive with the X drive's spring, damper and maximum force.
class ConfigurableJoint : public Cloneable<ConfigurableJoint, Joint> {
public:
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vector3& a);

    ConfigurableJointMotion xMotion() const { return linear_[0]; }
    ConfigurableJointMotion yMotion() const { return linear_[1]; }
    ConfigurableJointMotion zMotion() const { return linear_[2]; }
    void SetXMotion(ConfigurableJointMotion m) { SetLinear(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetLinear(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetLinear(2, m); }
    ConfigurableJointMotion angularXMotion() const { return angular_[0]; }
    ConfigurableJointMotion angularYMotion() const { return angular_[1]; }
    ConfigurableJointMotion angularZMotion() const { return angular_[2]; }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetAngular(0, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetAngular(1, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetAngular(2, m); }

    /// Metres either way from the anchor on each limited linear axis.
    SoftJointLimit linearLimit() const { return linearLimit_; }
    void SetLinearLimit(const SoftJointLimit& l) {
        linearLimit_ = l;
        SettingsChanged();
    }
    SoftJointLimit lowAngularXLimit() const { return lowX_; }
    void SetLowAngularXLimit(const SoftJointLimit& l) {
        lowX_ = l;
        SettingsChanged();
    }
    SoftJointLimit highAngularXLimit() const { return highX_; }
    void SetHighAngularXLimit(const SoftJointLimit& l) {
        highX_ = l;
        SettingsChanged();
    }
    SoftJointLimit angularYLimit() const { return limitY_; }
    void SetAngularYLimit(const SoftJointLimit& l) {
        limitY_ = l;
        SettingsChanged();
    }
    SoftJointLimit angularZLimit() const { return limitZ_; }
    void SetAngularZLimit(const SoftJointLimit& l) {
        limitZ_ = l;
        SettingsChanged();
    }

    JointDrive xDrive() const { return linearDrive_[0]; }
    JointDrive yDrive() const { return linearDrive_[1]; }
    JointDrive zDrive() const { return linearDrive_[2]; }
    void SetXDrive(const JointDrive& d) {
        linearDrive_[0] = d;
        SettingsChanged();
    }
    void SetYDrive(const JointDrive& d) {
        linearDrive_[1] = d;
        SettingsChanged();
    }
    void SetZDrive(const JointDrive& d) {
        linearDrive_[2] = d;
        SettingsChanged();
    }
    JointDrive angularXDrive() const { return angularXDrive_; }
    void SetAngularXDrive(const JointDrive& d) {
        angularXDrive_ = d;
        SettingsChanged();
    }
    JointDrive angularYZDrive() const { return angularYZDrive_; }
    void SetAngularYZDrive(const JointDrive& d) {
        angularYZDrive_ = d;
        SettingsChanged();
    }

    Quaternion targetRotation() const { return targetRotation_; }
    /// Wakes both bodies when the target changes.
    void SetTargetRotation(const Quaternion& q);
    bool configuredInWorldSpace() const { return worldSpace_; }
    void SetConfiguredInWorldSpace(bool on);

    /// Current joint-space rotation of the connected body relative to this one (what the limits measure).
    Quaternion CurrentJointRotation() const;

protected:
    void FillSettings(JointConstraint::Settings& s) const override;
    Vector3 secondaryAxisOrDefault() const override { return secondaryAxis_; }
    bool targetInWorld() const override { return worldSpace_; }

private:
    void SetLinear(int i, ConfigurableJointMotion m) {
        linear_[i] = m;
        SettingsChanged();
    }
    void SetAngular(int i, ConfigurableJointMotion m) {
        angular_[i] = m;
        SettingsChanged();
    }

    Vector3 secondaryAxis_ = Vector3::up;
    ConfigurableJointMotion linear_[3] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free};
    ConfigurableJointMotion angular_[3] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                           ConfigurableJointMotion::Free};
    SoftJointLimit linearLimit_, lowX_, highX_, limitY_, limitZ_;
    JointDrive linearDrive_[3], angularXDrive_, angularYZDrive_;
    Quaternion targetRotation_;
    bool worldSpace_ = false;
};

}  // namespace engine
