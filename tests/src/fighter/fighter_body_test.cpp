/*
 * Runs a physical fighter for simulated seconds and measures how it stands, bends its elbows,
 * walks and turns. Each test spawns a fighter, steps the world in 0.005 s frames and compares
 * poses within tolerances, because joints driven by physics follow their goal only roughly. The
 * goal comes from the animated skeleton of the same fighter or from the turner on the hip ball.
 * Tests that loop over cases reset the engine and call SetUp again, so one case leaves nothing
 * behind for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"
#include "src/fighter/rotate_player.h"
#include "tests/src/fighter/fighter_fixture.h"

using namespace bwtest;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using J = bw::JointType;

namespace {

class FighterBody : public FighterWorld {
protected:
    /// Mean tracking error over the sixteen joints, degrees: each bone against its animated bone, the hip
    /// against the ball's turn times the animated hip.
    float MeanTrackingError(bw::PlayerHealth& f, float* worst = nullptr) {
        float sum = 0, max = 0;
        // Starts at 1 because the hip is measured on its own below. Its error joins the same sum,
        // so the divisor is still the full joint count.
        for (int j = 1; j < bw::kJointTypeCount; ++j) {
            const float e = TrackingError(f, J(j));
            sum += e;
            max = std::max(max, e);
        }
        // The hip is compared in world space: if the ball has turned 90 degrees and the animated
        // hip is at rest, the physical hip should face 90 as well.
        const Quaternion hip = PhysicsBone(f, J::HIP)->transform()->rotation();
        const Quaternion wanted =
            Sphere(f)->rotation() * AnimatedBone(f, J::HIP)->transform()->localRotation();
        const float e = AngleBetween(hip, wanted);
        sum += e;
        max = std::max(max, e);
        if (worst) *worst = max;
        return sum / float(bw::kJointTypeCount);
    }
    static engine::Rigidbody* Sphere(bw::PlayerHealth& f) {
        return bw::Generic::FindChildObject(f.physicalPlayer->transform(), "HipSphere")
            ->GetComponent<engine::Rigidbody>();
    }
    static bw::RotatePlayer* Turner(bw::PlayerHealth& f) {
        return Sphere(f)->GetComponent<bw::RotatePlayer>();
    }
    static float Yaw(const Quaternion& q) { return q.eulerAngles().y; }
    // Brings a yaw read as 0..360 into a signed range, so 310 becomes -50.
    static float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
    static bool Finite(const Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

TEST_F(FighterBody, StandsInItsStanceForAMinuteAndTracksTheAnimatedBones) {
    bw::PlayerHealth* f = Spawn();
    Arm(*f);
    Seconds(2.0);  // settling
    // The low and high marks start outside the heights expected, so the first sample replaces
    // them.
    float meanSum = 0, worstMean = 0, lowHip = 10, highHip = 0, worstJoint = 0;
    int samples = 0;
    // 116 samples of 0.5 s and the 2 s of settling make up the minute.
    for (int i = 0; i < 116; ++i) {
        Seconds(0.5);
        // One NaN would spread through the joints and make all later figures meaningless, so the
        // test stops at the first body that has one.
        for (auto* rb : f->physicalPlayer->GetComponentsInChildren<engine::Rigidbody>()) {
            ASSERT_TRUE(Finite(rb->position()) && Finite(rb->velocity()) && Finite(rb->angularVelocity()))
                << rb->name() << " at " << engine::Time::time();
        }
        float worst = 0;
        const float mean = MeanTrackingError(*f, &worst);
        meanSum += mean;
        worstMean = std::max(worstMean, mean);
        worstJoint = std::max(worstJoint, worst);
        lowHip = std::min(lowHip, HipHeight(*f));
        highHip = std::max(highHip, HipHeight(*f));
        ++samples;
    }
    std::printf(
        "standing 60 s: mean tracking error %.2f deg (worst sample %.2f, worst joint %.2f), hip height "
        "%.3f..%.3f m\n",
        meanSum / float(samples), worstMean, worstJoint, lowHip, highHip);
    // This limits the average over the joints in the worst sample. The worst single joint is
    // printed but has no limit of its own.
    EXPECT_LT(worstMean, 3.0f);
    EXPECT_GT(lowHip, 0.9f);
    EXPECT_LT(highHip, 1.1f);
    EXPECT_TRUE(f->alive);
    EXPECT_TRUE(f->rightHand->grabbed);
}

/// The physical elbow's bend about the bone's y axis, degrees.
float ElbowBend(GameObject& elbow) {
    // Takes the parent's rotation out, so the result does not depend on how the arm or the body is
    // turned.
    const Quaternion local =
        Quaternion::Inverse(elbow.transform()->parent()->rotation()) * elbow.transform()->rotation();
    const float sign = local.w < 0 ? -1.0f : 1.0f;  // the same rotation with w >= 0 reads in -180..180
    // Only the turn about y is read. At -100 degrees, y is sin(-50) = -0.766 and w is cos(-50) =
    // 0.643, and twice their atan2 gives -100 again.
    return 2.0f * std::atan2(sign * local.y, sign * local.w) * engine::Mathf::Rad2Deg;
}

// The two elbows bend in opposite directions: the right from 0 to -160, the left from 0 to 160. A
// keyframe beyond either end should stop at it, so -175 gives -160 and 30 on the right gives 0.
struct ElbowCase {
    J elbow;
    float keyframe;
    float expected;
};

TEST_F(FighterBody, AnElbowBendsOnAKeyframeYWithinItsLimits) {
    const ElbowCase cases[] = {
        {J::ELBOW_RIGHT, -100, -100}, {J::ELBOW_RIGHT, -175, -160}, {J::ELBOW_RIGHT, 30, 0},
        {J::ELBOW_LEFT, 100, 100},    {J::ELBOW_LEFT, 175, 160},    {J::ELBOW_LEFT, -30, 0},
    };
    for (const ElbowCase& c : cases) {
        engine::Engine::Reset();
        SetUp();
        // Spawned without a move set, because the edited copy is loaded below.
        bw::PlayerHealth* f = Spawn({}, 0.0f, false);
        auto set = bw::FighterDemoMoveSet::Build();
        // Each key of that elbow in the first move gets the same target, so the pose holds still
        // while the joint settles.
        for (auto& key : set->stanceList[0]->moveList[0]->jointMoveList)
            if (key->joint == c.elbow) key->targetRotation = bw::NullableVector3(0.0f, c.keyframe, 0.0f);
        f->playerAnimator->SetMoveSet(set, false, true);
        Seconds(2.0);
        const float bend = ElbowBend(*PhysicsBone(*f, c.elbow));
        EXPECT_NEAR(bend, c.expected, 3.0f) << bw::EnumName(c.elbow) << " keyframe y " << c.keyframe;
    }
}

TEST_F(FighterBody, WalksForwardWhileMoveForwardIsHeld) {
    // The second heading shows that forward follows the fighter's facing and not a world axis.
    for (float yaw : {0.0f, 130.0f}) {
        engine::Engine::Reset();
        SetUp();
        bw::PlayerHealth* f = Spawn({2, 0, -3}, yaw);
        Arm(*f);
        Seconds(1.0);
        const Vector3 start = HipPosition(*f);
        // Start is sent once and the walk goes on until End is sent below, as with a held key.
        f->playerAnimator->ActivatePlayerAction({"Move_Forward", bw::ActionType::Start, 1.0f});
        float lowHip = 10, lowUp = 1;
        for (int i = 0; i < 50; ++i) {
            Seconds(0.1);
            lowHip = std::min(lowHip, HipHeight(*f));
            // The hip's up axis has y = 1 when upright. The limit of 0.9 allows a lean of about 26
            // degrees.
            lowUp = std::min(lowUp, PhysicsBone(*f, J::HIP)->transform()->up().y);
        }
        const Vector3 moved = HipPosition(*f) - start;
        const Vector3 facing = Quaternion::Euler(0, yaw, 0) * Vector3::forward;
        // Projects the movement onto the facing, so sideways drift does not count as walking.
        const float forward = Vector3::Dot(moved, facing);
        std::printf("walking 5 s facing %.0f deg: %.2f m forward, %.2f m sideways, hip never below %.2f m\n",
                    yaw, forward, Vector3::Cross(facing, moved).y, lowHip);
        EXPECT_GE(forward, 1.0f);
        EXPECT_GT(lowHip, 0.85f);
        EXPECT_GT(lowUp, 0.9f);
        EXPECT_TRUE(f->rightHand->grabbed);

        f->playerAnimator->ActivatePlayerAction({"Move_Forward", bw::ActionType::End, 0.0f});
        Seconds(2.0);
        // Measured 2 s after the release, so the steps needed to come to rest are not held against
        // it.
        const Vector3 stopped = HipPosition(*f);
        Seconds(1.0);
        EXPECT_LT((HipPosition(*f) - stopped).magnitude(), 0.1f) << "keeps walking after the release";
    }
}

// RotatePlayer turns the hip ball (the body measured here); the hip follows through the ball drive.
TEST_F(FighterBody, TurnsAQuarterAtItsRateAndTheHipFollows) {
    bw::PlayerHealth* f = Spawn();
    Seconds(0.5);
    bw::RotatePlayer* turner = Turner(*f);
    turner->useTargetRotation = true;
    turner->targetRotation = 90;
    int steps = 0;
    // The mark lies just under 89 to allow for rounding. The cap of 400 steps, 2 s, ends the loop
    // if the ball never gets there.
    while (Yaw(Sphere(*f)->rotation()) < 88.99f && steps < 400) {
        Step();
        ++steps;
    }
    std::printf("turning 90 deg: the ball reached %.2f deg after %.3f s\n", Yaw(Sphere(*f)->rotation()),
                steps * kStep);
    // 89 degrees at 100 degrees a second take 0.89 s, or 178 steps, and the tolerance leaves about
    // two steps either way.
    EXPECT_NEAR(steps * kStep, 0.89, 0.011);  // 100 deg/s, stopping within 1 deg of the target
    Seconds(1.5);
    EXPECT_NEAR(Yaw(Sphere(*f)->rotation()), 89.0f, 0.01f);
    // The hip is pulled along by a drive and so gets a wider tolerance than the ball.
    EXPECT_NEAR(Yaw(PhysicsBone(*f, J::HIP)->transform()->rotation()), 89.0f, 4.0f);
    EXPECT_GT(HipHeight(*f), 0.9f);
}

TEST_F(FighterBody, TurnsTheShortWayAcrossNorth) {
    bw::PlayerHealth* f = Spawn({}, 350.0f);
    Seconds(0.2);
    bw::RotatePlayer* turner = Turner(*f);
    turner->useTargetRotation = true;
    turner->targetRotation = 10;
    // At 100 degrees a second this is about 5 degrees, to 355. A longer wait would pass 360 and
    // read as a small angle, which would fail the check below.
    Seconds(0.05);
    const float early = Yaw(Sphere(*f)->rotation());
    EXPECT_GT(early, 350.0f);  // turning up through 360, not down through 180
    Seconds(0.5);
    // The turn stops 1 degree short of its target, here at 9 after 19 degrees, well within the
    // time given.
    EXPECT_NEAR(Yaw(Sphere(*f)->rotation()), 9.0f, 0.6f);
}

TEST_F(FighterBody, TurnInputsBelowTheDeadBandDoNothing) {
    bw::PlayerHealth* f = Spawn();
    Seconds(0.2);
    bw::RotatePlayer* turner = Turner(*f);
    turner->rotationInputLeft = 0.06f;
    turner->rotationInputRight = 0.04f;  // 0.1 in all: no turn
    Seconds(0.5);
    EXPECT_NEAR(Yaw(Sphere(*f)->rotation()), 0.0f, 1e-3f);
    // Half input for one second at 100 degrees a second turns -50 degrees. The yaw reads as 310,
    // so Signed is needed for the comparison.
    turner->rotationInputLeft = -0.5f;
    turner->rotationInputRight = 0.0f;
    Seconds(1.0);
    EXPECT_NEAR(Signed(Yaw(Sphere(*f)->rotation())), -50.0f, 0.6f);
}

}  // namespace
