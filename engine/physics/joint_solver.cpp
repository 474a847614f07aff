/*
 * Turns joint constraints into Bullet solver rows and starts them from the impulses of the last
 * step. For each solve, convertJoints counts the rows, sizes the pool once and fills it: FillRows
 * writes the rows of a JointConstraint, Bullet's convertJoint the others, and both kinds pass
 * through RescaleSoftRow. Bullet then iterates, and solveGroupCacheFriendlyFinish copies the final
 * impulses back into warmImpulse_. spans_ links the two ends, so it is valid only from
 * convertJoints to the finish that follows.
 */
#include "engine/physics/joint_solver.h"

#include <cstring>

#include "engine/physics/joint_constraint.h"

namespace engine {

namespace {

// JointConstraint is the only constraint of ours with this type; Bullet's own constraints never use it.
bool IsJointConstraint(const btTypedConstraint* c) {
    return c->getConstraintType() == MAX_CONSTRAINT_TYPE;
}

// Scaling all three by one factor keeps the impulse at which the row's update becomes zero. A cfm
// of 3 gives a scale of 0.25 and a new cfm of 0.75; cfm / (1 + cfm) stays below 1. Hard rows are
// left alone.
void RescaleSoftRow(btSolverConstraint& row) {
    if (row.m_cfm <= 0) return;
    const btScalar scale = 1 / (1 + row.m_cfm);
    row.m_jacDiagABInv *= scale;
    row.m_rhs *= scale;
    row.m_cfm *= scale;
}

}  // namespace

// Two passes, because the pool must have its full size before pointers into it are taken; growing
// it later could move the rows.
void JointSolver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info) {
    spans_.clear();
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    int totalRows = 0;
    for (int i = 0; i < numConstraints; ++i) {
        btTypedConstraint* c = constraints[i];
        c->buildJacobian();
        c->internalSetAppliedImpulse(0);
        // Bullet's finish adds the row impulses to this feedback, so it has to start each step at
        // zero.
        if (btJointFeedback* fb = c->getJointFeedback()) {
            fb->m_appliedForceBodyA.setZero();
            fb->m_appliedTorqueBodyA.setZero();
            fb->m_appliedForceBodyB.setZero();
            fb->m_appliedTorqueBodyB.setZero();
        }
        btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
        if (c->isEnabled()) {
            c->getInfo1(&info1);  // a JointConstraint prepares its rows here
        } else {
            info1.m_numConstraintRows = 0;
            info1.nub = 0;
        }
        totalRows += info1.m_numConstraintRows;
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);

    int row = 0;
    for (int i = 0; i < numConstraints; ++i) {
        const btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
        const int count = info1.m_numConstraintRows;
        btTypedConstraint* c = constraints[i];
        if (count == 0) {
            // A joint with no row this step (every axis free, its drive off) carries nothing into the next.
            if (IsJointConstraint(c)) static_cast<JointConstraint*>(c)->warmImpulse_.fill(0);
            continue;
        }
        btSolverConstraint* rows = &m_tmpSolverNonContactConstraintPool[row];
        const int a = getOrInitSolverBody(c->getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(c->getRigidBodyB(), info.m_timeStep);
        if (IsJointConstraint(c)) {
            auto* joint = static_cast<JointConstraint*>(c);
            FillRows(*joint, rows, a, b, info);
            spans_.push_back({joint, row});
        } else {
            convertJoint(rows, c, info1, a, b, info);
            for (int j = 0; j < count; ++j) RescaleSoftRow(rows[j]);
        }
        row += count;
    }
}

// The rows as Bullet's convertJoint would finish them from JointConstraint::getInfo2, the same arithmetic in
// the same order, then rescaled and warm-started.
void JointSolver::FillRows(JointConstraint& c, btSolverConstraint* rows, int solverBodyA, int solverBodyB,
                           const btContactSolverInfo& info) {
    using RowKind = JointConstraint::RowKind;
    btSolverBody& bodyA = m_tmpSolverBodyPool[solverBodyA];
    btSolverBody& bodyB = m_tmpSolverBodyPool[solverBodyB];
    const btRigidBody& rbA = c.getRigidBodyA();
    const btRigidBody& rbB = c.getRigidBodyB();
    const int iterations =
        c.getOverrideNumSolverIterations() > 0 ? c.getOverrideNumSolverIterations() : info.m_numIterations;
    if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;

    const btScalar fps = 1 / info.m_timeStep;
    const btScalar h = 1 / fps;
    const btScalar erp = info.m_erp;
    const btScalar breaking = c.getBreakingImpulseThreshold();
    const btMatrix3x3& invIA = rbA.getInvInertiaTensorWorld();
    const btMatrix3x3& invIB = rbB.getInvInertiaTensorWorld();
    const btVector3& va = rbA.getLinearVelocity();
    const btVector3& wa = rbA.getAngularVelocity();
    const btVector3& vb = rbB.getLinearVelocity();
    const btVector3& wb = rbB.getAngularVelocity();
    const btVector3 zero(0, 0, 0);
    // The external impulses are the velocity that gravity and applied forces add this step;
    // counting them lets a row cancel that motion now, not one step late.
    const btVector3 pushA = bodyA.m_originalBody ? va + bodyA.m_externalForceImpulse : va + zero;
    const btVector3 turnA = bodyA.m_originalBody ? wa + bodyA.m_externalTorqueImpulse : wa + zero;
    const btVector3 pushB = bodyB.m_originalBody ? vb + bodyB.m_externalForceImpulse : vb + zero;
    const btVector3 turnB = bodyB.m_originalBody ? wb + bodyB.m_externalTorqueImpulse : wb + zero;
    const btScalar warm = warmStartFactor;

    for (int j = 0; j < c.rowCount_; ++j) {
        const JointConstraint::Row& r = c.rows_[j];
        btSolverConstraint& s = rows[j];
        // The pool was resized without initialising, so a field not set below, such as
        // m_appliedImpulse without warm starting, would hold leftovers.
        std::memset(static_cast<void*>(&s), 0, sizeof(btSolverConstraint));
        s.m_solverBodyIdA = solverBodyA;
        s.m_solverBodyIdB = solverBodyB;
        s.m_overrideNumSolverIterations = iterations;
        s.m_originalContactPoint = &c;
        s.m_contactNormal1 = r.linA;
        s.m_relpos1CrossNormal = r.angA;
        s.m_contactNormal2 = r.linB;
        s.m_relpos2CrossNormal = r.angB;

        btScalar error = 0;
        switch (r.kind) {
            case RowKind::Equality:
                // The velocity that removes the share erp of the error in one step: erp 0.2, 50
                // steps per second and an error of 0.01 give 0.1.
                error = erp * fps * r.error;
                s.m_cfm = 0;
                s.m_lowerLimit = -SIMD_INFINITY;
                s.m_upperLimit = SIMD_INFINITY;
                break;
            case RowKind::Inequality: {
                // A positive error is a limit already passed, corrected by the share erp. A
                // negative one is the gap left: at 50 steps per second, -0.01 allows an approach
                // at 0.5, which just closes the gap in one step.
                error = r.error > 0 ? erp * fps * r.error : fps * r.error;
                if (r.error > 0 && r.bounciness > 0) {
                    // Negative while moving into the limit: -2 with bounciness 0.5 asks for 1 back
                    // out, unless the correction is larger.
                    btScalar rowVelocity = r.linA.dot(va) + r.angA.dot(wa) + r.linB.dot(vb) + r.angB.dot(wb);
                    error = btMax(error, -rowVelocity * r.bounciness);
                }
                s.m_cfm = 0;
                s.m_lowerLimit = 0;
                s.m_upperLimit = SIMD_INFINITY;
                break;
            }
            case RowKind::Drive: {
                // Spring or damper must be above zero, as soft is a divisor below. With h 0.02,
                // spring 100 and damper 10, soft is 12: an error of 0.1 asks for a velocity of
                // 0.83, and an effective mass of 2 gives a cfm of 2 / 0.24 = 8.3.
                btScalar soft = h * r.spring + r.damper;
                // ERP * error / h with ERP = h k / (h k + d).
                error = r.spring * r.error / soft;
                s.m_cfm = r.effectiveMass / (h * soft);
                btScalar bound = r.maxForce >= FLT_MAX ? SIMD_INFINITY : r.maxForce * h;
                s.m_lowerLimit = -bound;
                s.m_upperLimit = bound;
                break;
            }
        }
        // An overloaded row can still reach the threshold exactly, which is enough for Bullet's
        // finish to disable the joint.
        if (s.m_upperLimit >= breaking) s.m_upperLimit = breaking;
        if (s.m_lowerLimit <= -breaking) s.m_lowerLimit = -breaking;

        const btVector3 iMJaA = invIA * s.m_relpos1CrossNormal;
        const btVector3 iMJaB = invIB * s.m_relpos2CrossNormal;
        s.m_angularComponentA = iMJaA * rbA.getAngularFactor();
        s.m_angularComponentB = iMJaB * rbB.getAngularFactor();
        // The inverse mass felt along the row. Between two immovable bodies it is zero, and the
        // row then does nothing instead of dividing by zero.
        btScalar sum = (s.m_contactNormal1 * rbA.getInvMass()).dot(s.m_contactNormal1);
        sum += iMJaA.dot(s.m_relpos1CrossNormal);
        sum += (s.m_contactNormal2 * rbB.getInvMass()).dot(s.m_contactNormal2);
        sum += iMJaB.dot(s.m_relpos2CrossNormal);
        s.m_jacDiagABInv = btFabs(sum) > SIMD_EPSILON ? btScalar(1) / sum : btScalar(0);

        const btScalar relativeVelocity = s.m_contactNormal1.dot(pushA) + s.m_relpos1CrossNormal.dot(turnA) +
                                          (s.m_contactNormal2.dot(pushB) + s.m_relpos2CrossNormal.dot(turnB));
        const btScalar velocityError = btScalar(0) - relativeVelocity * info.m_damping;
        s.m_rhs = error * s.m_jacDiagABInv + velocityError * s.m_jacDiagABInv;
        RescaleSoftRow(s);

        if (warm > 0) {
            // This step's limits may be tighter than the ones the impulse was found under.
            const btScalar impulse =
                btMin(btMax(warm * c.warmImpulse_[r.slot], s.m_lowerLimit), s.m_upperLimit);
            if (impulse != 0) {
                s.m_appliedImpulse = impulse;
                // The iterations measure motion from the bodies' velocity deltas, so these must
                // already contain the starting impulse. Later rows' m_rhs is not affected: it uses
                // velocities read before the loop.
                bodyA.internalApplyImpulse(s.m_contactNormal1 * bodyA.internalGetInvMass(),
                                           s.m_angularComponentA, impulse);
                bodyB.internalApplyImpulse(s.m_contactNormal2 * bodyB.internalGetInvMass(),
                                           s.m_angularComponentB, impulse);
            }
        }
    }
}

// The impulses must be read before the base class runs, since that empties the row pool. The fill
// leaves zero in each slot that had no row this step.
btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    for (const RowSpan& span : spans_) {
        JointConstraint& c = *span.constraint;
        c.warmImpulse_.fill(0);
        for (int j = 0; j < c.rowCount_; ++j)
            c.warmImpulse_[c.rows_[j].slot] =
                m_tmpSolverNonContactConstraintPool[span.first + j].m_appliedImpulse;
    }
    spans_.clear();
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

}  // namespace engine
