#pragma once
#include <btBulletDynamicsCommon.h>

namespace engine {

/// Bullet's sequential-impulse solver with soft joint rows solved as proper projected Gauss-Seidel.
///
/// Bullet updates a joint row by d = rhs - cfm * lambda - J dv / A, which only converges while cfm < 1. The
/// implicit drives of JointConstraint reach cfm well above 1 (a damper on a heavy body, a weak spring at a
/// short step), so after Bullet has built the rows every row with cfm > 0 is rescaled by 1 / (1 + cfm): the
/// same fixed point, reached for any softness. Worlds with JointConstraints use this solver.
class JointSolver : public btSequentialImpulseConstraintSolver {
protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints,
                       const btContactSolverInfo& info) override;
};

}  // namespace engine
