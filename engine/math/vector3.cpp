/*
 * Turns one vector towards another along the arc between their directions while blending their
 * lengths linearly, with straight interpolation when either is nearly zero or both point the same
 * way.
 */
#include "engine/math/vector3.h"

#include <cmath>

namespace engine {

namespace {

// A unit vector perpendicular to unit d, as close to +y as possible (else to +x).
Vector3 PerpendicularTowardsUp(Vector3 d) {
    Vector3 p = Vector3::up - d * Vector3::Dot(d, Vector3::up);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::right - d * Vector3::Dot(d, Vector3::right);
    return p / p.magnitude();
}

}  // namespace

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float ma = a.magnitude();
    float mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 da = a / ma;
    Vector3 db = b / mb;
    float dot = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    // Removing the part along da leaves the direction to turn in, with length equal to the sine of
    // the angle.
    Vector3 perp = db - da * dot;
    float perpLength = perp.magnitude();
    float angle = std::atan2(perpLength, dot);
    if (perpLength < 1e-6f) {
        if (dot > 0.0f) return LerpUnclamped(a, b, t);
        // Opposite vectors define no plane of turning, so one is chosen.
        perp = PerpendicularTowardsUp(da);
    } else {
        perp /= perpLength;
    }
    float turned = angle * t;
    Vector3 dir = da * std::cos(turned) + perp * std::sin(turned);
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

}  // namespace engine
