/*
 * Answers path and nearest-point queries on a Detour mesh. The static NavMesh functions forward to
 * one shared active NavMeshData and report a plain miss when there is none. A path query maps both
 * ends onto polygons, finds the corridor of polygons between them, then pulls it straight into
 * corners. Both kinds of query turn the area mask into a Detour filter, which matches the
 * one-bit-per-area flags set when the mesh was built.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/nav/detour_mesh.h"

namespace engine {

namespace {

// Caps both the polygons in a corridor and the corners of a path. A corridor cut off here doesn't
// end on the target's polygon, so it is reported as partial.
constexpr int kMaxPolys = 512;
constexpr int kMaxCandidates = 128;

// Detour's polygon flags are 16 bits wide, so only the low half of the mask counts: AllAreas (-1)
// becomes 0xffff, and 5 admits areas 0 and 2.
dtQueryFilter Filter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags((unsigned short)(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

Vector3 ToVector(const float* p) {
    return {p[0], p[1], p[2]};
}

struct Candidate {
    dtPolyRef ref = 0;
    Vector3 point;
};

// The surface straight below p (highest one not above p), else the nearest point in the search box.
bool MapPoint(const dtNavMeshQuery& q, const dtQueryFilter& filter, const Vector3& p, Candidate& out) {
    // The box is centred below p because it reaches further down than up. With p.y = 1.5 the
    // centre is at 0.5 and the half height 1.5, so it covers -1.0 to 2.0.
    const float center[3] = {p.x, p.y - (NavMesh::kSearchDown - NavMesh::kSearchUp) * 0.5f, p.z};
    const float extents[3] = {NavMesh::kSearchRadius, (NavMesh::kSearchDown + NavMesh::kSearchUp) * 0.5f,
                              NavMesh::kSearchRadius};
    std::array<dtPolyRef, kMaxCandidates> polys;
    int count = 0;
    q.queryPolygons(center, extents, &filter, polys.data(), &count, kMaxCandidates);
    float bestBelow = -std::numeric_limits<float>::infinity();
    float bestDistance = std::numeric_limits<float>::infinity();
    Candidate below, nearest;
    const float pos[3] = {p.x, p.y, p.z};
    for (int i = 0; i < count; ++i) {
        float closest[3];
        bool over = false;
        if (dtStatusFailed(q.closestPointOnPoly(polys[i], pos, closest, &over))) continue;
        Vector3 c = ToVector(closest);
        // Among the surfaces directly under or over p the highest wins, up to kSearchUp above p.
        // With p.y = 1.5 and surfaces at 0, 1.8 and 2.2, the one at 1.8 is taken.
        if (over && c.y <= p.y + NavMesh::kSearchUp && c.y > bestBelow) {
            bestBelow = c.y;
            below = {polys[i], c};
        }
        float d = (c - p).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            nearest = {polys[i], c};
        }
    }
    // A ref of 0 is Detour's null reference, so it doubles as "nothing found". A surface in the
    // vertical line wins even when another point is nearer.
    out = below.ref ? below : nearest;
    return out.ref != 0;
}

// Returns the slot itself, so SetData can assign through it. It has no lock: don't replace the
// mesh while another thread queries.
std::shared_ptr<NavMeshData>& Active() {
    static std::shared_ptr<NavMeshData> data;
    return data;
}

}  // namespace

NavMeshData::NavMeshData(std::unique_ptr<Detour> detour) : detour_(std::move(detour)) {}
// Defined here because unique_ptr needs the complete Detour type to delete it, and the header only
// declares that type.
NavMeshData::~NavMeshData() = default;

// Resets path first, so each failure below leaves it empty and invalid. findPath works in the
// query's own node pool, so threads must not search one NavMeshData at the same time.
bool NavMeshData::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                                NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    const dtNavMeshQuery& q = *detour_->query;
    dtQueryFilter filter = Filter(areaMask);
    Candidate start, end;
    if (!MapPoint(q, filter, source, start) || !MapPoint(q, filter, target, end)) return false;

    std::array<dtPolyRef, kMaxPolys> polys;
    int polyCount = 0;
    float startPos[3] = {start.point.x, start.point.y, start.point.z};
    float endPos[3] = {end.point.x, end.point.y, end.point.z};
    dtStatus status =
        q.findPath(start.ref, end.ref, startPos, endPos, &filter, polys.data(), &polyCount, kMaxPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // When the end can't be reached, findPath still succeeds with a corridor to the polygon it
    // found nearest the end. The end point is then moved onto that last polygon.
    bool partial = polys[polyCount - 1] != end.ref;
    if (partial) {
        float closest[3];
        if (dtStatusFailed(q.closestPointOnPoly(polys[polyCount - 1], endPos, closest, nullptr)))
            return false;
        dtVcopy(endPos, closest);
    }

    std::array<float, kMaxPolys * 3> straight;
    std::array<unsigned char, kMaxPolys> flags;
    std::array<dtPolyRef, kMaxPolys> refs;
    int cornerCount = 0;
    if (dtStatusFailed(q.findStraightPath(startPos, endPos, polys.data(), polyCount, straight.data(),
                                          flags.data(), refs.data(), &cornerCount, kMaxPolys, 0)))
        return false;
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&straight[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshData::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                                 int areaMask) const {
    hit = NavMeshHit{};
    const float inf = std::numeric_limits<float>::infinity();
    hit.position = {inf, inf, inf};
    hit.distance = inf;
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return false;
    const dtNavMeshQuery& q = *detour_->query;
    dtQueryFilter filter = Filter(areaMask);
    const float center[3] = {source.x, source.y, source.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    std::array<dtPolyRef, kMaxCandidates> polys;
    int count = 0;
    q.queryPolygons(center, extents, &filter, polys.data(), &count, kMaxCandidates);
    // Starts at the squared radius and shrinks with each hit, which trims the search box to a
    // sphere. With maxDistance 2 it starts at 4; a point 1.5 away lowers it to 2.25, and one 1.8
    // away (3.24) is then skipped.
    float best = maxDistance * maxDistance;
    for (int i = 0; i < count; ++i) {
        float closest[3];
        if (dtStatusFailed(q.closestPointOnPoly(polys[i], center, closest, nullptr))) continue;
        Vector3 c = ToVector(closest);
        float d = (c - source).sqrMagnitude();
        if (d > best) continue;
        best = d;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup is enough, as the reference has just come from a query on this same
        // mesh.
        detour_->mesh->getTileAndPolyByRefUnsafe(polys[i], &tile, &poly);
        hit.position = c;
        hit.distance = std::sqrt(d);
        hit.normal = Vector3::up;
        hit.mask = 1 << poly->getArea();
        hit.hit = true;
    }
    return hit.hit;
}

void NavMesh::SetData(std::shared_ptr<NavMeshData> data) {
    Active() = std::move(data);
}
// The reference is to the slot and changes with the next SetData; copy the shared_ptr to keep a
// mesh alive.
const std::shared_ptr<NavMeshData>& NavMesh::data() {
    return Active();
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    if (!Active()) {
        path.corners.clear();
        path.status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    return Active()->CalculatePath(source, target, areaMask, path);
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    if (!Active()) {
        const float inf = std::numeric_limits<float>::infinity();
        hit = NavMeshHit{};
        hit.position = {inf, inf, inf};
        hit.distance = inf;
        return false;
    }
    return Active()->SamplePosition(source, hit, maxDistance, areaMask);
}

// Gives an area index, not a mask: "Jump" is 2, and its bit in areaMask is 1 << 2 = 4.
int NavMesh::GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return 0;
    if (name == "Not Walkable") return 1;
    if (name == "Jump") return 2;
    return -1;
}

}  // namespace engine
