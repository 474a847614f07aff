#pragma once
#include "engine/math/vector3.h"

namespace bw {

struct IntersectionInfo {
    bool intersects = false;
    engine::Vector3 intersectionPoint1, intersectionPoint2;
};

/// Triangle-triangle intersection with the intersection segment, after Moeller's interval test (1997):
/// each triangle is cut by the other's plane, and the two cuts, as intervals on the planes' common line,
/// overlap where the triangles meet. Coplanar triangles that overlap intersect with no segment (zero points).
namespace TriTriIntersection {

/// Raw form: 1 on intersection, else 0; coplanar tells whether the triangles share a plane; the segment is
/// written only for non-coplanar intersections.
int tri_tri_intersect_with_isectline(const engine::Vector3& p0, const engine::Vector3& p1,
                                     const engine::Vector3& p2, const engine::Vector3& t0,
                                     const engine::Vector3& t1, const engine::Vector3& t2, bool& coplanar,
                                     engine::Vector3& segmentStart, engine::Vector3& segmentEnd);

IntersectionInfo TrisIntersect(const engine::Vector3& p0, const engine::Vector3& p1,
                               const engine::Vector3& p2, const engine::Vector3& t0,
                               const engine::Vector3& t1, const engine::Vector3& t2);

}  // namespace TriTriIntersection

}  // namespace bw
