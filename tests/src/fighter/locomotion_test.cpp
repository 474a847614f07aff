/*
 * Tests what moves and steadies a fighter: balls pushed by input, the turning rule, the torque
 * that rights a body, and hinges that follow a target. Input is written straight into component
 * fields, frames are run, and the resulting velocity, joint state or spring is read back. The
 * small setups switch gravity off and use a 0.005 s physics step, so a 0.005 s frame holds one
 * step and speeds can be worked out by hand. The last test puts the parts together and rolls a
 * whole fighter across a floor at 60 Hz.
 */
#include <gtest/gtest.h>

#include "engine/physics/hinge_joint.h"
#include "engine/physics/sphere_collider.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/character_upright.h"
#include "src/fighter/hinge_joint_target.h"
#include "src/fighter/rotate_player.h"
#include "src/movesets/movesets_services.h"
#include "tests/src/fighter/fighter_fixture.h"
#include "tests/src/movesets/fake_match_settings.h"

using namespace bwtest;
using bw::BallMovement;
using bw::RotatePlayer;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using M = engine::ConfigurableJointMotion;

namespace {

/// A ball on a joint under a fighter root whose camera point faces a given yaw; no gravity, no floor, so
/// the pushes show plainly in the ball's velocity.
class BallMovementTest : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.005f);
        engine::Physics::SetGravity(Vector3::zero);
    }
    BallMovement* MakeBall(bool rolling, float facingYaw = 0.0f) {
        // The settings must exist before the frame at the end of this function, in which the ball
        // starts and takes over the rolling feet choice.
        auto* settings = GameObject::Create("Settings")->AddComponent<FakeMatchSettings>();
        settings->rollingFeet = rolling;
        GameObject* root = GameObject::Create("Fighter");
        auto* health = root->AddComponent<bw::PlayerHealth>();
        GameObject* point = GameObject::Create("CameraPoint", root->transform());
        point->transform()->SetRotation(Quaternion::Euler(20, facingYaw, 0));  // pitch is flattened away
        health->cameraPoint = point;
        GameObject* knee = GameObject::Create("KNEE_LEFT", root->transform());
        // Kinematic, so the ball's push cannot move the body it hangs from.
        knee->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        GameObject* ball = GameObject::Create("RollerBall_Left", root->transform());
        ball->transform()->SetPosition(Vector3(0, -1, 0));
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
        body = ball->AddComponent<engine::Rigidbody>();
        body->SetMass(1.0f);
        joint = ball->AddComponent<engine::ConfigurableJoint>();
        joint->SetConnectedBody(knee->GetComponent<engine::Rigidbody>());
        auto* mover = ball->AddComponent<BallMovement>();
        RunFrames(1, 0.005);
        return mover;
    }
    /// The velocity one frame of input gives the ball: the frame's Update adds the force, the next step
    /// applies it.
    Vector3 Push(BallMovement& mover, float vertical, float horizontal) {
        mover.verticalSpeed = vertical;
        mover.horizontalSpeed = horizontal;
        RunFrames(1, 0.005);
        // Drops the speed gained so far, from this input or an earlier one. What is read after the
        // second frame is the gain of a single step.
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
        RunFrames(1, 0.005);
        return body->velocity();
    }
    engine::Rigidbody* body = nullptr;
    engine::ConfigurableJoint* joint = nullptr;
};

TEST_F(BallMovementTest, WithRollingFeetOffItOnlyLocksTheBallAtStart) {
    BallMovement* mover = MakeBall(false);
    EXPECT_FALSE(mover->rollingFeet);
    EXPECT_EQ(joint->angularXMotion(), M::Locked);
    EXPECT_EQ(joint->angularYMotion(), M::Locked);
    EXPECT_EQ(joint->angularZMotion(), M::Locked);
    // One axis is freed by hand so that a renewed lock would show.
    joint->SetAngularXMotion(M::Free);
    EXPECT_EQ(Push(*mover, 1, 0).magnitude(), 0.0f);
    EXPECT_EQ(joint->angularXMotion(), M::Free) << "never touches the joint after its start";
}

TEST_F(BallMovementTest, AnyInputPushesWithTheFullSpeedInItsDirection) {
    // A yaw of 90 degrees turns forward from +Z to +X, and right from +X to -Z.
    BallMovement* mover = MakeBall(true, 90.0f);  // the fighter faces +X
    const Vector3 full = Push(*mover, 1, 0);
    EXPECT_EQ(joint->angularXMotion(), M::Free);
    EXPECT_GT(full.x, 0.0f);
    EXPECT_NEAR(full.z, 0.0f, 1e-4f);
    // speed x a 60 Hz frame's time over one 0.005 s step of a 1 kg ball.
    EXPECT_NEAR(full.magnitude(), 30000.0f / 60.0f * 0.005f, 0.01f);
    const Vector3 small = Push(*mover, 0.2f, 0);
    EXPECT_NEAR((small - full).magnitude(), 0.0f, 1e-4f) << "0.2 pushes as hard as 1";
    const Vector3 diagonal = Push(*mover, 1, 1);  // forward (+X) and right (-Z)
    EXPECT_NEAR(diagonal.magnitude(), full.magnitude(), 1e-3f);
    // The direction is normalised: the 2.5 m/s splits into about 1.77 along +X and 1.77 along -Z
    // instead of adding up to a faster diagonal.
    EXPECT_NEAR(diagonal.x, -diagonal.z, 1e-3f);
    const Vector3 back = Push(*mover, -1, 0);
    EXPECT_LT(back.x, 0.0f);
}

// The push holds through every step of a frame and does not scale with the frame's length: 0.02 s of rolling
// gains the same speed in one 50 Hz frame as in four 200 Hz frames.
TEST_F(BallMovementTest, ThePushIsTheSameForceAtAnyFrameRate) {
    BallMovement* mover = MakeBall(true);
    mover->verticalSpeed = 1.0f;
    auto gained = [&](int frames, double frameTime) {
        // This frame sets the push with the frame length under test. Its speed is then cleared, so
        // that both runs measure 0.02 s from rest.
        RunFrames(1, frameTime);  // the push is set
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
        RunFrames(frames, frameTime);
        return body->velocity().magnitude();
    };
    const float slow = gained(1, 0.02);
    const float fast = gained(4, 0.005);
    // A force of 500 over 0.02 s gives 10 m/s. The fast run gets there in four gains of 2.5.
    EXPECT_NEAR(slow, 30000.0f / 60.0f * 0.02f, 0.05f);
    EXPECT_NEAR(fast, slow, 0.05f);
}

TEST_F(BallMovementTest, ReleasingTheInputLocksTheBallInTheSameFrame) {
    BallMovement* mover = MakeBall(true);
    Push(*mover, 0, -0.5f);
    EXPECT_EQ(joint->angularYMotion(), M::Free);
    const Vector3 none = Push(*mover, 0, 0);
    EXPECT_EQ(joint->angularXMotion(), M::Locked);
    EXPECT_EQ(joint->angularYMotion(), M::Locked);
    EXPECT_EQ(joint->angularZMotion(), M::Locked);
    // The first frame of the release adds no new push, so after the velocities are cleared nothing
    // is left to move the ball.
    EXPECT_EQ(none.magnitude(), 0.0f);
}

class RotatePlayerRule : public bwtest::EngineTest {};

TEST_F(RotatePlayerRule, TurnsTheShortWayWithinOneDegreeTheInputsCount) {
    struct Case {
        float current, wanted, inputs, expected;
    };
    // From 350 to 10 the short way is +20, so the turn is 1 and not -1. At 10.5 against 10 the gap
    // is under one degree and the inputs decide. An exact half turn, 180 to 0, goes the positive
    // way. Angles are normalised first: -30 becomes 330, which lies 30 above 300 and gives -1, and
    // 725 becomes 5.
    const Case cases[] = {
        {350, 10, 0, 1}, {10, 350, 0, -1}, {10.5f, 10, 0, 0}, {10.5f, 10, 0.3f, 0.3f},
        {180, 0, 0, 1},  {0, 90, 0, 1},    {-30, 300, 0, -1}, {725, 0, 0, -1},
    };
    RotatePlayer& turner = *GameObject::Create("Ball")->AddComponent<RotatePlayer>();
    turner.useTargetRotation = true;
    for (const Case& c : cases) {
        turner.targetRotation = c.wanted;
        turner.rotationInputLeft = c.inputs;
        EXPECT_EQ(turner.TurnFor(c.current), c.expected) << c.current << " -> " << c.wanted;
    }
    turner.useTargetRotation = false;
    turner.rotationInputLeft = 0.4f;
    turner.rotationInputRight = -0.1f;
    // Without a target the two inputs are added: 0.4 + (-0.1) = 0.3.
    EXPECT_FLOAT_EQ(turner.TurnFor(0), 0.3f);
    EXPECT_FLOAT_EQ(RotatePlayer::NormalizeAngle(-30), 330);
    EXPECT_FLOAT_EQ(RotatePlayer::NormalizeAngle(725), 5);
}

class RightingTest : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.005f);
        engine::Physics::SetGravity(Vector3::zero);
    }
};

TEST_F(RightingTest, CharacterUprightGivesTheSameTorqueWhereverTheBodyStands) {
    Vector3 spins[2];
    int i = 0;
    // The same tilt at the origin and far from it. A torque that mixed in the world position would
    // spin the second body differently.
    for (Vector3 at : {Vector3(0, 0, 0), Vector3(40, 7, -25)}) {
        GameObject* g = GameObject::Create("Body");
        g->transform()->SetPosition(at);
        g->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
        g->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.3f, 1.0f, 0.3f));
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetMass(5);
        // Without drag the spin comes from the righting torque alone.
        rb->SetAngularDrag(0);
        auto* upright = g->AddComponent<bw::CharacterUpright>();
        RunFrames(1, 0.005);
        EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 40.0f);
        // The frame before this one let the component start and raise the spin limit. These ten
        // frames add ten steps of torque to compare.
        RunFrames(10, 0.005);
        spins[i++] = rb->angularVelocity();
        EXPECT_LT(rb->angularVelocity().z, 0.0f) << "turns back towards upright";
        upright->keepUpright = false;
    }
    EXPECT_LT((spins[0] - spins[1]).magnitude(), 1e-4f);
}

TEST(HingeTargetRule, FollowsTheAngleInsideTheLimitsNarrowedByFive) {
    struct Case {
        float angle;
        bool invert, clamp;
        float expected;
    };
    // Limits of -60 and 60 narrow to -55 and 55. Angles above 180 wrap to negative first: 350
    // becomes -10 and stays, 300 becomes -60 and is held at -55. Inverting turns 70 into -70, also
    // held at -55. Without the clamp 200 simply becomes -160.
    const Case cases[] = {
        {70, false, true, 55}, {350, false, true, -10}, {300, false, true, -55},
        {70, true, true, -55}, {70, false, false, 70},  {200, false, false, -160},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(bw::HingeJointTarget::TargetAngle(c.angle, c.invert, c.clamp, -60, 60), c.expected)
            << c.angle;
}

TEST_F(RightingTest, HingeJointTargetSetsTheSpringTargetEachFrame) {
    GameObject* a = GameObject::Create("Door");
    a->AddComponent<engine::Rigidbody>();
    auto* hinge = a->AddComponent<engine::HingeJoint>();
    // The limits are switched off but still hold -60 and 60, and the x case below is clamped by
    // those stored numbers.
    hinge->SetUseLimits(false);
    engine::JointLimits limits;
    limits.min = -60;
    limits.max = 60;
    hinge->SetLimits(limits);
    engine::JointSpring spring;
    spring.spring = 50;
    spring.damper = 5;
    hinge->SetSpring(spring);
    GameObject* target = GameObject::Create("Handle");
    auto* follow = a->AddComponent<bw::HingeJointTarget>();
    follow->hj = hinge;
    follow->target = target->transform();
    follow->z = true;
    target->transform()->SetLocalEulerAngles(Vector3(0, 0, 70));
    RunFrames(1, 0.005);
    EXPECT_FLOAT_EQ(hinge->spring().targetPosition, 70) << "z follows without clamp when limits are off";
    // The spring is written back with a new target position, so its stiffness must come through
    // unchanged.
    EXPECT_FLOAT_EQ(hinge->spring().spring, 50);
    follow->x = true;
    target->transform()->SetLocalEulerAngles(Vector3(70, 0, 0));
    RunFrames(1, 0.005);
    // Both x and z are on now and the target's z angle is 0, so 55 can come only from x: 70 held
    // at 60 - 5, even with limits off.
    EXPECT_FLOAT_EQ(hinge->spring().targetPosition, 55);
}

}  // namespace

namespace {

/// The fighter template on a floor with rolling feet on.
class RollingFeetOnTheBody : public bwtest::FighterWorld {
protected:
};

// The push is a continuous force over the whole frame, held through each of its physics steps: in frames of
// 1/60 s the fighter on its real body rolls forward (it crept 0.08 m in 3 s when the push lasted one step of
// each frame).
TEST_F(RollingFeetOnTheBody, FullInputRollsTheFighterForward) {
    // Created before the fighter is spawned, so that its balls find rolling feet switched on when
    // they start.
    auto* settings = GameObject::Create("Settings")->AddComponent<FakeMatchSettings>();
    settings->rollingFeet = true;
    bw::PlayerHealth* f = Spawn();
    // One second for the body to settle, so that its first movements do not count as rolling.
    RunFrames(60, 1.0 / 60.0);
    const Vector3 start = HipPosition(*f);
    auto balls = bw::Generic::FindComponentsInChildObjects<BallMovement>(f->gameObject());
    ASSERT_EQ(balls.size(), 2u);
    // Both feet get the same input, since one ball alone would push the body from one side.
    for (BallMovement* b : balls) b->verticalSpeed = 1.0f;
    RunFrames(180, 1.0 / 60.0);
    const Vector3 moved = HipPosition(*f) - start;
    std::printf("rolling 3 s: %.2f m forward, %.2f m aside\n", moved.z, moved.x);
    // Well above the 0.08 m creep, so a push that lasts one step per frame fails here. The two
    // checks below rule out drifting sideways by half the distance or more, and gaining distance
    // by toppling over.
    EXPECT_GT(moved.z, 0.3f);
    EXPECT_LT(std::fabs(moved.x), 0.5f * moved.z);
    EXPECT_GT(HipHeight(*f), 0.6f) << "fell over";
}

}  // namespace
