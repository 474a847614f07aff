#pragma once
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class JointConstraint;

/// Bullet's sequential-impulse solver, with the rows of our JointConstraints built and warm-started here.
///
/// - Soft rows as proper projected Gauss-Seidel: Bullet updates a joint row by d = rhs - cfm * lambda - J dv
/// / A,
///   which only converges while cfm < 1. The implicit drives of JointConstraint reach cfm well above 1 (a
///   damper on a heavy body, a weak spring at a short step), so every row with cfm > 0 is rescaled by 1 / (1
///   + cfm): the same fixed point, reached for any softness.
/// - One pass: a JointConstraint's rows go straight into the solver's rows (Bullet's own path has the
///   constraint write them through getInfo2 and then derives the same products again).
/// - Warm starting: each row starts from warmStartFactor times the impulse its slot (drive axis, lock, limit
///   side) ended the last step with, as Bullet does for contacts. Without it every joint row starts at zero
///   each step, and a drive that carries a heavy chain (the fighter's hip) needs many iterations to converge.
///   A row whose slot had no row last step starts at zero, so a drive switched off leaves nothing behind.
///
/// Worlds with JointConstraints use this solver.
class JointSolver : public btSequentialImpulseConstraintSolver {
public:
    /// Share of the last step's impulse each joint row starts with; 0 starts every row at zero.
    btScalar warmStartFactor = btScalar(0.85);

protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints,
                       const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    void FillRows(JointConstraint& constraint, btSolverConstraint* rows, int solverBodyA, int solverBodyB,
                  const btContactSolverInfo& info);

    /// The JointConstraints of the solve under way and where their rows are in the row pool.
    struct RowSpan {
        JointConstraint* constraint;
        int first;
    };
    std::vector<RowSpan> spans_;
};

}  // namespace engine
