/*
 * Tests two triangles for contact and finds the segment they share. Signed distances of each
 * triangle's corners to the other's plane reject pairs that lie clear of each other, then pick the
 * corner from which Cut measures the crossing. The two crossings become intervals on one
 * coordinate axis, and their overlap yields the segment. Triangles in one plane have no such line,
 * so they go to a flat overlap test instead.
 */
#include "src/combat/tri_tri_intersection.h"

#include <cmath>
#include <utility>

namespace bw::TriTriIntersection {

namespace {

using engine::Vector3;

// Plane distances this close to zero count as on the plane, so touching corners are robust.
constexpr float kEpsilon = 0.000001f;

// Where one triangle crosses the other's plane: a and b are coordinates on the chosen axis, pa and
// pb the matching points in space. Cut leaves a <= b.
struct Interval {
    float a = 0, b = 0;
    Vector3 pa, pb;
};

float Component(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Interpolates along the two edges leaving the lone corner to where the distance reaches zero.
// With distances 1, -3, -1 and lone 0, sb is 1/4 and sc is 1/2. The divisors are nonzero because
// LoneVertex picks a corner whose distance differs from both others.
void Cut(const Vector3 v[3], const float proj[3], const float d[3], int lone, Interval& out) {
    const int b = (lone + 1) % 3, c = (lone + 2) % 3;
    const float sb = d[lone] / (d[lone] - d[b]);
    const float sc = d[lone] / (d[lone] - d[c]);
    out.a = proj[lone] + (proj[b] - proj[lone]) * sb;
    out.pa = v[lone] + (v[b] - v[lone]) * sb;
    out.b = proj[lone] + (proj[c] - proj[lone]) * sc;
    out.pb = v[lone] + (v[c] - v[lone]) * sc;
    // The points must be swapped with their coordinates, or the segment ends would no longer match
    // the interval.
    if (out.a > out.b) {
        std::swap(out.a, out.b);
        std::swap(out.pa, out.pb);
    }
}

/// The vertex alone on its side of the other plane; -1 when all three lie on it.
int LoneVertex(const float d[3]) {
    // The caller has already rejected three distances of one sign, so a matching pair leaves the
    // third opposite or zero.
    if (d[0] * d[1] > 0) return 2;
    if (d[0] * d[2] > 0) return 1;
    if (d[1] * d[2] > 0 || d[0] != 0) return 0;
    // Corner 0 is on the plane here. For 0, 1, -1 the answer is 1, and the cut runs from corner 0
    // to the middle of the opposite edge.
    if (d[1] != 0) return 1;
    if (d[2] != 0) return 2;
    return -1;
}

struct P2 {
    float x, y;
};

float Cross2(P2 o, P2 a, P2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool SegmentsMeet(P2 a, P2 b, P2 c, P2 d) {
    const float d1 = Cross2(c, d, a), d2 = Cross2(c, d, b), d3 = Cross2(a, b, c), d4 = Cross2(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](P2 p, P2 q, P2 r) {
        return std::fmin(p.x, q.x) <= r.x && r.x <= std::fmax(p.x, q.x) && std::fmin(p.y, q.y) <= r.y &&
               r.y <= std::fmax(p.y, q.y);
    };
    // A zero cross product only says the point is on the endless line, so the bounding box check
    // confirms it is within the segment. Touching ends therefore count as meeting.
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool PointInTriangle(P2 p, const P2 t[3]) {
    const float a = Cross2(t[0], t[1], p), b = Cross2(t[1], t[2], p), c = Cross2(t[2], t[0], p);
    // Both sign patterns are accepted, so the winding of the triangle does not matter; points on
    // an edge are inside.
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

bool CoplanarOverlap(const Vector3& n, const Vector3 u[3], const Vector3 v[3]) {
    // Drop the axis the plane faces most; the other two keep the triangles' shapes.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int drop = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    const int i0 = drop == 0 ? 1 : 0, i1 = drop == 2 ? 1 : 2;
    P2 a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = {Component(u[k], i0), Component(u[k], i1)};
        b[k] = {Component(v[k], i0), Component(v[k], i1)};
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (SegmentsMeet(a[i], a[(i + 1) % 3], b[j], b[(j + 1) % 3])) return true;
    // With no edges meeting, the triangles are either apart or nested, so one corner of each is
    // enough to decide.
    return PointInTriangle(a[0], b) || PointInTriangle(b[0], a);
}

}  // namespace

int tri_tri_intersect_with_isectline(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                     const Vector3& t0, const Vector3& t1, const Vector3& t2, bool& coplanar,
                                     Vector3& segmentStart, Vector3& segmentEnd) {
    coplanar = false;
    const Vector3 u[3] = {p0, p1, p2}, v[3] = {t0, t1, t2};

    const Vector3 n2 = Vector3::Cross(t1 - t0, t2 - t0);
    const float e2 = -Vector3::Dot(n2, t0);
    float du[3];
    for (int i = 0; i < 3; ++i) {
        // n2 is not normalised, so this is the distance scaled by its length; the scale cancels in
        // the ratios Cut forms.
        du[i] = Vector3::Dot(n2, u[i]) + e2;
        if (std::fabs(du[i]) < kEpsilon) du[i] = 0;
    }
    if (du[0] * du[1] > 0 && du[0] * du[2] > 0) return 0;

    const Vector3 n1 = Vector3::Cross(p1 - p0, p2 - p0);
    const float e1 = -Vector3::Dot(n1, p0);
    float dv[3];
    for (int i = 0; i < 3; ++i) {
        dv[i] = Vector3::Dot(n1, v[i]) + e1;
        if (std::fabs(dv[i]) < kEpsilon) dv[i] = 0;
    }
    if (dv[0] * dv[1] > 0 && dv[0] * dv[2] > 0) return 0;

    const Vector3 line = Vector3::Cross(n1, n2);
    const float lx = std::fabs(line.x), ly = std::fabs(line.y), lz = std::fabs(line.z);
    // Projecting on the line's largest component keeps the order of points along it and avoids an
    // axis on which they would collapse.
    const int axis = lx >= ly && lx >= lz ? 0 : ly >= lz ? 1 : 2;
    float pu[3], pv[3];
    for (int i = 0; i < 3; ++i) {
        pu[i] = Component(u[i], axis);
        pv[i] = Component(v[i], axis);
    }

    const int loneU = LoneVertex(du), loneV = LoneVertex(dv);
    if (loneU < 0 || loneV < 0) {
        coplanar = true;
        return CoplanarOverlap(n1, u, v) ? 1 : 0;
    }
    Interval iu, iv;
    Cut(u, pu, du, loneU, iu);
    Cut(v, pv, dv, loneV, iv);
    if (iu.b < iv.a || iv.b < iu.a) return 0;
    // The overlap runs from the larger start to the smaller end: 1..4 and 3..6 give 3..4.
    // Intervals that only touch give a segment of zero length.
    segmentStart = iu.a >= iv.a ? iu.pa : iv.pa;
    segmentEnd = iu.b <= iv.b ? iu.pb : iv.pb;
    return 1;
}

IntersectionInfo TrisIntersect(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& t0,
                               const Vector3& t1, const Vector3& t2) {
    bool coplanar = false;
    Vector3 a, b;
    IntersectionInfo info;
    if (tri_tri_intersect_with_isectline(p0, p1, p2, t0, t1, t2, coplanar, a, b) == 1) {
        info.intersects = true;
        info.intersectionPoint1 = a;
        info.intersectionPoint2 = b;
    }
    return info;
}

}  // namespace bw::TriTriIntersection
