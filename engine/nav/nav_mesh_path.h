#pragma once
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

/// The result of NavMesh::CalculatePath: the corners from the start to the end (or, for a partial path,
/// to the reachable point nearest the end), both on the navigation mesh.
class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() { corners.clear(); }
};

}  // namespace engine
