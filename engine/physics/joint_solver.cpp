#include "engine/physics/joint_solver.h"

namespace engine {

void JointSolver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
    for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[i];
        if (row.m_cfm <= 0) continue;
        btScalar scale = 1 / (1 + row.m_cfm);
        row.m_jacDiagABInv *= scale;
        row.m_rhs *= scale;
        row.m_cfm *= scale;
    }
}

}  // namespace engine
