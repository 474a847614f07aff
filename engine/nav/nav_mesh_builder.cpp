/*
 * Turns collision geometry into a navigation mesh that Detour can query. CollectSources and Box
 * produce world-space triangles tagged with an area. Build joins them into one triangle list, runs
 * the Recast stages from voxels to polygons, and packs the result as a single Detour tile. Each
 * stage reads what the one before it produced, so their order is fixed. A failed stage logs its
 * name and ends the build with nullptr.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/quaternion.h"
#include "engine/nav/detour_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

constexpr int kNotWalkableArea = 1;
// Detour's own limit is 6 vertices per polygon, so this can't be raised on its own.
constexpr int kMaxVertsPerPoly = 6;

// Owns the intermediate Recast objects, so that each early return in Build releases them through
// Recast's matching free functions.
struct RecastBuild {
    // false turns off Recast's own logging and timers; failures are reported through Fail.
    rcContext ctx{false};
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Returns the null result, so a caller can log and leave in one statement.
std::shared_ptr<NavMeshData> Fail(const std::string& what) {
    Log::Error("NavMesh build failed: " + what);
    return nullptr;
}

}  // namespace

NavMeshBuildSource NavMeshBuilder::Box(const Vector3& center, const Vector3& size, int area,
                                       float yawDegrees) {
    NavMeshBuildSource s;
    s.area = area;
    Quaternion yaw = Quaternion::AngleAxis(yawDegrees, Vector3::up);
    Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101)
        // is +x, -y, +z. The face table depends on this numbering.
        Vector3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        s.vertices.push_back(center + yaw * corner);
    }
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2},
                                    {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        // Splits each quad along the diagonal from its first corner: {2, 6, 7, 3} becomes
        // triangles 2, 6, 7 and 2, 7, 3.
        s.indices.insert(s.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
    return s;
}

std::vector<NavMeshBuildSource> NavMeshBuilder::CollectSources(int layerMask, int notWalkableMask) {
    Physics::SyncTransforms();
    std::vector<NavMeshBuildSource> out;
    for (Collider* c : FindObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        const int layerBit = 1 << c->gameObject()->layer();
        if (!(layerMask & layerBit)) continue;
        // Colliders without a body and those on kinematic bodies stay in; a non-kinematic body can
        // be pushed away, so its shape is left out.
        if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic()) continue;
        NavMeshBuildSource src;
        // notWalkableMask only changes the area. A layer must also be in layerMask, or its
        // colliders have already been skipped above.
        src.area = (notWalkableMask & layerBit) ? kNotWalkableArea : 0;
        const Transform* t = c->transform();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            // Same corner numbering as in Box, but each corner goes through the transform, so the
            // object's full rotation and scale are kept rather than a yaw alone.
            const Vector3 h = box->size() * 0.5f;
            for (int i = 0; i < 8; ++i)
                src.vertices.push_back(
                    t->TransformPoint(box->center() + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                                              (i & 4) ? h.z : -h.z)));
            static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2},
                                            {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
            for (const auto& f : faces)
                src.indices.insert(src.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c);
                   mesh && mesh->sharedMesh() && !mesh->convex()) {
            for (const Vector3& v : mesh->sharedMesh()->vertices)
                src.vertices.push_back(t->TransformPoint(v));
            // The indices can be copied as they are because the vertices were added in the mesh's
            // own order.
            src.indices = mesh->sharedMesh()->triangles;
        } else {
            // Convex meshes and mesh colliders without a mesh also end up here. Zero extents mean
            // there is nothing to voxelise.
            const Bounds b = c->bounds();
            if (b.extents == Vector3::zero) continue;
            // Box returns a whole new source, so the area chosen above has to be passed along.
            src = Box(b.center, b.size(), src.area);
        }
        out.push_back(std::move(src));
    }
    return out;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshBuildSettings& settings,
                                                   const std::vector<NavMeshBuildSource>& sources) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<int> triSourceArea;
    for (const auto& src : sources) {
        // Source indices count from 0 within each source, so they are shifted by the vertices
        // already stored. After a box of 8 vertices, index 3 of the next source becomes 11.
        int base = int(verts.size() / 3);
        for (const Vector3& v : src.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
        // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty list from
        // wrapping round. One or two leftover indices are ignored.
        for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            int a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
            int n = int(src.vertices.size());
            // Checked against this source's own vertex count before shifting; afterwards a bad
            // index could land on another source's vertices unnoticed.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
                return Fail("triangle index out of range");
            tris.insert(tris.end(), {base + a, base + b, base + c});
            triSourceArea.push_back(src.area);
        }
    }
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    if (nt == 0) return Fail("no triangles");

    rcConfig cfg{};
    cfg.cs = settings.voxelSize;
    cfg.ch = settings.voxelHeight;
    cfg.walkableSlopeAngle = settings.agentSlope;
    // Recast counts in voxels. Height and radius round up so the agent never gets less room than
    // asked, and climb rounds down so it never steps higher. The default settings give 100 voxels
    // of height, 20 of climb and 5 of radius.
    cfg.walkableHeight = int(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = int(settings.minRegionArea / (cfg.cs * cfg.cs));
    // A count of cells, so its real size follows voxelSize: 400 cells of 0.1 m are 4 square
    // metres.
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastBuild b;
    if (!rcCreateHeightfield(&b.ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("heightfield");
    // Recast's "walkable" test assumes its own winding; accept surfaces facing up either way round.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    for (int t = 0; t < nt; ++t) {
        const float* a = &verts[tris[t * 3] * 3];
        const float* bb = &verts[tris[t * 3 + 1] * 3];
        const float* c = &verts[tris[t * 3 + 2] * 3];
        float e0[3] = {bb[0] - a[0], bb[1] - a[1], bb[2] - a[2]};
        float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                      e0[0] * e1[1] - e0[1] * e1[0]};
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has no normal to divide by; it keeps RC_NULL_AREA.
        if (len <= 0) continue;
        // The normal's vertical share is the cosine of the slope. With a 45 degree limit (about
        // 0.707), a 30 degree slope gives 0.866 and passes, while 60 degrees gives 0.5 and fails.
        bool walkable = std::fabs(n[1]) / len > std::cos(settings.agentSlope * 3.14159265f / 180.f);
        int area = triSourceArea[t];
        // Shifted by one because 0 is RC_NULL_AREA. The limit of 16 matches the 16-bit polygon
        // flags, which hold one bit per area. The other triangles keep the null area but are still
        // rasterized, so they take up space as obstacles.
        if (walkable && area != kNotWalkableArea && area >= 0 && area < 16)
            areas[t] = (unsigned char)(area + 1);
    }
    if (!rcRasterizeTriangles(&b.ctx, verts.data(), nv, tris.data(), areas.data(), nt, *b.solid,
                              cfg.walkableClimb))
        return Fail("rasterize");
    // This filter can make spans walkable again, so it runs before the next two, which only
    // remove: spans beside a drop higher than the climb, then spans with too little headroom.
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.solid);
    if (!rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact))
        return Fail("compact heightfield");
    // Pulls the walkable area back from walls and edges by the agent's radius, so a path can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.compact)) return Fail("erode");
    // The region step that follows grows its regions from these distances.
    if (!rcBuildDistanceField(&b.ctx, *b.compact)) return Fail("distance field");
    if (!rcBuildRegions(&b.ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("regions");
    if (!rcBuildContours(&b.ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
        return Fail("contours");
    if (!rcBuildPolyMesh(&b.ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys)) return Fail("polygons");
    if (b.polys->npolys == 0) return Fail("no walkable surface");
    if (!rcBuildPolyMeshDetail(&b.ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *b.detail))
        return Fail("detail mesh");

    // Recast areas are the mesh's areas + 1 (0 is Recast's "not walkable"); Detour filters on flags, one bit
    // each.
    for (int i = 0; i < b.polys->npolys; ++i) {
        // For example, Recast area 3 becomes area 2 with flag 1 << 2 = 4, the bit a query's
        // areaMask tests. This must happen before the arrays are packed below.
        unsigned char a = b.polys->areas[i];
        b.polys->areas[i] = (unsigned char)(a - 1);
        b.polys->flags[i] = (unsigned short)(1u << (a - 1));
    }

    dtNavMeshCreateParams params{};
    // These pointers borrow arrays owned by b, which has to stay alive until dtCreateNavMeshData
    // has packed them into its own block.
    params.verts = b.polys->verts;
    params.vertCount = b.polys->nverts;
    params.polys = b.polys->polys;
    params.polyAreas = b.polys->areas;
    params.polyFlags = b.polys->flags;
    params.polyCount = b.polys->npolys;
    params.nvp = b.polys->nvp;
    params.detailMeshes = b.detail->meshes;
    params.detailVerts = b.detail->verts;
    params.detailVertsCount = b.detail->nverts;
    params.detailTris = b.detail->tris;
    params.detailTriCount = b.detail->ntris;
    // The agent sizes here are in metres, unlike the voxel counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, b.polys->bmin);
    rcVcopy(params.bmax, b.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("Detour data");

    auto detour = std::make_unique<NavMeshData::Detour>();
    detour->agentClimb = settings.agentClimb;
    detour->mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the block to the mesh once init succeeds. On failure it still
    // belongs to this function and is freed here.
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("Detour mesh");
    }
    detour->query = dtAllocNavMeshQuery();
    // 4096 is the size of the search's node pool; a search that runs out of nodes can only return
    // a partial path. If init fails, detour's destructor releases both the query and the mesh, and
    // the tile data with it.
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh, 4096)))
        return Fail("Detour query");
    return std::make_shared<NavMeshData>(std::move(detour));
}

}  // namespace engine
