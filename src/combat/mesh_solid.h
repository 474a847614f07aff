#pragma once
#include <string>
#include <vector>

#include "engine/math/vector3.h"

namespace bw {

/// Checks and measures of a closed triangle mesh, shared by the mesh splitter's cap builders and the plane
/// cutter. Triangles wind clockwise seen from outside: (b - a) x (c - a) points out.
struct MeshSolid {
    /// Welding tolerance per coordinate, in the mesh's own units.
    static constexpr float WeldTolerance = 0.00001f;

    /// One id per position: positions within WeldTolerance of an earlier one (per coordinate) take its id.
    /// Ids are dense, numbered in order of first appearance.
    static std::vector<int> Weld(const std::vector<engine::Vector3>& positions, int* idCount = nullptr);

    /// Closed and consistently wound: after welding, and with edges split at welded vertices lying on them
    /// (T-junctions), every edge is met by exactly one edge going the other way. Triangles that weld to fewer
    /// than three corners are ignored; zero-area ones with three distinct corners take part. On failure, why
    /// says what was found.
    static bool IsWatertight(const std::vector<engine::Vector3>& positions, const std::vector<int>& triangles,
                             std::string* why = nullptr);

    /// Volume enclosed by the triangles (divergence sums in double, measured from the first vertex so a mesh
    /// far from its origin keeps its precision); positive for outward winding. The centroid goes to centroid
    /// when it is given and the volume is not zero.
    static double EnclosedVolume(const std::vector<engine::Vector3>& positions,
                                 const std::vector<int>& triangles, engine::Vector3* centroid = nullptr);
};

}  // namespace bw
