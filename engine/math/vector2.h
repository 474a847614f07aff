/*
 * Provides small 2D vector arithmetic, passed by value and usable in constant expressions except
 * where a square root or arc tangent is needed. Lengths, normalising and distances all build on
 * magnitude, and SignedAngle adds a sign to the result of Angle. Short vectors have no reliable
 * direction, so normalising gives zero for them, and equality uses a tolerance instead of
 * comparing bits.
 */
#pragma once

#include "engine/math/mathf.h"

namespace engine {

// A 2D point or direction (screen and UI space: +x right, +y up).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here because the type is incomplete inside its own body; the constexpr
    // definitions follow the class.
    static const Vector2 zero, one, up, down, left, right;

    // Index 0 selects x and any other index selects y.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Needs no square root, so it suits comparisons against a squared limit and works in constant
    // expressions.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Unit vector in the same direction; zero for vectors shorter than 1e-5.
    Vector2 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    // t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // The vector turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // Unsigned angle in degrees, 0..180; 0 if either vector is zero.
    static float Angle(Vector2 from, Vector2 to);
    // Angle in degrees, positive counter-clockwise, -180..180.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // Works on each component separately, so the result may be neither input: (1, 5) and (3, 2)
    // give (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(Vector2 v, float s) {
    return {v.x / s, v.y / s};
}
// Equal when closer than 1e-5 (squared distance below 1e-10), so round-off does not split equal points.
constexpr bool operator==(Vector2 a, Vector2 b) {
    // Closeness does not carry over: a may equal b and b equal c while a and c differ, so do not
    // use this for hashing or ordering.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

inline Vector2 Vector2::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : zero;
}
inline float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}
inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // The zero test matters for a negative delta, which the first test lets through, and prevents
    // dividing by zero. Otherwise (0, 0) towards (3, 4) by 2 gives (1.2, 1.6), and a negative
    // delta moves away from the target.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}
inline float Vector2::Angle(Vector2 from, Vector2 to) {
    float cross = from.x * to.y - from.y * to.x;
    if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) return 0.0f;
    // Both arguments scale with the two lengths, so neither vector has to be unit, and atan2 stays
    // accurate for nearly parallel vectors.
    return std::atan2(Mathf::Abs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}
inline float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // Positive when to lies counter-clockwise of from: (1, 0) to (0, 1) gives 1, hence +90.
    float cross = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Mathf::Sign(cross);
}
inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Passing this test means sq is above zero, so the division is defined. (6, 8) limited to 5
    // becomes (3, 4).
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

}  // namespace engine
