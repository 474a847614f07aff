#pragma once
#include "engine/math/vector3.h"

namespace engine {
class Transform;
}

namespace bw {

/// A cutting plane in world space. The normal is used as given (never normalised here); the upper half lies
/// on its side.
class PlaneMath {
public:
    engine::Vector3 Point{0, 0, 0};
    engine::Vector3 Normal{0, 1, 0};

    PlaneMath() = default;
    PlaneMath(const PlaneMath& other) = default;
    PlaneMath& operator=(const PlaneMath& other) = default;
    /// Through the transform's world position, facing its up direction (both taken now).
    explicit PlaneMath(const engine::Transform& transform);
    PlaneMath(const engine::Vector3& point, const engine::Vector3& normal) : Point(point), Normal(normal) {}

    /// Crossing parameter along the segment: 0 at lineStart, 1 at lineEnd. Not finite for a segment parallel
    /// to the plane.
    float LineIntersect(const engine::Vector3& lineStart, const engine::Vector3& lineEnd) const;
    /// dot(Normal, point - Point): positive on the upper side.
    float PointSide(const engine::Vector3& point) const;
    /// The side of the direction from Point to point; 0 within 0.00001 of Point.
    float PointSideNormalized(const engine::Vector3& point) const;
    /// Point and Normal finite and the normal not zero: only such a plane may cut.
    bool IsUsable() const;
};

}  // namespace bw
