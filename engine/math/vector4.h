/*
 * Holds four floats and does componentwise arithmetic on them. The compound operators change the
 * object in place, while the free operators below the struct return new values. Length,
 * normalising and equality all rest on the sum of four squares, so w counts as much as x, y and z.
 * The functions that need a square root are not constexpr; the arithmetic is.
 */
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

// A homogeneous point or plain 4-component value (clip-space positions, shader parameters).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // From a Vector3; w = 0 makes a direction, pass w = 1 for a point.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Only declared here, since a constexpr member of the struct's own type can't be defined while
    // the type is incomplete; the definitions follow the struct.
    static const Vector4 zero, one;

    // An index other than 0, 1 or 2 reaches w, so callers must keep i in 0..3.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // x, y and z, dropping w (no divide).
    constexpr Vector3 xyz() const { return {x, y, z}; }
    constexpr explicit operator Vector3() const { return xyz(); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    // Keeps the result between a and b: going from 2 to 6 with t = 1.5, a component stops at 6,
    // where LerpUnclamped gives 8.
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(Vector4 v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, Vector4 v) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator/(Vector4 v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
// Approximate: the limit is a squared distance, so vectors closer than about 1e-5 are equal. 1 and
// 1.000001 in one component give about 1e-12 and match. This is not transitive, and a NaN
// component makes a vector unequal even to itself.
constexpr bool operator==(Vector4 a, Vector4 b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(Vector4 a, Vector4 b) {
    return !(a == b);
}

// A length of 1e-5 or less gives zero instead of dividing by a tiny number; a NaN length fails the
// test and gives zero too.
inline Vector4 Vector4::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero;
}

}  // namespace engine
