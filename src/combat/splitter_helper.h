#pragma once
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace bw {

class PlaneMath;

/// Tolerance comparisons of the mesh splitter.
struct SplitterHelper {
    /// Tolerance of every comparison of positions in the splitter, in metres (or plane units).
    static constexpr float Threshold = 0.00001f;

    /// Equal within Threshold per coordinate (strict on both sides).
    static bool CompareVector2(engine::Vector2 vecA, engine::Vector2 vecB);
    static bool CompareVector2(const engine::Vector2* vecA, const engine::Vector2* vecB);
    static bool CompareVector3(const engine::Vector3& vecA, const engine::Vector3& vecB);
    /// Side of a triangle that the plane does not cross: the first vertex's PointSide, or the next one's
    /// while it lies within Threshold; > 0 means the upper half. The splitter's own builders sort by vertex
    /// classification instead (see PlaneClassification).
    static float GetPlaneSide(const PlaneMath& plane, const engine::Vector3 vertices[3]);
};

}  // namespace bw
