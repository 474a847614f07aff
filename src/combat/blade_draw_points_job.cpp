/*
 * Tests every blade triangle against every mesh triangle, so the cost is the product of the two
 * counts, and appends the end points of each crossing.
 */
#include "src/combat/blade_draw_points_job.h"

#include "src/combat/tri_tri_intersection.h"

namespace bw {

void BladeDrawPointsJob::Execute() {
    const size_t n = _vertices.size();
    for (const BladeTriangle& blade : _bladeTriangles) {
        for (size_t i = 0; i + 2 < _tris.size(); i += 3) {
            const int32_t a = _tris[i], b = _tris[i + 1], c = _tris[i + 2];
            if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
            IntersectionInfo hit = TriTriIntersection::TrisIntersect(_vertices[a], _vertices[b], _vertices[c],
                                                                     blade.p0, blade.p1, blade.p2);
            if (!hit.intersects) continue;
            // The test ran in mesh space, hence the matrix. Each hit adds two points: 5 crossings
            // append 10.
            _drawWorldPoints->push_back(_localToWorldMatrix.MultiplyPoint3x4(hit.intersectionPoint1));
            _drawWorldPoints->push_back(_localToWorldMatrix.MultiplyPoint3x4(hit.intersectionPoint2));
        }
    }
}

}  // namespace bw
