/*
 * Checks vector products, equality, normalisation, angles and interpolation, with attention to
 * degenerate input such as zero, tiny and opposite vectors. Signs follow the left-handed frame, in
 * which right cross up is forward.
 */
#include "engine/math/vector3.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::VecNear;

TEST(Vector3, CrossOfRightAndUpIsForward) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
}

// A difference of 0.000005 counts as equal and 0.00002 does not, so later EXPECT_EQ checks on
// vectors are slightly tolerant too.
TEST(Vector3, EqualityToleratesRoundOffOnly) {
    EXPECT_TRUE((Vector3{1, 0, 0} == Vector3{1 + 5e-6f, 0, 0}));
    EXPECT_FALSE((Vector3{1, 0, 0} == Vector3{1 + 2e-5f, 0, 0}));
    EXPECT_TRUE((Vector3{1, 2, 3} != Vector3{1, 2, 3.1f}));
}

TEST(Vector3, NormalizedDropsTinyVectors) {
    EXPECT_TRUE(VecNear(Vector3{3, 4, 0}.normalized(), Vector3{0.6f, 0.8f, 0}));
    // Too short to give a reliable direction, so the result is zero instead of a scaled-up error.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    Vector3 v{0, 0, -7};
    v.Normalize();
    EXPECT_EQ(v, Vector3::back);
}

TEST(Vector3, AnglesInDegrees) {
    struct Case {
        Vector3 from, to, axis;
        float signedAngle;
    };
    // Forward to {0, 1, 1} is -45 about right because a positive turn about x tips forward down.
    // The 0.0057 degree row needs a method that stays accurate at small angles, since the cosine
    // there rounds to 1. A zero vector gives 0.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::forward, Vector3::back, Vector3::up, 180},
        {Vector3::forward, {0, 1, 1}, Vector3::right, -45},
        {{2, 0, 0}, {5, 5, 0}, Vector3::forward, 45},
        {Vector3::forward, {0, 1e-4f, 1}, Vector3::right, -0.0057295f},
        {Vector3::zero, Vector3::up, Vector3::right, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), Mathf::Abs(c.signedAngle), 1e-4f) << c.from << c.to;
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-4f) << c.from << c.to;
    }
}

TEST(Vector3, ProjectionsAndReflection) {
    EXPECT_TRUE(VecNear(Vector3::Project({1, 2, 3}, {0, 2, 0}), {0, 2, 0}));
    // The normal's length must cancel: the dot product 10 over the squared length 25, times 5,
    // removes exactly the y of 2.
    EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    EXPECT_EQ(Vector3::Project({1, 2, 3}, Vector3::zero), Vector3::zero);
    EXPECT_TRUE(VecNear(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    // A length of 10 is cut to 5 by halving each component.
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_TRUE(VecNear(Vector3::ClampMagnitude({0, 1, 0}, 5), {0, 1, 0}));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(Vector3::zero, {0, 0, 10}, 4), {0, 0, 4}));
    // The step of 4 is longer than the way left, so it stops at the target.
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(Vector3::zero, {0, 0, 1}, 4), {0, 0, 1}));
    EXPECT_TRUE(VecNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {2, 4, 6}));
}

// Direction and length are blended separately: halfway between lengths 2 and 4 is 3, at 45 degrees
// of the 90.
TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    Vector3 mid = Vector3::Slerp(Vector3::forward * 2, Vector3::right * 4, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward), 45, 1e-3f);
    EXPECT_NEAR(mid.y, 0, 1e-6f);
    EXPECT_TRUE(VecNear(Vector3::Slerp(Vector3::forward, Vector3::right, 3), Vector3::right));
    // Opposite directions have no single arc between them, so the test asks only for unit length
    // and a right angle to the start, not for a particular direction.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0, 1e-5f);
}

}  // namespace
}  // namespace engine
