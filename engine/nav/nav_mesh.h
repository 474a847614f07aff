#pragma once
#include <memory>
#include <string_view>

#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_path.h"

namespace engine {

/// The nearest point found by SamplePosition.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.f;
    /// Area mask bit of the polygon hit.
    int mask = 0;
    bool hit = false;
};

/// A built navigation mesh with its Detour query.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) const;
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;

    struct Detour;
    explicit NavMeshData(std::unique_ptr<Detour> detour);

private:
    std::unique_ptr<Detour> detour_;
};

/// The scene's navigation mesh and its queries. Areas are bits of areaMask: bit 0 "Walkable", bit 1
/// "Not Walkable", bit 2 "Jump"; areas 0..15 can be walked on.
///
/// Path ends are mapped onto the mesh looking down from the given point: the surface straight below it
/// within kSearchDown (2.5 m; a fighter's reference point is about 1.5 m above the floor), or failing that
/// the nearest mesh point within kSearchRadius horizontally and kSearchUp above.
struct NavMesh {
    static constexpr int AllAreas = -1;
    static constexpr float kSearchDown = 2.5f;
    static constexpr float kSearchUp = 0.5f;
    static constexpr float kSearchRadius = 1.0f;

    /// Makes data the mesh the queries use (nullptr: none).
    static void SetData(std::shared_ptr<NavMeshData> data);
    static const std::shared_ptr<NavMeshData>& data();

    /// Complete or partial path: true with corners; no mesh, or an end that maps onto no polygon of the mask:
    /// false, PathInvalid, no corners.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    /// The nearest mesh point of the mask within maxDistance (a sphere) of source.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    /// -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);
};

}  // namespace engine
