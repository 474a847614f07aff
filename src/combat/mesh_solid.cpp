/*
 * Welds nearly equal positions to shared ids, tests whether a triangle mesh is closed and
 * consistently wound, and measures its signed volume and centroid. The closedness test works on
 * welded ids, so vertices duplicated at texture or normal seams count as one corner. It first
 * pairs whole edges by sorting, and only the edges left without a partner go through the slower
 * search for T-junctions. The volume sum does no welding and does not test closedness; its result
 * is an enclosed volume only for a mesh that would pass that test. No state is kept between calls.
 */
#include "src/combat/mesh_solid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace bw {

using engine::Vector3;

namespace {

// Cells of 64 tolerances: a position within the tolerance of another lies in its cell or, near a cell's side,
// in the one neighbour per axis beyond it; most positions need one look-up.
struct WeldGrid {
    // A cell is 0.00064 units wide, so the zone at each side in which the neighbouring cell also
    // matters is 1/64 of its width.
    static constexpr double Cell = 64.0 * MeshSolid::WeldTolerance;
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= uint64_t(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return size_t(h);
        }
    };
    // Each cell's ids as a chain: head of the cell, then next per id.
    std::unordered_map<Key, int, KeyHash> head;
    std::vector<int> next;
    std::vector<Vector3> reps;

    explicit WeldGrid(size_t expected) {
        head.reserve(expected);
        next.reserve(expected);
        reps.reserve(expected);
    }

    // Compares against the first position that received an id, so welding does not creep along a
    // row of points. With points at 0, 0.6 and 1.2 tolerances, the second joins the first, but the
    // third is 1.2 away from it and starts a new id.
    static bool Near(const Vector3& a, const Vector3& b) {
        const float t = MeshSolid::WeldTolerance;
        for (int i = 0; i < 3; ++i) {
            const float d = a[i] - b[i];
            if (!(-t < d && d < t)) return false;
        }
        return true;
    }

    // Returns the id of a stored position near p, or stores p under the next free id. Per axis,
    // alt is the neighbour cell p is close to, or base itself when there is none: a cell
    // coordinate of 2.005 gives base 2 and alt 1, 2.99 gives alt 3, and 2.5 gives alt 2.
    int Add(const Vector3& p) {
        int64_t base[3], alt[3];
        for (int i = 0; i < 3; ++i) {
            const double c = double(p[i]) / Cell;
            base[i] = int64_t(std::floor(c));
            const double frac = c - double(base[i]);
            const double reach = MeshSolid::WeldTolerance / Cell;
            alt[i] = frac < reach ? base[i] - 1 : (frac > 1 - reach ? base[i] + 1 : base[i]);
        }
        // Each bit of m picks alt instead of base on one axis. Combinations that would repeat a
        // cell are skipped, so a point well inside its cell costs one look-up and one near a cell
        // corner costs eight.
        for (int m = 0; m < 8; ++m) {
            if (((m & 1) && alt[0] == base[0]) || ((m & 2) && alt[1] == base[1]) ||
                ((m & 4) && alt[2] == base[2]))
                continue;
            auto it = head.find(
                Key{(m & 1) ? alt[0] : base[0], (m & 2) ? alt[1] : base[1], (m & 4) ? alt[2] : base[2]});
            if (it == head.end()) continue;
            for (int id = it->second; id >= 0; id = next[size_t(id)])
                if (Near(reps[size_t(id)], p)) return id;
        }
        const int id = int(reps.size());
        reps.push_back(p);
        // A new cell starts a chain ending in -1; in an occupied one the new id goes in front and
        // points at the former head. The old head has to be read into next before it is
        // overwritten, or the rest of the chain is lost.
        auto [it, fresh] = head.try_emplace(Key{base[0], base[1], base[2]}, id);
        next.push_back(fresh ? -1 : it->second);
        it->second = id;
        return id;
    }
};

// Packs a directed edge with a in the high half and b in the low half, so a to b and b to a have
// different keys.
uint64_t EdgeKey(int a, int b) {
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

// Whether p lies on the open segment a-b, within the weld tolerance of it.
bool OnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const double abx = double(b.x) - a.x, aby = double(b.y) - a.y, abz = double(b.z) - a.z;
    const double apx = double(p.x) - a.x, apy = double(p.y) - a.y, apz = double(p.z) - a.z;
    const double len2 = abx * abx + aby * aby + abz * abz;
    if (len2 <= 0) return false;
    const double t = (apx * abx + apy * aby + apz * abz) / len2;
    // Both ends are excluded, because an edge split at its own end would leave a piece of no
    // length. For a = (0,0,0), b = (4,0,0) and p = (1,0,0), t is 4 / 16 = 0.25 and p counts as on
    // the segment.
    if (t <= 0 || t >= 1) return false;
    const double dx = apx - t * abx, dy = apy - t * aby, dz = apz - t * abz;
    const double tol = MeshSolid::WeldTolerance;
    return dx * dx + dy * dy + dz * dz <= tol * tol;
}

}  // namespace

std::vector<int> MeshSolid::Weld(const std::vector<Vector3>& positions, int* idCount) {
    WeldGrid grid(positions.size());
    std::vector<int> ids(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) ids[i] = grid.Add(positions[i]);
    if (idCount) *idCount = int(grid.reps.size());
    return ids;
}

bool MeshSolid::IsWatertight(const std::vector<Vector3>& positions, const std::vector<int>& triangles,
                             std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (triangles.size() % 3 != 0) return fail("index count is not a multiple of three");
    // All later look-ups index by these values unchecked, so the range test has to come first.
    for (int i : triangles)
        if (i < 0 || size_t(i) >= positions.size()) return fail("triangle index out of range");
    int idCount = 0;
    const std::vector<int> id = Weld(positions, &idCount);
    std::vector<Vector3> rep(static_cast<size_t>(idCount));
    // Running backwards lets the first position of each id be written last, which makes rep the
    // same position the weld compared against.
    for (size_t i = positions.size(); i-- > 0;) rep[size_t(id[i])] = positions[i];

    // Each edge under its undirected key with its direction in the lowest bit: sorted, a closed surface shows
    // every key exactly twice, once each way.
    std::vector<uint64_t> edges;
    edges.reserve(triangles.size());
    // Ids are non-negative ints, so the key's top bit is free and the shift loses nothing. Edges 2
    // to 5 and 5 to 2 share the upper bits and differ only in the lowest, 0 and 1.
    auto undirected = [](int a, int b) { return a < b ? (EdgeKey(a, b) << 1) : ((EdgeKey(b, a) << 1) | 1u); };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = id[size_t(triangles[t])], b = id[size_t(triangles[t + 1])],
                  c = id[size_t(triangles[t + 2])];
        // A triangle with two corners welded together has no edges to contribute; its remaining
        // edge would run both ways and hide a real mismatch.
        if (a == b || b == c || c == a) continue;
        edges.insert(edges.end(), {undirected(a, b), undirected(b, c), undirected(c, a)});
    }
    if (edges.empty()) return fail("no triangle with area");
    std::sort(edges.begin(), edges.end());
    std::vector<uint64_t> matched;
    std::vector<std::pair<int, int>> open;
    for (size_t k = 0; k < edges.size();) {
        size_t end = k + 1;
        while (end < edges.size() && (edges[end] >> 1) == (edges[k] >> 1)) ++end;
        const uint64_t pair = edges[k] >> 1;
        const int lo = int(pair >> 32), hi = int(uint32_t(pair));
        // A lone edge keeps its direction for the T-junction step: a set lowest bit means it ran
        // from the higher id to the lower.
        if (end - k == 1) {
            if (edges[k] & 1u)
                open.emplace_back(hi, lo);
            else
                open.emplace_back(lo, hi);
        } else if (end - k != 2 || edges[k] == edges[k + 1]) {
            // Reached for three or more edges on one key, or for two equal entries, which means
            // both triangles run along the edge the same way.
            return fail("an edge is shared by more than two triangles or folded");
        } else {
            // Keys are visited in ascending order, so matched comes out sorted, as the binary
            // search below needs.
            matched.push_back(pair);
        }
        k = end;
    }
    if (open.empty()) return true;
    auto isMatched = [&](int a, int b) {
        return std::binary_search(matched.begin(), matched.end(), a < b ? EdgeKey(a, b) : EdgeKey(b, a));
    };

    // Unmatched edges may be T-junctions: split them at the welded vertices lying on them and match the
    // pieces among themselves.
    std::unordered_map<uint64_t, int> pieces;
    std::vector<std::pair<double, int>> onEdge;
    for (const auto& [a, b] : open) {
        onEdge.clear();
        const Vector3& pa = rep[size_t(a)];
        const Vector3& pb = rep[size_t(b)];
        // Every open edge is tested against every welded vertex, so the cost grows with their
        // product.
        for (int v = 0; v < idCount; ++v) {
            if (v == a || v == b || !OnSegment(rep[size_t(v)], pa, pb)) continue;
            const Vector3 d = rep[size_t(v)] - pa;
            onEdge.emplace_back(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z, v);
        }
        std::sort(onEdge.begin(), onEdge.end());
        int from = a;
        for (const auto& [dist, v] : onEdge) {
            ++pieces[EdgeKey(from, v)];
            from = v;
        }
        // If A to B faces B to M and M to A, with M on the segment, it is counted as A to M and M
        // to B, and each piece then finds its opposite. An edge without vertices on it is entered
        // whole.
        ++pieces[EdgeKey(from, b)];
    }
    for (const auto& [key, n] : pieces) {
        const int a = int(key >> 32), b = int(uint32_t(key));
        auto back = pieces.find(EdgeKey(b, a));
        if (back == pieces.end() || n != 1 || back->second != 1) {
            if (isMatched(a, b)) return fail("an edge is shared by more than two triangles or folded");
            return fail("open edge near (" + std::to_string(rep[size_t(a)].x) + ", " +
                        std::to_string(rep[size_t(a)].y) + ", " + std::to_string(rep[size_t(a)].z) + ")");
        }
    }
    return true;
}

// Adds up signed tetrahedra between the first position and each triangle; parts outside the
// surface cancel. An index out of range returns 0 and leaves centroid untouched.
double MeshSolid::EnclosedVolume(const std::vector<Vector3>& positions, const std::vector<int>& triangles,
                                 Vector3* centroid) {
    if (positions.empty()) return 0;
    const Vector3 o = positions[0];
    double six = 0, cx = 0, cy = 0, cz = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const int i = triangles[t + size_t(k)];
            if (i < 0 || size_t(i) >= positions.size()) return 0;
            const Vector3& v = positions[size_t(i)];
            p[k][0] = double(v.x) - o.x;
            p[k][1] = double(v.y) - o.y;
            p[k][2] = double(v.z) - o.z;
        }
        // Outward (b - a) x (c - a) in the left-handed frame makes a . (b x c) positive for an enclosing
        // surface.
        const double det = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                           p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                           p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
        six += det;
        cx += det * (p[0][0] + p[1][0] + p[2][0]);
        cy += det * (p[0][1] + p[1][1] + p[2][1]);
        cz += det * (p[0][2] + p[1][2] + p[2][2]);
    }
    // Each det is six times a tetrahedron's volume, and its centroid is the corner sum over 4,
    // since the shared corner is zero. For corners at 1 on each axis det is 1, giving volume 1/6
    // and centroid 1/4 per axis.
    if (centroid && six != 0)
        *centroid =
            Vector3{float(o.x + cx / (4 * six)), float(o.y + cy / (4 * six)), float(o.z + cz / (4 * six))};
    return six / 6.0;
}

}  // namespace bw
