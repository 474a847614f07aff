/*
 * Pins down the scalar helpers at the points where implementations tend to differ: angle wrapping,
 * clamping, halves in rounding, tolerance near zero and a zero time step. The tests are
 * independent and call static functions; only SmoothDamp carries state from call to call, in the
 * velocity its caller passes in.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct AngleCase {
    float a, b, expected;
};

// Results lie above -180 and up to +180, so half a turn is +180 in either direction. From 10 to
// 350 is 340, which wraps to -20; from -725 to 725 is 1450, which leaves 10 after four full turns.
TEST(Mathf, DeltaAngleWrapsToTheShortWay) {
    const AngleCase cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180},  {180, 0, 180}, {0, 190, -170},
        {720, 10, 10},  {-30, 30, 60}, {0, 540, 180}, {-725, 725, 10}, {45, 45, 0},   {0, 359.5f, -0.5f},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-3f) << c.a << " " << c.b;
}

// The result is a plus t times the short difference and is not wrapped into 0..360. From 350 to 10
// the difference is 20, so halfway is 360 and not 0.
TEST(Mathf, LerpAngleGoesRoundTheShortWayAndClamps) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, -45},
        {0, 90, 2.0f, 90},    {0, 90, -1, 0},     {170, -170, 0.5f, 180},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-3f) << c.a << " " << c.b;
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // A step of 30 exceeds the 20 that remain, so the target comes back as given, 10 rather than
    // 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 30), 10, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
}

TEST(Mathf, RepeatPingPongAndInterpolation) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1);
    // Repeat stays in 0..length for negative input too: -1 goes up by one length to 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    // PingPong folds back at the length: 4 is 1 past 3, so it returns to 2, and 6.5 is 0.5 into
    // the next period of 6.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1, 3), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(6.5f, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // Equal ends leave no width to divide by, and the answer is 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
}

TEST(Mathf, RoundingHalvesGoToEven) {
    EXPECT_EQ(Mathf::Round(2.5f), 2);
    EXPECT_EQ(Mathf::Round(3.5f), 4);
    EXPECT_EQ(Mathf::Round(-2.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(2.6f), 3);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

// The tolerance grows with the operands: 0.5 passes at a million, while 0.00001 already fails at
// 1. Next to zero only a minute floor is left.
TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-44f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, SmoothDampSettlesWithoutOvershootAndRespectsMaxSpeed) {
    const float dt = 0.02f;
    for (float target : {10.0f, -4.0f}) {
        float x = 0, velocity = 0;
        for (int i = 0; i < 500; ++i) {
            x = Mathf::SmoothDamp(x, target, velocity, 0.3f, Mathf::Infinity, dt);
            // Multiplying by the target's sign lets one upper bound catch overshoot for both the
            // positive and the negative target.
            EXPECT_LE(x * Mathf::Sign(target), Mathf::Abs(target) + 1e-5f);
        }
        EXPECT_NEAR(x, target, 1e-3f);
        EXPECT_NEAR(velocity, 0, 1e-3f);
    }
    float x = 0, velocity = 0;
    for (int i = 0; i < 10; ++i) {
        float before = x;
        x = Mathf::SmoothDamp(x, 100, velocity, 0.1f, 2.0f, dt);
        // At a top speed of 2 a step of 0.02 covers at most 0.04, however far away the target is.
        EXPECT_LE(x - before, 2.0f * dt + 1e-5f);
    }
    // With no time elapsed the position and the velocity must both stay as they were.
    velocity = 3;
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, velocity, 0.2f, Mathf::Infinity, 0), 1);
    EXPECT_EQ(velocity, 3);
}

}  // namespace
}  // namespace engine
