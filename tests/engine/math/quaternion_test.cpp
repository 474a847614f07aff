/*
 * Fixes the rotation conventions: a left-handed frame, Euler angles in degrees applied z, then x,
 * then y, and products that apply their right operand first. Later tests rely on Euler to build
 * the rotations they expect, so a failure in the first tests can spread through the rest. Results
 * are mostly compared with SameRotation, because a quaternion and its negative turn a vector
 * alike. Exact equality is kept for defined fallbacks such as a zero axis or a zero quaternion.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::SameRotation;
using test::VecNear;

struct Turn {
    Quaternion q;
    Vector3 in;
    Vector3 out;
};

// A positive turn about y takes forward to right, and one about x takes forward to down. The axis
// {0, 5, 0} must act like up, so its length may not influence the turn.
TEST(Quaternion, PositiveTurnsFollowTheLeftHandedFrame) {
    const Turn turns[] = {
        {Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {Quaternion::Euler(0, -90, 0), Vector3::forward, Vector3::left},
        {Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
        {Quaternion::Euler(90, 0, 0), Vector3::up, Vector3::forward},
        {Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
        {Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {Quaternion::AngleAxis(90, Vector3{0, 5, 0}), Vector3::forward, Vector3::right},
        {Quaternion::AngleAxis(180, Vector3::right), Vector3{0, 1, 2}, Vector3{0, -1, -2}},
        {Quaternion::identity, Vector3{1, 2, 3}, Vector3{1, 2, 3}},
    };
    for (const Turn& t : turns) EXPECT_TRUE(VecNear(t.q * t.in, t.out)) << t.q << " * " << t.in;
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Each case gives a different vector if the order of the three turns changes.
    EXPECT_TRUE(VecNear(Quaternion::Euler(90, 90, 0) * Vector3::up, Vector3::right));
    // The z turn takes right to up, and the x turn then takes up to forward. With x first, right
    // would stay put and then end at up.
    EXPECT_TRUE(VecNear(Quaternion::Euler(90, 0, 90) * Vector3::right, Vector3::forward));
    // The z turn takes right to up, which the y turn leaves alone.
    EXPECT_TRUE(VecNear(Quaternion::Euler(0, 90, 90) * Vector3::right, Vector3::up));
    const Vector3 angles[] = {{10, 20, 30}, {-70, 200, 45}, {89, -30, 170}};
    for (Vector3 e : angles) {
        // The rightmost factor acts first, so z, x, y is written here from right to left.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                              Quaternion::AngleAxis(e.x, Vector3::right) *
                              Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << e;
    }
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // pitch first: forward -> down, which the yaw leaves alone.
    EXPECT_TRUE(VecNear((yaw * pitch) * Vector3::forward, Vector3::down));
    // yaw first: forward -> right, which the pitch leaves alone.
    EXPECT_TRUE(VecNear((pitch * yaw) * Vector3::forward, Vector3::right));
    // A vector off all the axes shows that the product equals applying the two turns one after the
    // other.
    Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(VecNear((yaw * pitch) * v, yaw * (pitch * v), 1e-5f));
}

// The angles passed to Euler and the angles eulerAngles gives back; the two may differ while
// describing the same rotation.
struct EulerCase {
    Vector3 in;
    Vector3 readBack;
};

// Each angle comes back in 0..360, so -10 reads as 350. For an x of 120 the other branch gives 180
// - 120 = 60, with y and z both moved by 180. At x = 90 with y = 30 and z = 20, only the
// difference of 10 survives, and it is reported as y.
TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 270}, {45, 180, 270}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89.5f, 300, 5}, {270.5f, 300, 5}},
        {{270, 0, 0}, {270, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 720.5f, -360}, {0, 0.5f, 0}},
        {{0, -0.25f, 0}, {0, 359.75f, 0}},
        // x beyond +-90 is read on the other branch: same rotation, y and z half a turn round.
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{-100, 10, 0}, {280, 190, 180}},
        // At x = +-90 the z turn is folded into y: +90 sees y - z, -90 sees y + z.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{90, 0, 45}, {90, 315, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 100, 0}, {270, 100, 0}},
        // Near the poles the angles are still read exactly.
        {{89.99f, 30, 20}, {89.99f, 30, 20}},
        {{-89.99f, 30, 20}, {270.01f, 30, 20}},
    };
    for (const EulerCase& c : cases) {
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        // The first check pins which of the equivalent triples is chosen; the second compares the
        // rotation itself, independently of the expected row.
        EXPECT_TRUE(VecNear(e, c.readBack, 2e-3f)) << "Euler" << c.in << " read back " << e;
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << c.in;
    }
}

TEST(Quaternion, EulerAnglesKeepOneBranchForAnyRotation) {
    // x always lies on -90..90 (0..90 or 270..360), z is 0 at the poles, and the angles rebuild the rotation.
    Random rng(7);
    for (int i = 0; i < 2000; ++i) {
        Quaternion q = rng.rotation();
        // Random rotations hardly ever hit a pole, so every fourth one is built there on purpose,
        // with y and z up to two turns either way.
        bool pole = i % 4 == 0;
        if (pole) {
            q = Quaternion::Euler(rng.value() < 0.5f ? 90.0f : -90.0f, rng.Range(-720.f, 720.f),
                                  rng.Range(-720.f, 720.f));
        }
        Vector3 e = q.eulerAngles();
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(e[k], 0.0f);
            // The upper bound is strict. A tiny negative angle plus 360 rounds to 360 in single
            // precision, and that has to come out as 0 instead.
            EXPECT_LT(e[k], 360.0f);
        }
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e;
        if (pole) {
            // Exact on purpose: at a pole z has to be 0, not merely small.
            EXPECT_EQ(e.z, 0.0f) << e;
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-5f)) << q << " -> " << e;
    }
}

TEST(Quaternion, AngleAxisRoundTrip) {
    float angle = -1;
    Vector3 axis;
    // The axis goes in with length 1.41 and must come back with length 1.
    Quaternion::AngleAxis(30, Vector3{1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 30, 1e-4f);
    EXPECT_TRUE(VecNear(axis, Vector3{1, 1, 0}.normalized()));
    // The angle is reported as positive, so -90 about up reads back as 90 about down.
    Quaternion::Euler(0, -90, 0).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90, 1e-4f);
    EXPECT_TRUE(VecNear(axis, Vector3::down));
    // No turn means no axis to recover, and right is the defined answer.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(VecNear(axis, Vector3::right));
    // A zero axis has no direction to turn about, so the angle is ignored and identity results.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

// Forward is met exactly, while up only settles the roll. With forward along z, an up of {0, 1, 1}
// gives identity because only its part across forward counts. Looking along {0, 1, 1} means
// raising the view by 45, which is -45 about x. A zero forward falls back to identity.
TEST(Quaternion, LookRotationPointsForwardAndKeepsUpInPlane) {
    struct Look {
        Vector3 forward, up;
        Quaternion expected;
    };
    const Look looks[] = {
        {Vector3::forward, Vector3::up, Quaternion::identity},
        {Vector3::right, Vector3::up, Quaternion::Euler(0, 90, 0)},
        {Vector3::back, Vector3::up, Quaternion::Euler(0, 180, 0)},
        {{1, 0, 1}, Vector3::up, Quaternion::Euler(0, 45, 0)},
        {{0, 1, 1}, Vector3::up, Quaternion::Euler(-45, 0, 0)},
        {{0, -3, 3}, Vector3::up, Quaternion::Euler(45, 0, 0)},
        {Vector3::forward, Vector3::right, Quaternion::Euler(0, 0, -90)},
        {Vector3::forward, {0, 1, 1}, Quaternion::identity},
        {Vector3::zero, Vector3::up, Quaternion::identity},
    };
    for (const Look& l : looks)
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(l.forward, l.up), l.expected)) << l.forward;
    // Up parallel to forward still looks the right way.
    EXPECT_TRUE(VecNear(Quaternion::LookRotation(Vector3::down) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(VecNear(Quaternion::LookRotation(Vector3{0, 2, 0}) * Vector3::forward, Vector3::up));
}

// Lengths are ignored and only directions matter. The opposite pairs are the hard cases: their
// cross product is zero, so it cannot supply the axis and another perpendicular one is needed.
TEST(Quaternion, FromToRotationTakesFromOntoTo) {
    struct FromTo {
        Vector3 from, to;
    };
    const FromTo cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 0}},
        {{2, 0, 0}, {0, 0.5f, 0}},          {{1, 2, 3}, {-3, 1, 0.5f}},
        {Vector3::forward, Vector3::back},  {Vector3::up, Vector3::down},
        {{1, 0, 1}, {-1, 0, -1}},           {{0.3f, 0.4f, -0.2f}, {-0.3f, -0.4f, 0.2f}},
    };
    for (const FromTo& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
        // The turn must also be the smallest one. Without this check an extra twist about the
        // target direction would go unnoticed, since it leaves the mapped vector in place.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
    // Reversing a horizontal heading yaws about the vertical.
    EXPECT_TRUE(
        VecNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::up, Vector3::up));
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::up, Vector3::up * 3), Quaternion::identity));
    // A zero vector gives no direction to turn from, so the result is identity.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, SlerpTakesShortestPathAndClamps) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 270, 0);  // a quarter turn the short way, -90
    // The same rotation as b with every sign flipped. One of the two has a negative dot product
    // with a, so running both proves that the short way does not depend on the sign.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    for (Quaternion target : {b, negB}) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 0.5f), Quaternion::Euler(0, -45, 0)));
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, target, 0.5f), Quaternion::Euler(0, -45, 0)));
        // Factors outside 0..1 stop at the ends.
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 2.0f), b));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, -1.0f), a));
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, target, 3.0f), b));
    }
    // Without the clamp, a factor of 2 carries on past 40 degrees to 80.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, Quaternion::Euler(0, 40, 0), 2.0f),
                             Quaternion::Euler(0, 80, 0)));
    // Constant angular speed along the arc.
    Quaternion from = Quaternion::Euler(10, 20, 30);
    Quaternion to = Quaternion::Euler(-60, 140, 5);
    // The angle covered has to grow in proportion to t. A normalised straight blend would run
    // faster in the middle of the arc and miss this.
    float total = Quaternion::Angle(from, to);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Slerp(from, to, t)), total * t, 1e-2f) << t;
    // Nearly equal rotations interpolate without NaNs.
    Quaternion near = Quaternion::Euler(0, 0.001f, 0);
    // The usual slerp weights divide by the sine of the angle, which all but vanishes here.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, near, 0.5f), Quaternion::Euler(0, 0.0005f, 0)));
}

TEST(Quaternion, AngleInverseAndRotateTowards) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 30, 0)), 30, 1e-4f);
    // Across the wrap the distance is 20, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20, 1e-3f);
    // The cosine of half this angle rounds to 1 in single precision, so taking the arc cosine of
    // the dot product would give 0 and miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
    Quaternion q = Quaternion::Euler(12, -70, 200);
    // The negated quaternion is the same rotation, so the angle is 0 and not 360.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity));
    // At length 2 the conjugate alone would give a product of length 4; Inverse has to divide by
    // the squared length.
    Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(scaled) * scaled, Quaternion::identity));

    Quaternion target = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, target, 30),
                             Quaternion::Euler(0, 30, 0)));
    // A step larger than the 90 degrees left ends on the target without passing it.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, target, 200), target);
    // Length 0 cannot be divided out, so identity is returned.
    EXPECT_EQ(Quaternion::Normalize(Quaternion{0, 0, 0, 0}), Quaternion::identity);
}

}  // namespace
}  // namespace engine
