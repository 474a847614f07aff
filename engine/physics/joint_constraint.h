#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>

#include "engine/physics/joint_settings.h"

namespace engine {

/// The solver side of every joint (configurable, hinge, fixed): one Bullet constraint with
///  - per joint axis, linear rows: locked (equality), limited (active only past the limit), free;
///  - angular rows on a swing-twist split of the relative rotation: twist about the joint X axis with a
///    low/high limit, swing about Y and Z with limits (an elliptic cone when both are limited);
///  - an implicit angular drive: three soft rows along the world axes on the angle-axis error towards the
///    target, with ERP = h k / (h k + d) and cfm = D / (h (h k + d)), D the row's effective inertia. This is
///    the backward-Euler spring-damper, stable at any stiffness (Bullet's 6-DOF springs are explicit and
///    blow up at the fighter's drive values);
///  - implicit linear drives per joint axis the same way (a pure damper when the spring is 0).
///
/// Everything is in Bullet's terms: frames relative to each body's centre-of-mass frame, radians, SI units.
/// The joint frame's columns are the joint X (axis), Y (secondary axis) and Z axes. At rest (when the joint
/// is connected) both frames coincide in the world; the relative rotation g = F_A^-1 F_B is then identity.
class JointConstraint : public btTypedConstraint {
public:
    struct Limit {
        btScalar value = 0;  ///< radians (angular) or metres (linear)
        btScalar bounciness = 0;
        btScalar contactDistance = 0;
    };
    struct Drive {
        btScalar spring = 0;
        btScalar damper = 0;
        btScalar maxForce = FLT_MAX;  ///< FLT_MAX: unbounded
        bool active() const { return spring > 0 || damper > 0; }
    };
    struct Settings {
        btTransform frameA = btTransform::getIdentity();
        btTransform frameB = btTransform::getIdentity();
        std::array<ConfigurableJointMotion, 3> linearMotion{ConfigurableJointMotion::Locked,
                                                            ConfigurableJointMotion::Locked,
                                                            ConfigurableJointMotion::Locked};
        std::array<ConfigurableJointMotion, 3> angularMotion{
            ConfigurableJointMotion::Free, ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
        /// Half-extent of the offset on each limited linear axis.
        Limit linearLimit;
        Limit lowTwist, highTwist;  ///< value: lower and upper twist angle
        Limit swingY, swingZ;       ///< value: symmetric swing limit about Y and Z
        Drive angularDrive;
        std::array<Drive, 3> linearDrive;
        /// Angular target: g = F_A^-1 F_B (relative), or the world rotation of body A's frame
        /// (centre-of-mass frame) when targetInWorld.
        btQuaternion target = btQuaternion::getIdentity();
        bool targetInWorld = false;
        /// With targetInWorld and a connected body: B's centre-of-mass rotation at the rest. The world target
        /// turns with B from there, so a joint between two moving bodies holds them relative to each other.
        btQuaternion connectedStart = btQuaternion::getIdentity();
    };

    /// bodyB may be btTypedConstraint::getFixedBody() for a joint to the world.
    JointConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const Settings& settings);

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    /// Current relative rotation F_A^-1 F_B (joint space), after the last Update or solver pass.
    btQuaternion RelativeRotation() const;
    /// Twist about the joint X axis and swing about Y and Z of the current relative rotation, radians.
    btVector3 JointAngles() const;
    /// The rotation (angle-axis, world axes, radians) that would bring A to the angular drive's target.
    btVector3 DriveError() const;
    /// World anchor points on A and B.
    btVector3 AnchorA() const;
    btVector3 AnchorB() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    static constexpr int kMaxRows = 18;

private:
    friend class JointSolver;
    enum class RowKind { Equality, Inequality, Drive };
    /// Which row a row is from step to step: a drive axis, a lock, or one side of a limit. A row's warm-start
    /// impulse carries over only to the row with the same slot.
    enum Slot : uint8_t {
        kLinearDriveSlot = 0,   // + joint axis
        kAngularDriveSlot = 3,  // + world axis
        kLinearLockSlot = 6,    // + joint axis
        kLinearHighSlot = 9,    // + joint axis
        kLinearLowSlot = 12,    // + joint axis
        kTwistLockSlot = 15,
        kTwistHighSlot = 16,
        kTwistLowSlot = 17,
        kConeSlot = 18,
        kSwingLockSlot = 19,  // + swing axis - 1
        kSwingHighSlot = 21,  // + swing axis - 1
        kSwingLowSlot = 23,   // + swing axis - 1
        kSlotCount = 25,
    };
    struct Row {
        RowKind kind;
        uint8_t slot;
        btVector3 linA, angA, linB, angB;  // J for A and B; J.v is the row's velocity
        btScalar error;  // Equality: wanted change of the row coordinate; Inequality: violation (>0) or -gap
        btScalar spring, damper, maxForce, effectiveMass;  // Drive
        btScalar bounciness;
    };
    void Prepare();
    void AddLinear(RowKind kind, int slot, const btVector3& axis, btScalar error);
    void AddAngular(RowKind kind, int slot, const btVector3& axis, btScalar error);
    void AddLimitPair(bool linear, int lowSlot, int highSlot, const btVector3& axis, btScalar value,
                      btScalar low, btScalar high, const Limit& lowLimit, const Limit& highLimit);
    btScalar LinearEffectiveMass(const btVector3& axis) const;
    btScalar AngularEffectiveMass(const btVector3& axis) const;

    Settings settings_;
    std::array<Row, kMaxRows> rows_;
    int rowCount_ = 0;
    btVector3 rA_, rB_;  // anchors relative to each centre of mass, world axes
    /// Each slot's impulse at the end of the last solve; 0 for a slot that had no row.
    std::array<btScalar, kSlotCount> warmImpulse_{};
};

/// Angle-axis vector (radians) of a rotation, taking the short way round.
btVector3 RotationVector(const btQuaternion& q);

/// Splits g = swing * twist (twist about X). Returns (twist, swingY, swingZ) in radians: the twist angle in
/// -pi..pi and the swing as an angle-axis vector in the YZ plane.
btVector3 SwingTwistAngles(const btQuaternion& g, btQuaternion* swing = nullptr);

}  // namespace engine
