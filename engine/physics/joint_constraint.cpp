/*
 * Turns a joint's settings and the two bodies' current poses into constraint rows for the Bullet
 * solver. getInfo1 runs Prepare, which measures the anchor offset, twist and swing and stores rows
 * with their errors. getInfo2 then converts those stored rows into velocity targets, softness and
 * impulse bounds without measuring again, so it relies on getInfo1 having run for the same poses.
 * The signs follow one rule: J.v is the rate at which a row's coordinate grows, and a positive
 * error asks it to grow. The public queries read the poses directly and do not depend on the rows.
 */
#include "engine/physics/joint_constraint.h"

#include <cmath>

namespace engine {

namespace {

// A length or inverse mass at or below this counts as zero, so nothing is divided by it.
constexpr btScalar kTiny = btScalar(1e-9);
// Swing limits narrower than this are held per axis (an ellipse of zero radius has no normal).
constexpr btScalar kMinConeLimit = btScalar(1e-3);

// One correction is enough because the caller passes twice an atan2 result, which lies within -2
// pi..2 pi. The result lies in (-pi, pi]: 350 degrees becomes -10, and -pi becomes pi.
btScalar WrapPi(btScalar a) {
    if (a > SIMD_PI) a -= SIMD_2_PI;
    if (a <= -SIMD_PI) a += SIMD_2_PI;
    return a;
}

}  // namespace

btVector3 RotationVector(const btQuaternion& qIn) {
    // q and -q are the same rotation; a non-negative w selects the one that turns by at most pi. A
    // turn of 270 degrees about X has w = -0.707 and x = 0.707, and after the flip it reads as -90
    // degrees.
    btQuaternion q = qIn.getW() < 0 ? -qIn : qIn;
    btVector3 v(q.getX(), q.getY(), q.getZ());
    btScalar s = v.length();
    // For a tiny turn the vector part is half the angle times the axis, so doubling it gives the
    // result without dividing by s.
    if (s < kTiny) return v * 2;
    btScalar angle = 2 * std::atan2(s, q.getW());
    return v * (angle / s);
}

btVector3 SwingTwistAngles(const btQuaternion& g, btQuaternion* swingOut) {
    // The length of the part of g that turns about X. It vanishes when the swing is a half turn,
    // where twist has no defined value; the twist then stays 0 and all of g counts as swing.
    btScalar n = std::sqrt(g.getX() * g.getX() + g.getW() * g.getW());
    btScalar twist = 0;
    btQuaternion swing = g;
    if (n > kTiny) {
        twist = WrapPi(2 * std::atan2(g.getX(), g.getW()));
        btQuaternion t(g.getX() / n, 0, 0, g.getW() / n);
        // Undoing the twist on the right leaves a swing with no X component, which is why only Y
        // and Z of its vector are returned.
        swing = g * t.inverse();
    }
    if (swingOut) *swingOut = swing;
    btVector3 s = RotationVector(swing);
    return btVector3(twist, s.getY(), s.getZ());
}

// The type passed to the base is Bullet's end-of-list value, so this constraint does not pose as a
// built-in kind. The settings are copied; later changes have to go through settings().
JointConstraint::JointConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const Settings& settings)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, bodyA, bodyB), settings_(settings) {}

btQuaternion JointConstraint::RelativeRotation() const {
    btQuaternion fa = m_rbA.getCenterOfMassTransform().getRotation() * settings_.frameA.getRotation();
    btQuaternion fb = m_rbB.getCenterOfMassTransform().getRotation() * settings_.frameB.getRotation();
    return (fa.inverse() * fb).normalized();
}

btVector3 JointConstraint::JointAngles() const {
    return SwingTwistAngles(RelativeRotation());
}

btVector3 JointConstraint::DriveError() const {
    const Settings& s = settings_;
    const btQuaternion ra = m_rbA.getCenterOfMassTransform().getRotation();
    const btQuaternion rb = m_rbB.getCenterOfMassTransform().getRotation();
    // Both forms are A's wanted rotation times the inverse of its present one. In world mode rb *
    // connectedStart^-1 is B's turn since the rest, so if B has turned 30 degrees about Y the
    // target turns with it. Otherwise A's wanted frame solves F_A^-1 F_B = target, giving F_B *
    // target^-1. Prepare uses the same formulas for the drive rows, so the two must change
    // together.
    const btQuaternion delta = s.targetInWorld ? rb * s.connectedStart.inverse() * s.target * ra.inverse()
                                               : (rb * s.frameB.getRotation()) * s.target.inverse() *
                                                     (ra * s.frameA.getRotation()).inverse();
    return RotationVector(delta.normalized());
}

btVector3 JointConstraint::AnchorA() const {
    return m_rbA.getCenterOfMassTransform() * settings_.frameA.getOrigin();
}
btVector3 JointConstraint::AnchorB() const {
    return m_rbB.getCenterOfMassTransform() * settings_.frameB.getOrigin();
}

btScalar JointConstraint::LinearEffectiveMass(const btVector3& n) const {
    // Frozen axes (linear and angular factors) as the solver applies them, so the row's softness matches.
    btVector3 ca = rA_.cross(n), cb = rB_.cross(n);
    // Sums how far a unit impulse along n moves the two anchors, directly and through their lever
    // arms; n must have unit length and rA_ and rB_ must be current. Two free 2 kg bodies with
    // zero arms give k = 0.5 + 0.5 and a mass of 1.
    btScalar k = m_rbA.getInvMass() * n.dot(m_rbA.getLinearFactor() * n) +
                 m_rbB.getInvMass() * n.dot(m_rbB.getLinearFactor() * n) +
                 ca.dot((m_rbA.getInvInertiaTensorWorld() * ca) * m_rbA.getAngularFactor()) +
                 cb.dot((m_rbB.getInvInertiaTensorWorld() * cb) * m_rbB.getAngularFactor());
    // Zero means that neither body can move along this row; Prepare then leaves the drive row out.
    return k > kTiny ? 1 / k : 0;
}

btScalar JointConstraint::AngularEffectiveMass(const btVector3& w) const {
    btScalar k = w.dot((m_rbA.getInvInertiaTensorWorld() * w) * m_rbA.getAngularFactor()) +
                 w.dot((m_rbB.getInvInertiaTensorWorld() * w) * m_rbB.getAngularFactor());
    return k > kTiny ? 1 / k : 0;
}

void JointConstraint::AddLinear(RowKind kind, int slot, const btVector3& n, btScalar error) {
    // The fullest joint has 3 linear drives, 3 angular drives, 6 linear limit sides, 2 twist sides
    // and 4 swing sides, which is exactly kMaxRows. Code that edits rows_[rowCount_ - 1] after an
    // add relies on that row having been stored, so new row kinds need a larger kMaxRows.
    if (rowCount_ >= kMaxRows) return;
    Row& r = rows_[rowCount_++];
    // Clears spring, damper and bounciness values left in this entry by an earlier step.
    r = Row{};
    r.kind = kind;
    r.slot = uint8_t(slot);
    // With these signs J.v is the speed of anchor B relative to anchor A along n, including the
    // speed each body's spin gives its anchor.
    r.linA = -n;
    r.angA = -rA_.cross(n);
    r.linB = n;
    r.angB = rB_.cross(n);
    r.error = error;
}

void JointConstraint::AddAngular(RowKind kind, int slot, const btVector3& w, btScalar error) {
    if (rowCount_ >= kMaxRows) return;
    Row& r = rows_[rowCount_++];
    r = Row{};
    r.kind = kind;
    r.slot = uint8_t(slot);
    r.linA = btVector3(0, 0, 0);
    r.angA = -w;
    r.linB = btVector3(0, 0, 0);
    r.angB = w;
    r.error = error;
}

// Rows that keep `value` (moving at the row velocity along axis) inside low..high; each side is active only
// past its limit, or within its contact distance of it.
void JointConstraint::AddLimitPair(bool linear, int lowSlot, int highSlot, const btVector3& axis,
                                   btScalar value, btScalar low, btScalar high, const Limit& lowLimit,
                                   const Limit& highLimit) {
    auto add = [&](int slot, const btVector3& a, btScalar err, btScalar bounciness) {
        if (linear)
            AddLinear(RowKind::Inequality, slot, a, err);
        else
            AddAngular(RowKind::Inequality, slot, a, err);
        rows_[rowCount_ - 1].bounciness = bounciness;
    };
    // The high side uses the reversed axis so that a positive impulse lowers the value. With
    // limits of -0.5..0.5, a contact distance of 0.1 and a value of 0.45, only the high row is
    // added, with error -0.05. Both sides can be active at once when the contact distances
    // overlap.
    if (value > high - highLimit.contactDistance) add(highSlot, -axis, value - high, highLimit.bounciness);
    if (value < low + lowLimit.contactDistance) add(lowSlot, axis, low - value, lowLimit.bounciness);
}

void JointConstraint::Prepare() {
    rowCount_ = 0;
    const Settings& s = settings_;
    const btTransform& ta = m_rbA.getCenterOfMassTransform();
    const btTransform& tb = m_rbB.getCenterOfMassTransform();
    btTransform fa = ta * s.frameA;
    btTransform fb = tb * s.frameB;
    // The arms must be set before any linear row or linear effective mass is computed, since both
    // read them.
    rA_ = fa.getOrigin() - ta.getOrigin();
    rB_ = fb.getOrigin() - tb.getOrigin();
    const btMatrix3x3& basisA = fa.getBasis();
    btVector3 axes[3] = {basisA.getColumn(0), basisA.getColumn(1), basisA.getColumn(2)};

    btVector3 d = fb.getOrigin() - fa.getOrigin();
    btQuaternion qa = fa.getRotation();
    btQuaternion qb = fb.getRotation();

    // Drives first: the solver visits rows in order each iteration, so the hard rows (locks, limits) that
    // come after them have the last word and a drive pulling past a limit cannot push through it.
    for (int i = 0; i < 3; ++i) {
        const Drive& drive = s.linearDrive[i];
        // A locked axis gets an equality row below, so a drive on it would have nothing to move.
        if (s.linearMotion[i] == ConfigurableJointMotion::Locked || !drive.active()) continue;
        btScalar mass = LinearEffectiveMass(axes[i]);
        if (mass <= 0) continue;
        // The linear drive pulls the anchor offset back to zero: with B 0.2 m along the axis, the
        // error is -0.2.
        AddLinear(RowKind::Drive, kLinearDriveSlot + i, axes[i], -d.dot(axes[i]));
        Row& r = rows_[rowCount_ - 1];
        r.spring = drive.spring;
        r.damper = drive.damper;
        r.maxForce = drive.maxForce;
        r.effectiveMass = mass;
    }
    if (s.angularDrive.active()) {
        // The world rotation that would bring A to its target, as a rotation vector.
        btQuaternion delta = s.targetInWorld ? tb.getRotation() * s.connectedStart.inverse() * s.target *
                                                   ta.getRotation().inverse()
                                             : qb * s.target.inverse() * qa.inverse();
        btVector3 error = RotationVector(delta.normalized());
        static const btVector3 world[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
        for (int i = 0; i < 3; ++i) {
            btScalar inertia = AngularEffectiveMass(world[i]);
            if (inertia <= 0) continue;
            // Row velocity (wB - wA).(-e_i) = (wA - wB).e_i; A turns by error along e_i.
            AddAngular(RowKind::Drive, kAngularDriveSlot + i, -world[i], error[i]);
            Row& r = rows_[rowCount_ - 1];
            r.spring = s.angularDrive.spring;
            r.damper = s.angularDrive.damper;
            r.maxForce = s.angularDrive.maxForce;
            r.effectiveMass = inertia;
        }
    }

    for (int i = 0; i < 3; ++i) {
        btScalar c = d.dot(axes[i]);
        switch (s.linearMotion[i]) {
            case ConfigurableJointMotion::Locked:
                AddLinear(RowKind::Equality, kLinearLockSlot + i, axes[i], -c);
                break;
            case ConfigurableJointMotion::Limited:
                AddLimitPair(true, kLinearLowSlot + i, kLinearHighSlot + i, axes[i], c, -s.linearLimit.value,
                             s.linearLimit.value, s.linearLimit, s.linearLimit);
                break;
            case ConfigurableJointMotion::Free:
                break;
        }
    }

    btQuaternion g = (qa.inverse() * qb).normalized();
    btVector3 angles = SwingTwistAngles(g);
    btScalar twist = angles.getX();
    // The swing carries the X axis from A's frame to B's, and the twist leaves it there, so twist
    // rows act about B's X. The swing rows use A's axes, in which the swing vector is measured.
    btVector3 twistAxis = fb.getBasis().getColumn(0);

    switch (s.angularMotion[0]) {
        case ConfigurableJointMotion::Locked:
            AddAngular(RowKind::Equality, kTwistLockSlot, twistAxis, -twist);
            break;
        case ConfigurableJointMotion::Limited:
            AddLimitPair(false, kTwistLowSlot, kTwistHighSlot, twistAxis, twist, s.lowTwist.value,
                         s.highTwist.value, s.lowTwist, s.highTwist);
            break;
        case ConfigurableJointMotion::Free:
            break;
    }

    bool cone = s.angularMotion[1] == ConfigurableJointMotion::Limited &&
                s.angularMotion[2] == ConfigurableJointMotion::Limited && s.swingY.value > kMinConeLimit &&
                s.swingZ.value > kMinConeLimit;
    if (cone) {
        btScalar sy = angles.getY(), sz = angles.getZ();
        btScalar len = std::sqrt(sy * sy + sz * sz);
        // With no swing there is no direction to push against, and the divisions below would fail.
        if (len > kTiny) {
            btScalar dy = sy / len, dz = sz / len;
            btScalar ey = dy / s.swingY.value, ez = dz / s.swingZ.value;
            // Distance from the centre to the ellipse along the swing direction. With limits of
            // 0.6 and 0.3, a swing of (0.4, 0.3) has length 0.5 and direction (0.8, 0.6); the
            // radius is about 0.416 and the error about 0.084.
            btScalar radius = 1 / std::sqrt(ey * ey + ez * ez);
            // The limit that faces the swing direction more supplies its contact distance and bounciness.
            const Limit& lim = std::fabs(dy) >= std::fabs(dz) ? s.swingY : s.swingZ;
            if (len > radius - lim.contactDistance) {
                btVector3 axis = axes[1] * dy + axes[2] * dz;
                AddAngular(RowKind::Inequality, kConeSlot, -axis, len - radius);
                rows_[rowCount_ - 1].bounciness = lim.bounciness;
            }
        }
    } else {
        // Starts at 1 because angles[0] is the twist; the slots count swing axes from 0, hence i -
        // 1.
        for (int i = 1; i < 3; ++i) {
            const Limit& lim = i == 1 ? s.swingY : s.swingZ;
            btScalar a = angles[i];
            switch (s.angularMotion[i]) {
                case ConfigurableJointMotion::Locked:
                    AddAngular(RowKind::Equality, kSwingLockSlot + i - 1, axes[i], -a);
                    break;
                case ConfigurableJointMotion::Limited:
                    AddLimitPair(false, kSwingLowSlot + i - 1, kSwingHighSlot + i - 1, axes[i], a, -lim.value,
                                 lim.value, lim, lim);
                    break;
                case ConfigurableJointMotion::Free:
                    break;
            }
        }
    }
}

void JointConstraint::getInfo1(btConstraintInfo1* info) {
    // The rows have to exist before their count can be reported, and getInfo2 fills exactly this
    // many.
    Prepare();
    info->m_numConstraintRows = rowCount_;
    info->nub = 0;
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    const btScalar fps = info->fps;
    const btScalar h = 1 / fps;
    const int skip = info->rowskip;
    const btVector3& va = m_rbA.getLinearVelocity();
    const btVector3& wa = m_rbA.getAngularVelocity();
    const btVector3& vb = m_rbB.getLinearVelocity();
    const btVector3& wb = m_rbB.getAngularVelocity();
    for (int j = 0; j < rowCount_; ++j) {
        const Row& r = rows_[j];
        // Entries for row j start at j * skip in every output array, scalars included.
        const int o = j * skip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[o + k] = r.linA[k];
            info->m_J1angularAxis[o + k] = r.angA[k];
            if (info->m_J2linearAxis) info->m_J2linearAxis[o + k] = r.linB[k];
            if (info->m_J2angularAxis) info->m_J2angularAxis[o + k] = r.angB[k];
        }
        switch (r.kind) {
            case RowKind::Equality:
                // Asks for the speed that removes the erp share of the error in one step: erp 0.2
                // at 60 steps per second with 0.01 m of error gives 0.12 m/s.
                info->m_constraintError[o] = info->erp * fps * r.error;
                info->cfm[o] = 0;
                info->m_lowerLimit[o] = -SIMD_INFINITY;
                info->m_upperLimit[o] = SIMD_INFINITY;
                break;
            case RowKind::Inequality: {
                // Inside the limit the error is minus the gap, and the full gap may close in this
                // step: 0.05 at 60 steps per second allows an approach speed of 3. Past the limit
                // only the erp share is corrected.
                btScalar target = r.error > 0 ? info->erp * fps * r.error : fps * r.error;
                if (r.error > 0 && r.bounciness > 0) {
                    btScalar rowVelocity = r.linA.dot(va) + r.angA.dot(wa) + r.linB.dot(vb) + r.angB.dot(wb);
                    // rowVelocity is negative while the joint moves further out, so -2 with
                    // bounciness 0.5 asks for a rebound of 1. When it already moves back the
                    // product is negative and the max ignores it.
                    target = btMax(target, -rowVelocity * r.bounciness);
                }
                info->m_constraintError[o] = target;
                info->cfm[o] = 0;
                // A limit may push the joint back inside but never pull it towards the limit.
                info->m_lowerLimit[o] = 0;
                info->m_upperLimit[o] = SIMD_INFINITY;
                break;
            }
            case RowKind::Drive: {
                // Drive rows come only from active drives, so spring and damper are not both zero
                // here. With spring 100, damper 10 and h = 0.02, soft is 12, and an error of 0.1
                // gives a target speed of about 0.83. A zero spring gives a target of 0, which is
                // pure braking.
                btScalar soft = h * r.spring + r.damper;
                // ERP * error / h with ERP = h k / (h k + d).
                info->m_constraintError[o] = r.spring * r.error / soft;
                info->cfm[o] = r.effectiveMass / (h * soft);
                // The solver bounds impulses, so a force is multiplied by the step: 500 N over
                // 0.02 s is 10 N s. FLT_MAX is tested first because scaling it would turn
                // "unbounded" into a finite number.
                btScalar bound = r.maxForce >= FLT_MAX ? SIMD_INFINITY : r.maxForce * h;
                info->m_lowerLimit[o] = -bound;
                info->m_upperLimit[o] = bound;
                break;
            }
        }
    }
}

}  // namespace engine
