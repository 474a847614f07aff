#pragma once
#include <memory>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class NavMeshData;

/// Triangles in world space with the area they belong to. Area 0 is walkable, area 1 ("Not Walkable")
/// only blocks: it carves the walkable surface where it stands but is never walked on.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  ///< three per triangle
    int area = 0;
};

/// The agent the mesh is built for and the voxel resolution, in metres and degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.f;
    float voxelSize = 0.1f;
    /// Vertical resolution; the mesh lies at most this far above the walked-on surface.
    float voxelHeight = 0.02f;
    /// Islands smaller than this (square metres) are dropped.
    float minRegionArea = 0.5f;
};

/// Builds navigation meshes with Recast from triangle soup.
struct NavMeshBuilder {
    /// A single-tile mesh, or nullptr (logged) when the sources hold no walkable surface or the build fails.
    static std::shared_ptr<NavMeshData> Build(const NavMeshBuildSettings& settings,
                                              const std::vector<NavMeshBuildSource>& sources);
    /// A box (centre, size, rotation about Y in degrees) as a source, for authored maps and tests.
    static NavMeshBuildSource Box(const Vector3& center, const Vector3& size, int area = 0,
                                  float yawDegrees = 0.f);
    /// The static map geometry: enabled, solid colliders on the layers of layerMask that belong to no dynamic
    /// body. Boxes and triangle meshes come as they are, spheres, capsules and hulls as their bounds.
    /// Colliders on the layers of notWalkableMask get area 1: they carve the walkable surface but are never
    /// walked on.
    static std::vector<NavMeshBuildSource> CollectSources(int layerMask, int notWalkableMask = 0);
};

}  // namespace engine
