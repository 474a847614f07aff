/*
 * Measures positions against a plane by dot products with its normal: where a segment crosses it
 * and on which side a point lies. Splitable tests IsUsable before it lets any cut run.
 */
#include "src/combat/plane_math.h"

#include <cmath>

#include "engine/core/transform.h"

namespace bw {

using engine::Vector3;

PlaneMath::PlaneMath(const engine::Transform& transform)
    : Point(transform.position()), Normal(transform.up()) {}

float PlaneMath::LineIntersect(const Vector3& lineStart, const Vector3& lineEnd) const {
    // With Normal (0, 1, 0), Point at height 2 and a segment from height 0 to 8, this is 2 / 8 =
    // 0.25. The normal's length cancels out.
    return Vector3::Dot(Normal, Point - lineStart) / Vector3::Dot(Normal, lineEnd - lineStart);
}

float PlaneMath::PointSide(const Vector3& point) const {
    return Vector3::Dot(Normal, point - Point);
}

float PlaneMath::PointSideNormalized(const Vector3& point) const {
    const Vector3 d = point - Point;
    const float length = d.magnitude();
    if (length <= 0.00001f) return 0;
    return Vector3::Dot(Normal, d / length);
}

bool PlaneMath::IsUsable() const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(Point[i]) || !std::isfinite(Normal[i])) return false;
    return Normal.sqrMagnitude() > 0;
}

}  // namespace bw
