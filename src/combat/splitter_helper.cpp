/*
 * Tolerance tests for coordinates and for the side of a plane, built on one strict Threshold band.
 */
#include "src/combat/splitter_helper.h"

#include "src/combat/plane_math.h"

namespace bw {

namespace {
// Nearness does not chain: 0 is near 0.000008 and that is near 0.000016, but 0 is not near
// 0.000016.
bool Near(float a, float b) {
    const float d = a - b;
    return -SplitterHelper::Threshold < d && d < SplitterHelper::Threshold;
}
}  // namespace

bool SplitterHelper::CompareVector2(engine::Vector2 vecA, engine::Vector2 vecB) {
    return Near(vecA.x, vecB.x) && Near(vecA.y, vecB.y);
}

bool SplitterHelper::CompareVector2(const engine::Vector2* vecA, const engine::Vector2* vecB) {
    return CompareVector2(*vecA, *vecB);
}

bool SplitterHelper::CompareVector3(const engine::Vector3& vecA, const engine::Vector3& vecB) {
    return Near(vecA.x, vecB.x) && Near(vecA.y, vecB.y) && Near(vecA.z, vecB.z);
}

float SplitterHelper::GetPlaneSide(const PlaneMath& plane, const engine::Vector3 vertices[3]) {
    float s = plane.PointSide(vertices[0]);
    if (-Threshold < s && s < Threshold) {
        s = plane.PointSide(vertices[1]);
        if (-Threshold < s && s < Threshold) s = plane.PointSide(vertices[2]);
    }
    // When all three vertices lie in the band, the third value is returned as it is, zero or
    // either sign.
    return s;
}

}  // namespace bw
