#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

// A rotation as a unit quaternion (x, y, z, w). Angles at the API are in degrees; positive angles turn
// +z towards +x about +y, +y towards +z about +x and +x towards +y about +z (the left-handed world frame).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The default is the identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // Rotation that applies z about +z, then x about +x, then y about +y: qY(y) * qX(x) * qZ(z).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Angles (x, y, z) with Euler(eulerAngles()) == *this, each in [0, 360). x is read on the branch
    // -90..90 (stored as 270..360 / 0..90); at x = +-90 z is 0 and the whole turn about the vertical is in y.
    Vector3 eulerAngles() const;

    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    // Angle in degrees 0..360 and unit axis; the identity gives 0 about +x.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    // Rotation whose +z looks along forward and whose +y lies in the plane of forward and up.
    // A zero forward gives the identity; an up parallel to forward gives the shortest turn from +z.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // Shortest rotation taking the direction of from to that of to; opposite vectors turn 180 degrees
    // about an axis as close to +y as possible.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static Quaternion Inverse(Quaternion q);
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees, 0..180, of the rotation taking a to b.
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation along the shorter arc; t is clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta without overshooting; a negative delta turns away.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Unit length; the identity when q is (nearly) zero.
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Hamilton product: (a * b) applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q (q assumed unit).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}
// Same rotation (dot above 1 - 1e-6). q and -q are the same rotation but compare unequal here.
constexpr bool operator==(Quaternion a, Quaternion b) {
    return Quaternion::Dot(a, b) > 0.999999f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

}  // namespace engine
