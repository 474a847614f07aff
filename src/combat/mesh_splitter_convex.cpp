#include "src/combat/mesh_splitter_convex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "src/combat/mesh_container.h"
#include "src/combat/plane_classification.h"
#include "src/combat/splitter_helper.h"

namespace bw {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 UnitOrZero(Vector2 d) {
    const float length = d.magnitude();
    return length > 0.00001f ? d / length : Vector2{0, 0};
}

// Distance of p from the line through a and b (from a when they coincide).
double OffLine(Vector2 p, Vector2 a, Vector2 b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    if (length <= 0) return std::sqrt(px * px + py * py);
    return std::fabs(dx * py - dy * px) / length;
}

}  // namespace

MeshSplitterConvex::MeshSplitterConvex(MeshContainer& meshContainer, const PlaneMath& splitPlane,
                                       const Quaternion& splitRotation)
    : MeshSplitterBase(meshContainer, splitPlane, splitRotation) {
    capInds.reserve(size_t(std::max(meshContainer.vertexCount / 10, 0)));
}

void MeshSplitterConvex::SplitTriangleAlternative(int k, int subMesh) {
    engine::Log::Info("alt tri split");
    MeshSplitterBase::SplitTriangleAlternative(k, subMesh);
}

void MeshSplitterConvex::AddCapIndex(int index) {
    const Vector3& p = _mesh.Position(index);
    for (int stored : capInds)
        if (SplitterHelper::CompareVector3(_mesh.Position(stored), p)) return;
    capInds.push_back(index);
}

void MeshSplitterConvex::Swap(std::vector<int>& array, int a, int b) {
    std::swap(array[size_t(a)], array[size_t(b)]);
}

void MeshSplitterConvex::GnomeSort(std::vector<int>& index, const std::vector<int>& value) {
    size_t i = 1;
    while (i < index.size()) {
        if (i > 0 && value[size_t(index[i])] < value[size_t(index[i - 1])]) {
            Swap(index, int(i), int(i - 1));
            --i;
        } else {
            ++i;
        }
    }
}

namespace {
// Points on one ray from the pivot come out of the plane frame with rounding; y values this close count as
// equal.
bool BelowY(Vector2 a, Vector2 b) {
    return a.y < b.y - SplitterHelper::Threshold;
}
bool SameY(Vector2 a, Vector2 b) {
    return !BelowY(a, b) && !BelowY(b, a);
}
}  // namespace

void MeshSplitterConvex::SortEvenStart(std::vector<int>& index, const std::vector<int>& value,
                                       const std::vector<Vector2>& localVerts) {
    const size_t n = index.size();
    if (n < 3) return;
    const int key = value[size_t(index[1])];
    size_t end = 2;
    while (end < n && value[size_t(index[end])] == key) ++end;
    auto before = [&](int a, int b) {
        const Vector2 pa = localVerts[size_t(a)], pb = localVerts[size_t(b)];
        return BelowY(pa, pb) || (SameY(pa, pb) && pa.x < pb.x);
    };
    size_t i = 2;
    for (size_t steps = 0; i < end && steps < 4 * n * n; ++steps) {
        if (i > 1 && before(index[i], index[i - 1])) {
            Swap(index, int(i), int(i - 1));
            --i;
        } else {
            ++i;
        }
    }
}

void MeshSplitterConvex::SortEvenEnd(std::vector<int>& index, const std::vector<int>& value,
                                     const std::vector<Vector2>& localVerts) {
    const size_t n = index.size();
    if (n < 3) return;
    const int key = value[size_t(index[n - 1])];
    size_t start = n - 1;
    while (start > 1 && value[size_t(index[start - 1])] == key) --start;
    // Decreasing y (a run running left along the pivot's row: further left first).
    auto before = [&](int a, int b) {
        const Vector2 pa = localVerts[size_t(a)], pb = localVerts[size_t(b)];
        return BelowY(pb, pa) || (SameY(pa, pb) && pa.x < pb.x);
    };
    size_t i = start + 1;
    for (size_t steps = 0; i < n && steps < 4 * n * n; ++steps) {
        if (i > start && before(index[i], index[i - 1])) {
            Swap(index, int(i), int(i - 1));
            --i;
        } else {
            ++i;
        }
    }
}

bool MeshSplitterConvex::SortLowY(Vector2 a, Vector2 b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

void MeshSplitterConvex::CreateCap() {
    capsSorted.clear();
    capsUV.clear();
    const size_t count = capInds.size();
    if (count == 0) return;
    const PlaneFrame frame(_splitPlane, _splitRotation);
    std::vector<Vector2> local(count);
    for (size_t k = 0; k < count; ++k) local[k] = frame.ToPlane(_mesh.WorldPosition(capInds[k]));

    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    size_t pivot = 0;
    for (size_t k = 1; k < count; ++k)
        if (local[k].y < local[pivot].y || (local[k].y == local[pivot].y && local[k].x < local[pivot].x))
            pivot = k;
    Swap(order, 0, int(pivot));
    const Vector2 p0 = local[pivot];

    // Direction from the pivot, compared exactly: a point at the pivot itself goes first unless it lies to
    // its left, then last; the rest by the sign of the cross product in double.
    auto klass = [&](int k) {
        const Vector2 d = local[size_t(k)] - p0;
        if (d.magnitude() > 0.00001f) return 1;
        return p0.x <= local[size_t(k)].x ? 0 : 2;
    };
    auto cross = [&](int a, int b) {
        const double ax = double(local[size_t(a)].x) - p0.x, ay = double(local[size_t(a)].y) - p0.y;
        const double bx = double(local[size_t(b)].x) - p0.x, by = double(local[size_t(b)].y) - p0.y;
        return ax * by - ay * bx;
    };
    auto earlier = [&](int a, int b) {
        const int ka = klass(a), kb = klass(b);
        if (ka != kb) return ka < kb;
        return ka == 1 && cross(a, b) > 0;
    };
    // Keys: the rank of each point's direction; equal directions share one key.
    std::vector<int> byDirection(order.begin() + 1, order.end());
    std::stable_sort(byDirection.begin(), byDirection.end(), earlier);
    std::vector<int> keys(count, -1);
    int rank = 0;
    for (size_t k = 0; k < byDirection.size(); ++k) {
        if (k > 0 && earlier(byDirection[k - 1], byDirection[k])) ++rank;
        keys[size_t(byDirection[k])] = rank;
    }
    keys[pivot] = -1;
    // The first and the last ray may hold points that rounding turned a hair off it (a crossing on a diagonal
    // next to the pivot): points within the tolerance of the ray's line share its key, so the tie sorts put
    // them in order along it and the fan follows the border.
    auto onRay = [&](int ray, int k) {
        const Vector2 a = local[size_t(ray)] - p0, b = local[size_t(k)] - p0;
        if (Vector2::Dot(a, b) <= 0) return false;
        return OffLine(local[size_t(k)], p0, local[size_t(ray)]) <= SplitterHelper::Threshold ||
               OffLine(local[size_t(ray)], p0, local[size_t(k)]) <= SplitterHelper::Threshold;
    };
    const size_t m = byDirection.size();
    size_t firstEnd = 1;
    if (m > 0 && klass(byDirection[0]) == 1)
        while (firstEnd < m && klass(byDirection[firstEnd]) == 1 &&
               onRay(byDirection[0], byDirection[firstEnd]))
            keys[size_t(byDirection[firstEnd++])] = keys[size_t(byDirection[0])];
    if (m > 0 && klass(byDirection[m - 1]) == 1)
        for (size_t k = m - 1; k > firstEnd; --k) {
            if (klass(byDirection[k - 1]) != 1 || !onRay(byDirection[m - 1], byDirection[k - 1])) break;
            keys[size_t(byDirection[k - 1])] = keys[size_t(byDirection[m - 1])];
        }

    GnomeSort(order, keys);
    SortEvenStart(order, keys, local);
    SortEvenEnd(order, keys, local);

    // Straight runs: a point continuing its predecessor's direction is dropped, as long as it lies within the
    // tolerance of the line it leaves (a corner further off would open a gap beside the cap).
    if (count >= 3) {
        size_t prev = 0, cur = 1, next = 2;
        while (true) {
            const Vector2 d1 = UnitOrZero(local[size_t(order[cur])] - local[size_t(order[prev])]);
            const Vector2 d2 = UnitOrZero(local[size_t(order[next % count])] - local[size_t(order[cur])]);
            if (Vector2::Dot(d1, d2) > 1 - SplitterHelper::Threshold &&
                OffLine(local[size_t(order[cur])], local[size_t(order[prev])],
                        local[size_t(order[next % count])]) <= SplitterHelper::Threshold)
                order[cur] = -1;
            else
                prev = cur;
            if (next % count == 0) break;
            cur = next;
            ++next;
        }
    }
    std::vector<Vector2> kept;
    for (int k : order)
        if (k >= 0) {
            capsSorted.push_back(capInds[size_t(k)]);
            kept.push_back(local[size_t(k)]);
        }
    if (UseCapUV && !kept.empty()) {
        Vector2 lo = kept[0], hi = kept[0];
        for (const Vector2& p : kept) {
            lo = Vector2::Min(lo, p);
            hi = Vector2::Max(hi, p);
        }
        const Vector2 size = hi - lo;
        for (const Vector2& p : kept)
            capsUV.push_back({size.x > SplitterHelper::Threshold ? (p.x - lo.x) / size.x : 0.f,
                              size.y > SplitterHelper::Threshold ? (p.y - lo.y) / size.y : 0.f});
    }
}

bool MeshSplitterConvex::MeshCreateCaps() {
    if (!_mesh.IsMeshSplit()) return true;
    if (!_mesh.SourceIsClosed()) return false;
    const MeshContainer::Border border = _mesh.FindBorder();
    for (const auto& [a, b] : border.edges) AddCapIndex(a);
    if (capInds.empty()) return true;
    CreateCap();
    if (UseCapUV && CustomUV)
        for (Vector2& t : capsUV) t = CapUVMin + Vector2::Scale(CapUVMax - CapUVMin, t);
    const size_t count = capsSorted.size();
    std::vector<int> up, down;
    AddCapVertices(capsSorted, capsUV, up, down);
    if (count < 3) return true;
    // The fan runs counter-clockwise in the plane frame: out of the upper half when the frame's up is the
    // normal.
    const bool ccwUp = PlaneFrame(_splitPlane, _splitRotation).facing > 0;
    for (size_t i = 0; i + 3 <= count; ++i) {
        if (ccwUp) {
            _mesh.AddTriangle(true, up[0], up[i + 1], up[i + 2], 0);
            _mesh.AddTriangle(false, down[0], down[i + 2], down[i + 1], 0);
        } else {
            _mesh.AddTriangle(true, up[0], up[i + 2], up[i + 1], 0);
            _mesh.AddTriangle(false, down[0], down[i + 1], down[i + 2], 0);
        }
    }
    return true;
}

}  // namespace bw
