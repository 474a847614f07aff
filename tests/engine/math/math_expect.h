/*
 * Gives the math tests tolerant comparisons with readable failures. The predicates return a gtest
 * AssertionResult, which prints both operands through the stream operators when they differ.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

// Argument-dependent lookup finds this operator because it shares the engine namespace with its
// operand.
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

namespace engine::test {

// The tolerance bounds each component's difference, not the distance; a NaN component fails
// because its comparison is false.
inline ::testing::AssertionResult VecNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

// Same rotation, component by component up to the sign of the whole quaternion (q and -q agree).
inline ::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-5f) {
    // For b = -a the dot product is negative, so s flips b back onto a.
    float s = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    if (std::fabs(a.x - s * b.x) <= tol && std::fabs(a.y - s * b.y) <= tol &&
        std::fabs(a.z - s * b.z) <= tol && std::fabs(a.w - s * b.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

}  // namespace engine::test
