#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "src/combat/blade_triangle.h"

namespace bw {

/// Where blade triangles cut a mesh: every crossing segment's end points, in world space. Shaped for a
/// worker (reads only its inputs, appends only to its output), but it runs on the caller's thread.
struct BladeDrawPointsJob {
    /// Blade triangles in the mesh's own space.
    std::span<const BladeTriangle> _bladeTriangles;
    std::span<const int32_t> _tris;
    std::span<const engine::Vector3> _vertices;
    engine::Matrix4x4 _localToWorldMatrix = engine::Matrix4x4::identity;
    std::vector<engine::Vector3>* _drawWorldPoints = nullptr;

    BladeDrawPointsJob(std::span<const BladeTriangle> bladeTriangles, std::span<const int32_t> tris,
                       std::span<const engine::Vector3> vertices,
                       std::vector<engine::Vector3>& drawWorldPoints,
                       const engine::Matrix4x4& localToWorldMatrix)
        : _bladeTriangles(bladeTriangles),
          _tris(tris),
          _vertices(vertices),
          _localToWorldMatrix(localToWorldMatrix),
          _drawWorldPoints(&drawWorldPoints) {}

    /// Indices outside the vertices are skipped.
    void Execute();
};

}  // namespace bw
