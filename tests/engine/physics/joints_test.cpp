/*
 * Builds small jointed assemblies out of boxes, steps the simulation and checks where the bodies
 * end up, for configurable, fixed and hinge joints. The drive and limit tests call Wrist to get a
 * hand hanging from a fixed arm, set a target rotation and let the solver run, and DriveError then
 * reduces the two final rotations to a single angle of error. Both helpers share arm_ and hand_,
 * which stay null until a test fills them, so DriveError needs the bodies to exist first. The
 * remaining tests build their own boxes. At the fixture's default step of 0.005 s, Step(200) is
 * one simulated second.
 */
#include <cmath>

#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "physics_fixture.h"

namespace engine {
namespace {

// The angle is unsigned and in degrees, so the order of the arguments does not matter and a bound
// of 1.f in these tests means one degree.
float AngleDeg(const Quaternion& a, const Quaternion& b) {
    return Quaternion::Angle(a, b);
}

// A kinematic arm with a 2.5 kg hand (0.08 x 0.2 x 0.08 m) hanging under it; the joint is on the arm (body
// A), connected to the hand (body B), anchored at the top of the hand, like the fighter's wrist.
class JointsTest : public PhysicsTest {
protected:
    // Creates both bodies as a side effect and returns the joint, which belongs to the arm. The
    // linear axes are locked so that the drives only have rotation to work on. The angular motions
    // are left alone here, which lets JointLimit restrict them afterwards.
    ConfigurableJoint* Wrist(const JointDrive& drive, Vector3 axis = Vector3::right,
                             Vector3 secondary = Vector3::up) {
        // The anchor is the same world point on both bodies: 1 - 0.05 = 0.95 from the arm, and
        // 0.85 + 0.2 / 2 = 0.95 for the top of the hand. The joint therefore starts with no gap to
        // close, and any motion comes from gravity and the drives.
        arm_ = Box("Arm", {0, 1, 0}, {0.1f, 0.1f, 0.1f}, 0.f, true);
        hand_ = Box("Hand", {0, 0.85f, 0}, {0.08f, 0.2f, 0.08f}, 2.5f);
        auto* j = arm_->AddComponent<ConfigurableJoint>();
        j->SetAnchor({0, -0.05f, 0});
        j->SetAxis(axis);
        j->SetSecondaryAxis(secondary);
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Locked);
        j->SetZMotion(ConfigurableJointMotion::Locked);
        j->SetAngularXDrive(drive);
        j->SetAngularYZDrive(drive);
        j->SetConnectedBody(hand_->GetComponent<Rigidbody>());
        return j;
    }
    // The convention: r = qB^-1 qA is pulled towards r0 L T^-1 L^-1 (r0 identity here: both start unrotated).
    float DriveError(const ConfigurableJoint* j) const {
        // Builds L, the joint's own frame, with its x along the axis and its y along the part of
        // the secondary axis that is square to it. With axis right and secondary up, L is the
        // identity. The inputs need not be unit length, as the (1, 1, 0) case shows, but they must
        // not be parallel or the cross product is zero.
        const Quaternion l = Quaternion::LookRotation(
            Vector3::Cross(j->axis(), j->secondaryAxis()).normalized(),
            Vector3::Cross(Vector3::Cross(j->axis(), j->secondaryAxis()), j->axis()).normalized());
        // For a target of 40 degrees about x and L the identity, this is -40 about x. A hand
        // turned by +40 under an unturned arm gives r = -40 as well, so the error is 0.
        const Quaternion wanted = l * Quaternion::Inverse(j->targetRotation()) * Quaternion::Inverse(l);
        const Quaternion r =
            Quaternion::Inverse(hand_->transform()->rotation()) * arm_->transform()->rotation();
        return AngleDeg(r, wanted);
    }
    GameObject* arm_ = nullptr;
    GameObject* hand_ = nullptr;
};

// The Euler angles, in degrees, become the target rotation in the joint's frame, which the two
// axes define. The name only labels a failure.
struct TargetCase {
    const char* name;
    Vector3 euler;
    Vector3 axis, secondary;
};

class DrivenJointTarget : public JointsTest, public ::testing::WithParamInterface<TargetCase> {};

// The second check, a further second later, catches a drive that passes through the target but
// then drifts or keeps swinging.
TEST_P(DrivenJointTarget, ReachesTheTargetWithinADegreeInOneSecondAndHoldsIt) {
    const TargetCase c = GetParam();
    ConfigurableJoint* j = Wrist({4500, 405, 3.4028235e38f}, c.axis, c.secondary);
    j->SetTargetRotation(Quaternion::Euler(c.euler));
    Step(200);
    EXPECT_LT(DriveError(j), 1.f) << c.name;
    Step(200);
    EXPECT_LT(DriveError(j), 1.f) << c.name;
}

// The same kind of target is run in different joint frames because a mistake in the change of
// frame is invisible while L is the identity. In the elbow frame the joint's x is world up, so a
// target of 40 about x turns the hand about the vertical.
INSTANTIATE_TEST_SUITE_P(
    AboutEachAxisAndCombined, DrivenJointTarget,
    ::testing::Values(TargetCase{"x", {40, 0, 0}, Vector3::right, Vector3::up},
                      TargetCase{"y", {0, 50, 0}, Vector3::right, Vector3::up},
                      TargetCase{"z", {0, 0, -35}, Vector3::right, Vector3::up},
                      TargetCase{"combined", {25, -30, 15}, Vector3::right, Vector3::up},
                      TargetCase{"elbow frame x", {40, 0, 0}, Vector3::up, Vector3::right},
                      TargetCase{"elbow frame combined", {-20, 30, 10}, Vector3::up, Vector3::right},
                      TargetCase{"tilted frame", {10, 20, 30}, Vector3(1, 1, 0), Vector3(0, 0, 1)}));

TEST_F(JointsTest, TargetRotationIsTheInverseOfTheWantedChange) {
    // Hand turned +40 degrees about the joint's X axis needs targetRotation = Euler(-40, 0, 0) on a joint
    // whose connected body is the hand: r = qB^-1 qA = AngleAxis(-40, x) = L T^-1 L^-1 with T = AngleAxis(40,
    // x).
    ConfigurableJoint* j = Wrist({4500, 405, 3.4028235e38f});
    j->SetTargetRotation(Quaternion::AngleAxis(40, Vector3::right));
    Step(200);
    // Compares the hand's world rotation directly, without DriveError, so the sign convention is
    // checked independently of that helper. This works because the kinematic arm stays unrotated.
    EXPECT_LT(AngleDeg(hand_->transform()->rotation(), Quaternion::AngleAxis(40, Vector3::right)), 1.f);
}

TEST_F(JointsTest, WorldSpaceTargetTurnsTheJointBodyInTheWorld) {
    // Joint on the hand (A), connected to the kinematic arm: A's world rotation goes to (L T L^-1)^-1 S.
    arm_ = Box("Arm", {0, 1, 0}, {0.1f, 0.1f, 0.1f}, 0.f, true);
    hand_ = Box("Hand", {0, 0.85f, 0}, {0.08f, 0.2f, 0.08f}, 2.5f);
    const Quaternion start = Quaternion::AngleAxis(15, Vector3::up);
    // The 15 degree turn is applied before the joint is added, so it belongs to the starting pose
    // S that the expected result is built on. Without it, a joint that ignored S would give the
    // same answer.
    hand_->transform()->SetRotation(start);
    auto* j = hand_->AddComponent<ConfigurableJoint>();
    j->SetAnchor({0, 0.1f, 0});
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetAngularXDrive({5000, 450, 3.4028235e38f});
    j->SetAngularYZDrive({5000, 450, 3.4028235e38f});
    j->SetConfiguredInWorldSpace(true);
    j->SetConnectedBody(arm_->GetComponent<Rigidbody>());
    const Quaternion target = Quaternion::Euler(0, 30, 20);
    j->SetTargetRotation(target);
    Step(200);
    EXPECT_LT(AngleDeg(hand_->transform()->rotation(), Quaternion::Inverse(target) * start), 1.f);

    // The connected body turning takes the world target with it: a grip between two moving bodies must
    // hold them relative to each other, not hold the item's world rotation still.
    const Quaternion turn = Quaternion::AngleAxis(60, Vector3::up);
    // Turns the arm by 0.6 degrees a step, reaching 60 after 100 steps, so the hand is led round
    // gradually instead of facing a sudden jump. The second of stepping afterwards lets the
    // remaining lag die out.
    for (int i = 1; i <= 100; ++i) {
        arm_->GetComponent<Rigidbody>()->MoveRotation(Quaternion::AngleAxis(0.6f * float(i), Vector3::up));
        Step(1);
    }
    Step(200);
    EXPECT_LT(AngleDeg(hand_->transform()->rotation(), turn * Quaternion::Inverse(target) * start), 1.f);
}

// Limits, target and expected angle are degrees about the joint's x axis. The expected value is
// the target where it lies inside the range, otherwise the nearer limit.
struct LimitCase {
    const char* name;
    Vector3 axis, secondary;
    float low, high, target, expected;
};

class JointLimit : public JointsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimit, HoldsAgainstTheDrive) {
    const LimitCase c = GetParam();
    ConfigurableJoint* j = Wrist({4500, 405, 3.4028235e38f}, c.axis, c.secondary);
    // With y and z locked, x is the only angular freedom left, so the result can be read as one
    // signed angle.
    j->SetAngularXMotion(ConfigurableJointMotion::Limited);
    j->SetAngularYMotion(ConfigurableJointMotion::Locked);
    j->SetAngularZMotion(ConfigurableJointMotion::Locked);
    j->SetLowAngularXLimit({c.low, 0, 0});
    j->SetHighAngularXLimit({c.high, 0, 0});
    j->SetTargetRotation(Quaternion::Euler(c.target, 0, 0));
    Step(300);
    float angle;
    Vector3 axis;
    j->CurrentJointRotation().ToAngleAxis(angle, axis);
    // A negative turn can come back as a positive angle about the opposite axis, for instance -70
    // about x as 70 about -x, so the sign is taken from the axis. Close to zero the axis carries
    // no useful direction, which is why the check below uses plain 0 there.
    const float signedAngle = axis.x < 0 ? -angle : angle;
    EXPECT_NEAR(angle < 1e-3f ? 0.f : signedAngle, c.expected, 1.f) << c.name;
}

// Each range is tried with a target beyond it and, for the knee and the right elbow, one inside
// it. A knee target of 170 must stop at 160, while 90 must be reached exactly, showing that the
// limit does not disturb the drive within its range.
INSTANTIATE_TEST_SUITE_P(
    FighterLimits, JointLimit,
    ::testing::Values(LimitCase{"knee", Vector3::right, Vector3::up, 0, 160, 170, 160},
                      LimitCase{"knee bent", Vector3::right, Vector3::up, 0, 160, 90, 90},
                      LimitCase{"right elbow", Vector3::up, Vector3::right, -160, 0, 20, 0},
                      LimitCase{"right elbow bent", Vector3::up, Vector3::right, -160, 0, -70, -70},
                      LimitCase{"left elbow", Vector3::up, Vector3::right, 0, 160, -20, 0}));

struct StabilityCase {
    float spring, damper, step;
};

class DriveStability : public JointsTest, public ::testing::WithParamInterface<StabilityCase> {};

// Ten thousand steps are 50 s at 0.005 and 25 s at 0.0025, long enough for a slowly growing
// oscillation to show.
TEST_P(DriveStability, StaysStableForTenThousandSteps) {
    const StabilityCase c = GetParam();
    ConfigurableJoint* j = Wrist({c.spring, c.damper, 3.4028235e38f});
    auto* hand = hand_->GetComponent<Rigidbody>();
    // Raises the speed cap far above the 2000 tested below, so that a clamp cannot hide a drive
    // that is gaining energy.
    hand->SetMaxAngularVelocity(1e6f);
    j->SetTargetRotation(Quaternion::Euler(30, 20, 0));
    float peak = 0;
    for (int i = 0; i < 10000; ++i) {
        Physics::Simulate(c.step);
        peak = std::max(peak, hand->angularVelocity().magnitude());
    }
    ASSERT_TRUE(std::isfinite(peak));
    EXPECT_LT(peak, 2000.f);
    // 0.002 rad is about 0.11 degrees, much tighter than the one degree allowed in the one-second
    // tests, because here the joint has had time to settle.
    EXPECT_LT(DriveError(j) * Mathf::Deg2Rad, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(SpringsAndSteps, DriveStability,
                         ::testing::Values(StabilityCase{1000, 50, 0.005f}, StabilityCase{5000, 1, 0.005f},
                                           StabilityCase{50000, 1, 0.005f},
                                           StabilityCase{50000, 2500, 0.005f},
                                           StabilityCase{1000, 1, 0.0025f},
                                           StabilityCase{50000, 1, 0.0025f}));

TEST_F(JointsTest, DriveStaysStableAcrossAChangeOfStep) {
    ConfigurableJoint* j = Wrist({50000, 1, 3.4028235e38f});
    j->SetTargetRotation(Quaternion::Euler(0, 0, 30));
    Step(5000, 0.005f);
    // The target changes together with the step size, so the drive has real work to do under the
    // new step and cannot pass simply by staying at rest.
    j->SetTargetRotation(Quaternion::Euler(-20, 0, 0));
    Step(5000, 0.0025f);
    EXPECT_TRUE(std::isfinite(hand_->transform()->position().y));
    EXPECT_LT(DriveError(j) * Mathf::Deg2Rad, 0.002f);
}

TEST_F(JointsTest, ChangingTheTargetWakesASleepingBody) {
    ConfigurableJoint* j = Wrist({4500, 405, 3.4028235e38f});
    auto* hand = hand_->GetComponent<Rigidbody>();
    Step(1000);
    // The hand must really be asleep here, or the check after the new target would prove nothing.
    // That check comes before any further step, so setting the target must itself wake the body.
    ASSERT_TRUE(hand->IsSleeping());
    j->SetTargetRotation(Quaternion::Euler(45, 0, 0));
    EXPECT_FALSE(hand->IsSleeping());
    Step(200);
    EXPECT_LT(DriveError(j), 1.f);
}

// A grip made at run time: the item's hold point and the hand's grip point start 0.3 m apart.
TEST_F(JointsTest, GripJointCreatedAtRunTimePullsItsAnchorsTogether) {
    GameObject* wrist = Box("Wrist", {0, 1, 0}, {0.1f, 0.1f, 0.1f}, 0.f, true);
    GameObject* item = Box("Sword", {0.3f, 0.8f, 0}, {0.05f, 0.8f, 0.05f}, 1.5f);
    Step(5);
    auto* j = item->AddComponent<ConfigurableJoint>();
    // Keeps the given connected anchor, the wrist's centre, so the gap remains for the joint to
    // close: the hold point is at (0.3, 1, 0) and the wrist at (0, 1, 0). Once they meet the two
    // boxes overlap, which is possible because joined bodies do not collide unless that is
    // enabled.
    j->SetAutoConfigureConnectedAnchor(false);
    j->SetAnchor({0, 0.2f, 0});
    j->SetConnectedAnchor({0, 0, 0});
    j->SetConnectedBody(wrist->GetComponent<Rigidbody>());
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetAngularXDrive({5000, 1, 3.402823e38f});
    j->SetAngularYZDrive({5000, 1, 3.402823e38f});
    Step(200);
    const Vector3 hold = item->transform()->TransformPoint({0, 0.2f, 0});
    EXPECT_LT(Vector3::Distance(hold, wrist->transform()->position()), 2e-3f);
}

TEST_F(JointsTest, SwappingTheConnectedBodyMovesTheItemWithTheNewBody) {
    Physics::SetGravity(Vector3::zero);
    GameObject* first = Box("First", {-1, 0, 0}, {0.2f, 0.2f, 0.2f}, 0.f, true);
    GameObject* second = Box("Second", {1, 0, 0}, {0.2f, 0.2f, 0.2f}, 0.f, true);
    GameObject* item = Box("Item", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 1.f);
    auto* j = item->AddComponent<ConfigurableJoint>();
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetConnectedBody(first->GetComponent<Rigidbody>());
    Step(10);
    j->SetConnectedBody(second->GetComponent<Rigidbody>());
    EXPECT_EQ(j->connectedBody(), second->GetComponent<Rigidbody>());
    // The two kinematic bodies move apart, 5 mm a step, to y = -1 and y = 1. The item ends at y =
    // 1 only if it follows the second, and at x = 0 only if the offset it had at the swap is kept.
    for (int i = 1; i <= 200; ++i) {
        first->transform()->SetPosition({-1, -i * 0.005f, 0});
        second->transform()->SetPosition({1, i * 0.005f, 0});
        Step(1);
    }
    EXPECT_NEAR(item->transform()->position().y, 1.f, 0.01f);
    EXPECT_NEAR(item->transform()->position().x, 0.f, 0.01f);
}

TEST_F(JointsTest, DestroyingABodyThatHasJointsRemovesThemCleanly) {
    GameObject* anchor = Box("Anchor", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, 0.f, true);
    GameObject* middle = Box("Middle", {0, 1.5f, 0}, {0.2f, 0.2f, 0.2f}, 1.f);
    GameObject* lower = Box("Lower", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, 1.f);
    auto* upperJoint = anchor->AddComponent<FixedJoint>();
    upperJoint->SetConnectedBody(middle->GetComponent<Rigidbody>());
    auto* lowerJoint = middle->AddComponent<FixedJoint>();
    lowerJoint->SetConnectedBody(lower->GetComponent<Rigidbody>());
    Step(100);
    EXPECT_NEAR(lower->transform()->position().y, 1.f, 0.01f);
    // This also removes lowerJoint, which lives on the middle body, so that pointer must not be
    // used again. upperJoint survives because the anchor owns it, and only loses its connection.
    DestroyImmediate(middle);
    EXPECT_EQ(upperJoint->connectedBody(), nullptr);
    // Half a second of free fall is about 1.23 m, which takes the lower body from y = 1 to roughly
    // -0.23.
    Step(100);
    EXPECT_LT(lower->transform()->position().y, 0.f);  // falls freely
    // The joint left without its body stays inert, and a new body can be connected.
    GameObject* again = Box("Again", {0, 1.5f, 0}, {0.2f, 0.2f, 0.2f}, 1.f);
    upperJoint->SetConnectedBody(again->GetComponent<Rigidbody>());
    Step(100);
    EXPECT_NEAR(again->transform()->position().y, 1.5f, 0.01f);
    DestroyImmediate(anchor);
    // Ten steps give a drop of only about 12 mm, so the check asks just for a position below the
    // start.
    Step(10);
    EXPECT_LT(again->transform()->position().y, 1.5f);
}

TEST_F(JointsTest, JointWithoutConnectedBodyHoldsToTheWorld) {
    GameObject* lamp = Box("Lamp", {2, 3, 0}, {0.2f, 0.2f, 0.2f}, 1.f);
    auto* j = lamp->AddComponent<ConfigurableJoint>();
    j->SetAnchor({0, 0.5f, 0});
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    Step(400);
    // Hangs 0.5 m below its world anchor, swinging no further.
    EXPECT_NEAR(Vector3::Distance(lamp->transform()->TransformPoint({0, 0.5f, 0}), {2, 3.5f, 0}), 0, 1e-3f);
    // With no connected body the connected anchor is a world position, filled in from where the
    // anchor stood: 3 + 0.5 = 3.5.
    EXPECT_EQ(j->connectedAnchor(), Vector3(2, 3.5f, 0));
}

TEST_F(JointsTest, EnableCollisionDecidesWhetherTheJoinedBodiesPushEachOther) {
    Physics::SetGravity(Vector3::zero);
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, 0.f, true);
    GameObject* b = Box("B", {0.9f, 0, 0}, {1, 1, 1}, 1.f);  // overlapping by 0.1
    auto* j = a->AddComponent<ConfigurableJoint>();          // free in every axis: it only joins them
    j->SetConnectedBody(b->GetComponent<Rigidbody>());
    Step(100);
    EXPECT_NEAR(b->transform()->position().x, 0.9f, 1e-4f);
    // Applies to the existing joint, without recreating it. Gravity is off and A is kinematic, so
    // only contact can move B, and clearing the 0.1 overlap takes it from 0.9 to about 1.
    j->SetEnableCollision(true);
    Step(100);
    EXPECT_GT(b->transform()->position().x, 0.99f);
}

TEST_F(JointsTest, FixedJointBreaksAboveItsBreakForce) {
    GameObject* anchor = Box("Anchor", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, 0.f, true);
    GameObject* weight = Box("Weight", {0, 1.7f, 0}, {0.2f, 0.2f, 0.2f}, 2.5f);
    auto* j = anchor->AddComponent<FixedJoint>();
    j->SetConnectedBody(weight->GetComponent<Rigidbody>());
    j->SetBreakForce(100);
    Step(50);
    EXPECT_NEAR(weight->transform()->position().y, 1.7f, 0.01f);
    EXPECT_NEAR(j->currentForce().magnitude(), 2.5f * 9.81f, 1.f);
    // The joint carries 2.5 * 9.81, about 24.5 N, which is under the first threshold of 100 but
    // over this one.
    j->SetBreakForce(10);
    Step(50);
    // Breaking removes the component, so the test looks it up again on the anchor and no longer
    // touches j.
    EXPECT_EQ(anchor->GetComponent<FixedJoint>(), nullptr);
    EXPECT_LT(weight->transform()->position().y, 1.6f);
}

TEST_F(JointsTest, HingeSpringFollowsItsTargetWithinItsLimits) {
    Physics::SetGravity(Vector3::zero);
    GameObject* frame = Box("Frame", {0, 0, 0}, {0.1f, 1, 0.1f}, 0.f, true);
    GameObject* door = Box("Door", {0.5f, 0, 0}, {0.9f, 1, 0.05f}, 5.f);
    auto* hinge = door->AddComponent<HingeJoint>();
    // Puts the hinge line at 0.5 - 0.5 = 0, the centre of the frame.
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis(Vector3::up);
    hinge->SetConnectedBody(frame->GetComponent<Rigidbody>());
    hinge->SetUseSpring(true);
    hinge->SetSpring({200, 20, 30});
    Step(400);
    EXPECT_NEAR(hinge->angle(), 30.f, 1.f);
    EXPECT_NEAR(Quaternion::Angle(door->transform()->rotation(), Quaternion::AngleAxis(30, Vector3::up)), 0,
                1.f);
    // The door stands at 30 degrees, already outside the new range, so the limit has to bring it
    // back to 10 and hold it there while the spring still pulls towards 30.
    hinge->SetUseLimits(true);
    hinge->SetLimits({-10, 10, 0});
    Step(400);
    EXPECT_NEAR(hinge->angle(), 10.f, 1.f);
    EXPECT_NEAR(hinge->velocity(), 0.f, 1.f);
}

TEST_F(JointsTest, LinearDamperDriveDragsAlongAFreeAxis) {
    // The blades' drag joint: X locked, Y and Z free with dampers; the flesh body follows the blade's motion.
    Physics::SetGravity(Vector3::zero);
    GameObject* blade = Box("Blade", {0, 0, 0}, {0.05f, 0.05f, 1}, 0.f, true);
    blade->GetComponent<Collider>()->SetIsTrigger(true);  // the blade's edge is a trigger inside the flesh
    GameObject* flesh = Box("Flesh", {0, 0, 0.2f}, {0.2f, 0.2f, 0.2f}, 1.f);
    auto* j = blade->AddComponent<ConfigurableJoint>();
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetAngularXMotion(ConfigurableJointMotion::Free);
    j->SetAngularYMotion(ConfigurableJointMotion::Locked);
    j->SetAngularZMotion(ConfigurableJointMotion::Locked);
    // The springs are zero, so these drives only resist relative velocity and never pull the flesh
    // back to a position.
    j->SetYDrive({0, 2000, 3.4028235e38f});
    j->SetZDrive({0, 1000, 3.4028235e38f});
    j->SetAngularXDrive({0, 2000, 3.4028235e38f});
    j->SetAngularYZDrive({0, 2000, 3.4028235e38f});
    // The boxes overlap, so with collision enabled it is the trigger flag on the blade that keeps
    // contact from pushing the flesh away.
    j->SetEnableCollision(true);
    j->SetConnectedBody(flesh->GetComponent<Rigidbody>());
    for (int i = 1; i <= 100; ++i) {
        blade->transform()->SetPosition({0, i * 0.002f, 0});
        Step(1);
    }
    // 0.4 m/s for 0.5 s: a stiff damper on 1 kg drags it nearly all the way.
    EXPECT_NEAR(flesh->transform()->position().y, 0.2f, 0.01f);
    EXPECT_NEAR(flesh->transform()->position().z, 0.2f, 1e-3f);
}

}  // namespace
}  // namespace engine
