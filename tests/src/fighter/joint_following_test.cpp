/*
 * Checks how a joint's target rotation is derived from a bone's rotation, by the follower
 * component that runs each frame and by the static helpers that can be called directly. The
 * fixture joins two rigidbodies and wires a follower to the joint and to a separate bone. Follower
 * tests turn the bone, run a frame and read the joint's target. Helper tests run no frame after
 * their call, so the follower cannot overwrite the value they read. Logged messages collect in a
 * shared list, which shows whether a helper complained.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "src/fighter/configurable_joint_extensions.h"
#include "src/fighter/configurable_joint_script.h"
#include "tests/support/engine_fixture.h"

using bw::ConfigurableJointExtensions;
using bw::ConfigurableJointScript;
using engine::Quaternion;
using engine::Vector3;

namespace {

class JointFollowing : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Keeps the errors that some tests provoke off stderr. The messages still reach the
        // subscription below, which WrongSpaceLogsAndStillSets relies on.
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        auto* a = engine::GameObject::Create("A");
        a->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* b = engine::GameObject::Create("B");
        b->AddComponent<engine::Rigidbody>();
        joint = a->AddComponent<engine::ConfigurableJoint>();
        joint->SetConnectedBody(b->GetComponent<engine::Rigidbody>());
        bone = engine::GameObject::Create("ELBOW_RIGHT")->transform();
        follower = a->AddComponent<ConfigurableJointScript>();
        follower->hj = joint;
        follower->target = bone;
        // The handler captures this, so TearDown has to unsubscribe with the kept id before the
        // fixture goes away. The text arrives as a view and is copied into a string, since the
        // view need not outlive the call.
        logSub = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::messageReceived().Unsubscribe(logSub);
        EngineTest::TearDown();
    }
    // Compares component by component, so q and -q count as different here although they describe
    // the same rotation.
    static void ExpectQuat(const Quaternion& q, float x, float y, float z, float w) {
        EXPECT_NEAR(q.x, x, 1e-5f);
        EXPECT_NEAR(q.y, y, 1e-5f);
        EXPECT_NEAR(q.z, z, 1e-5f);
        EXPECT_NEAR(q.w, w, 1e-5f);
    }

    engine::ConfigurableJoint* joint = nullptr;
    engine::Transform* bone = nullptr;
    ConfigurableJointScript* follower = nullptr;
    std::vector<std::string> log;
    int logSub = 0;
};

struct SlotCase {
    const char* first;
    const char* second;
    const char* third;
    bool invert[3];
    float expected[3];  // from the bone rotation (0.1, 0.2, 0.3, w)
};

TEST_F(JointFollowing, CopiesPicksAndNegatesComponentsOnceAFrame) {
    const std::vector<SlotCase> cases = {
        {"x", "y", "z", {false, false, false}, {0.1f, 0.2f, 0.3f}},
        {"y", "x", "z", {false, false, false}, {0.2f, 0.1f, 0.3f}},  // the elbows
        {"x", "y", "z", {true, true, true}, {-0.1f, -0.2f, -0.3f}},  // the ball joint: the conjugate
        {"w", "", "Z", {false, false, false}, {0.1f, 0.1f, 0.1f}},   // anything else reads x
        {"z", "z", "y", {false, true, false}, {0.3f, -0.3f, 0.2f}},
    };
    // The squares 0.01 + 0.04 + 0.09 add up to 0.14, so this w (about 0.927) makes the quaternion
    // unit length.
    const Quaternion q = Quaternion(0.1f, 0.2f, 0.3f, std::sqrt(1.0f - 0.14f));
    for (const SlotCase& c : cases) {
        follower->firstRotation = c.first;
        follower->secondRotation = c.second;
        follower->thirdRotation = c.third;
        follower->invertFirst = c.invert[0];
        follower->invertSecond = c.invert[1];
        follower->invertThird = c.invert[2];
        bone->SetLocalRotation(q);
        RunFrames(1);
        SCOPED_TRACE(std::string(c.first) + "," + c.second + "," + c.third);
        // w is passed through as it is, neither picked nor negated. That is why negating x, y and
        // z yields the inverse of a unit quaternion.
        ExpectQuat(joint->targetRotation(), c.expected[0], c.expected[1], c.expected[2], q.w);
    }
}

TEST_F(JointFollowing, InvertingAZeroComponentGivesPositiveZero) {
    follower->invertFirst = follower->invertSecond = follower->invertThird = true;
    bone->SetLocalRotation(Quaternion::identity);
    RunFrames(1);
    // Plain negation of 0.0f gives -0.0f, which compares equal to zero, so the sign bit has to be
    // tested itself.
    EXPECT_FALSE(std::signbit(joint->targetRotation().x));
    EXPECT_FALSE(std::signbit(joint->targetRotation().y));
    EXPECT_FALSE(std::signbit(joint->targetRotation().z));
}

TEST_F(JointFollowing, WithoutJointOrTargetNothingHappens) {
    // The bone is turned first so that a copy would show: its w is about 0.966, while the
    // untouched target keeps w at 1.
    bone->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    follower->target.reset();
    RunFrames(1);
    ExpectQuat(joint->targetRotation(), 0, 0, 0, 1);
    follower->target = bone;
    follower->hj.reset();
    RunFrames(1);  // no crash, nothing to set
    ExpectQuat(joint->targetRotation(), 0, 0, 0, 1);
}

// The helpers: with the default axes (x, y) the joint frame is the identity, so the formulas show plainly.
TEST_F(JointFollowing, LocalWorldAndTestTargetsFollowTheirFormulas) {
    const Quaternion t = Quaternion::Euler(10, 20, 30);
    const Quaternion s = Quaternion::Euler(-5, 40, 0);

    ConfigurableJointExtensions::SetTargetRotationLocal(*joint, t, s);
    // Quaternion products do not commute. The local form puts the inverse target first and the
    // world form below puts it last, so t and s turn about different axes to tell the two orders
    // apart.
    const Quaternion local = Quaternion::Inverse(t) * s;
    ExpectQuat(joint->targetRotation(), local.x, local.y, local.z, local.w);
    EXPECT_TRUE(log.empty());

    joint->SetConfiguredInWorldSpace(true);
    ConfigurableJointExtensions::SetTargetRotation(*joint, t, s);
    const Quaternion world = s * Quaternion::Inverse(t);
    ExpectQuat(joint->targetRotation(), world.x, world.y, world.z, world.w);
    EXPECT_TRUE(log.empty());

    ConfigurableJointExtensions::SetTestRotation(*joint, t, s);
    // The start rotation s is passed in but has no part in the result.
    const Quaternion test = Quaternion::Inverse(t);
    ExpectQuat(joint->targetRotation(), test.x, test.y, test.z, test.w);
}

TEST_F(JointFollowing, TheJointFrameConjugatesTheTarget) {
    // Axis y, secondary x: the frame of the elbows. A turn about the joint's x is a turn about the bone's y.
    joint->SetAxis(Vector3(0, 1, 0));
    joint->SetSecondaryAxis(Vector3(1, 0, 0));
    // The frame carries the joint's own x direction onto its configured axis, so right must land
    // on up.
    const Quaternion l = ConfigurableJointExtensions::JointFrame(*joint);
    EXPECT_LT((l * Vector3::right - Vector3::up).magnitude(), 1e-5f);
    const Quaternion t = Quaternion::AngleAxis(30, Vector3::up);
    ConfigurableJointExtensions::SetTestRotation(*joint, t, Quaternion::identity);
    const Quaternion expected = Quaternion::AngleAxis(-30, Vector3::right);
    // The inverse target is -30 degrees about the bone's y, and the frame maps that axis to the
    // joint's x. The absolute dot product accepts q and -q alike.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(joint->targetRotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(JointFollowing, WrongSpaceLogsAndStillSets) {
    const Quaternion t = Quaternion::Euler(0, 45, 0);
    // The joint is still in local space, so the world helper logs, then sets the inverse of 45
    // degrees about y: y is sin(-22.5°), about -0.383, and w about 0.924.
    ConfigurableJointExtensions::SetTargetRotation(*joint, t, Quaternion::identity);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(
        log[0],
        "SetTargetRotation must be used with joints that are configured in world space. For local space "
        "joints, use SetTargetRotationLocal.");
    ExpectQuat(joint->targetRotation(), 0, std::sin(-22.5f * 3.14159265f / 180), 0,
               std::cos(22.5f * 3.14159265f / 180));

    joint->SetConfiguredInWorldSpace(true);
    ConfigurableJointExtensions::SetTargetRotationLocal(*joint, Quaternion::identity, Quaternion::identity);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1],
              "SetTargetRotationLocal should not be used with joints that are configured in world space. For "
              "world space joints, use SetTargetRotation.");
    // The identity replaces the turn left by the first call, which proves that this mismatch sets
    // the target too.
    ExpectQuat(joint->targetRotation(), 0, 0, 0, 1);
}

TEST_F(JointFollowing, ParallelAxesStillGiveATarget) {
    joint->SetAxis(Vector3(0, 1, 0));
    // Two equal axes have a zero cross product and so define no frame. The test leaves open which
    // rotation comes out, but it must be finite and of unit length.
    joint->SetSecondaryAxis(Vector3(0, 1, 0));
    ConfigurableJointExtensions::SetTargetRotationLocal(*joint, Quaternion::Euler(0, 30, 0),
                                                        Quaternion::identity);
    const Quaternion q = joint->targetRotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
}

}  // namespace
