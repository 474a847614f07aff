/*
 * Poses the fighters' IK and look-at rigs on real transforms and compares the bones with geometry
 * worked out by hand. One fixture builds a three-bone chain with a target and a hint, the other a
 * single bone with a child. CalculatePosition turns the bones to follow the handles, and
 * CalculateTargetPosition goes the other way and moves the handles to suit the bones. A rig needs
 * its bones, joint types and chain direction before Initialize, which measures the segment
 * lengths. GetJointMoves then reads the current pose out as one keyframe per joint.
 */
#include "src/fighter/simple_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "src/movesets/move_set.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::JointChainDirection;
using bw::JointType;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The two lengths fix what the chain can reach: at most 0.3 + 0.25 = 0.55 from the base, and no
// nearer than 0.3 - 0.25 = 0.05. The distances in the tests are chosen on either side of these
// limits.
constexpr float kUpper = 0.3f, kLower = 0.25f;

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The switch has no default, so a value outside the enumeration ends in the zero vector, which
// would give segments of no length.
Vector3 Axis(JointChainDirection d) {
    switch (d) {
        case JointChainDirection::X:
            return Vector3::right;
        case JointChainDirection::Y:
            return Vector3::up;
        case JointChainDirection::Z:
            return Vector3::forward;
        case JointChainDirection::negativeX:
            return Vector3::left;
        case JointChainDirection::negativeY:
            return Vector3::down;
        case JointChainDirection::negativeZ:
            return Vector3::back;
    }
    return Vector3::zero;
}

/// Three bones along the chain axis (upper 0.3, lower 0.25) under a root, and a three-point rig whose
/// handles hang beside them.
class ThreeBoneRig : public EngineTest {
protected:
    // Each call creates new objects and overwrites the fixture's pointers, so a test that builds
    // once per case works on that case's bones and handles. Initialize has to stay last, because
    // it works from the bones, joint types and direction assigned above it.
    void Build(JointChainDirection direction, bool canRotate = true) {
        GameObject* root = GameObject::Create("Root");
        base = GameObject::Create("BASE", root->transform())->transform();
        mid = GameObject::Create("MID", base)->transform();
        tip = GameObject::Create("TIP", mid)->transform();
        // The base stays at the world origin, so the tests can use a world position directly as an
        // offset from the base.
        mid->SetLocalPosition(Axis(direction) * kUpper);
        tip->SetLocalPosition(Axis(direction) * kLower);
        // The handles have a parent of their own outside the bone chain, so turning a bone does
        // not drag the target or the hint along.
        GameObject* handles = GameObject::Create("Handles");
        target = GameObject::Create("target", handles->transform())->transform();
        hint = GameObject::Create("hint", handles->transform())->transform();
        rig = handles->AddComponent<bw::SimpleThreePointIKRig>();
        rig->boneBase = base;
        rig->boneMid = mid;
        rig->boneTip = tip;
        rig->jointTypeBase = JointType::SHOULDER_RIGHT;
        rig->jointTypeMid = JointType::ELBOW_RIGHT;
        rig->jointTypeTip = JointType::WRIST_RIGHT;
        rig->target = target;
        rig->hint = hint;
        rig->jointChainDirection = direction;
        rig->targetCanRotate = canRotate;
        rig->Initialize();
    }
    /// A direction across the chain, for the target and the hint.
    static Vector3 Side(JointChainDirection d) {
        // Chains along X get a hint behind them and chains along Y one in front, so the hint is at
        // right angles to the chain in both cases.
        return d == JointChainDirection::Y || d == JointChainDirection::negativeY ? Vector3::forward
                                                                                  : Vector3::back;
    }
    Transform *base = nullptr, *mid = nullptr, *tip = nullptr, *target = nullptr, *hint = nullptr;
    bw::SimpleThreePointIKRig* rig = nullptr;
};

struct ReachCase {
    JointChainDirection direction;
    // The bend appears on one Euler axis only: y for the chains along X, with opposite signs for
    // the two directions, and x for the chains along Y, with the same sign for both.
    float midY, midX;  // the middle bone's local Euler y and x at distance 0.4 (-180..180)
};

TEST_F(ThreeBoneRig, ReachesLiesStraightOutOfReachAndBendsTowardsTheHint) {
    // Middle bend 87.1 degrees with the signs of the joint limits: right elbow y -160..0, left 0..160, knee
    // x.
    const ReachCase cases[] = {{JointChainDirection::X, -87.13f, 0},
                               {JointChainDirection::negativeX, 87.13f, 0},
                               {JointChainDirection::Y, 0, 87.13f},
                               {JointChainDirection::negativeY, 0, 87.13f}};
    for (const ReachCase& c : cases) {
        SetUp();
        Build(c.direction);
        SCOPED_TRACE(int(c.direction));
        EXPECT_NEAR(rig->totalLength, 0.55f, 1e-6f);
        // Unit length matters here: the line is multiplied by 0.6 and 0.4 below to give exact
        // distances from the base.
        const Vector3 line = Vector3(0.3f, -0.2f, 0.1f).normalized();
        // Set once from the straight rest pose and then left alone, so both solves of a case use
        // the same hint.
        hint->SetPosition(mid->position() + Side(c.direction) * 0.5f);

        // 0.6 is beyond the reach of 0.55, so the chain must lie straight along the line, with the
        // tip stopping 0.05 short of the target.
        target->SetPosition(line * 0.6f);
        rig->CalculatePosition();
        EXPECT_NEAR(Vector3::Angle(mid->position() - base->position(), line), 0, 0.01f) << "out of reach";
        EXPECT_NEAR(Quaternion::Angle(mid->localRotation(), Quaternion::identity), 0, 0.01f);
        EXPECT_NEAR(Vector3::Distance(tip->position(), line * 0.55f), 0, 1e-4f);

        // This solve starts from the straight pose the previous one left, so it also shows that a
        // chain can bend again after being fully stretched.
        target->SetPosition(line * 0.4f);
        rig->CalculatePosition();
        EXPECT_NEAR(Vector3::Distance(tip->position(), target->position()), 0, 1e-4f);
        const Vector3 upper = mid->position() - base->position(), lower = tip->position() - mid->position();
        // By the law of cosines the inner angle at the middle joint has cosine (0.09 + 0.0625 -
        // 0.16) / 0.15 = -0.05, which is 92.87 degrees. The bend away from straight is 180 - 92.87
        // = 87.13.
        EXPECT_NEAR(Vector3::Angle(upper, lower), 87.13f, 0.05f) << "bend";
        // The angle at the base has cosine (0.09 + 0.16 - 0.0625) / 0.24 = 0.78125, which is 38.62
        // degrees.
        EXPECT_NEAR(Vector3::Angle(upper, line), 38.62f, 0.05f) << "lift";
        // Subtracting the projection onto the line leaves the part of the middle joint's position
        // that sticks out sideways. A positive product with the hint's direction means that both
        // lie on the same side.
        EXPECT_GT(Vector3::Dot(mid->position() - line * Vector3::Dot(mid->position(), line),
                               hint->position() - base->position()),
                  0)
            << "the middle joint goes to the hint's side";
        const Vector3 m = mid->localEulerAngles();
        // Euler angles can be read back as 0 to 360, where a bend of -87.13 appears as 272.87;
        // subtracting 360 restores the sign used in the table.
        const auto wrap = [](float a) { return a > 180 ? a - 360 : a; };
        EXPECT_NEAR(wrap(m.y), c.midY, 0.05f);
        EXPECT_NEAR(wrap(m.x), c.midX, 0.05f);
    }
}

// A target closer than 0.05 forms no triangle with the two segments, so there is no bend to solve
// for. The two upper bones must keep their pose, while the tip still takes the target's rotation.
TEST_F(ThreeBoneRig, NearerThanTheSegmentsDifferenceKeepsBaseAndMiddleButTurnsTheTip) {
    Build(JointChainDirection::X);
    // Turned bones are needed here: with identity rotations, a rig that reset the bones would look
    // the same as one that left them alone.
    base->SetLocalRotation(Quaternion::Euler(10, 20, 30));
    mid->SetLocalRotation(Quaternion::Euler(0, -40, 0));
    const Quaternion baseBefore = base->rotation(), midBefore = mid->localRotation();
    target->SetPositionAndRotation(Vector3(0.03f, 0, 0), Quaternion::Euler(0, 0, 45));
    rig->CalculatePosition();
    // Compared exactly rather than within a tolerance, because the rotation must be left as it was
    // and not recomputed to something close.
    EXPECT_EQ(base->rotation(), baseBefore);
    EXPECT_EQ(mid->localRotation(), midBefore);
    EXPECT_NEAR(Quaternion::Angle(tip->rotation(), target->rotation()), 0, 0.01f);
}

// With targetCanRotate off, the wrist is left out of both directions of the exchange: the handle
// does not take its rotation, and no keyframe is made for it.
TEST_F(ThreeBoneRig, WithoutTargetRotationNoTipKeyframeAndAnUnturnedHandle) {
    for (bool canRotate : {false, true}) {
        SetUp();
        Build(JointChainDirection::X, canRotate);
        // The 50 degree turn makes the tip's rotation differ from identity, so the two settings
        // give different handles and different last keyframes.
        tip->SetLocalRotation(Quaternion::Euler(0, 0, 50));
        rig->CalculateTargetPosition();
        EXPECT_NEAR(Vector3::Distance(target->position(), tip->position()), 0, 1e-6f);
        EXPECT_NEAR(Quaternion::Angle(target->rotation(), canRotate ? tip->rotation() : Quaternion::identity),
                    0, 0.01f);
        // The hint: beside the middle bone by 0.5 along the base's forward, unturned.
        EXPECT_NEAR(Vector3::Distance(hint->position(), mid->position() + Vector3::forward * 0.5f), 0, 1e-5f);
        EXPECT_EQ(hint->rotation(), Quaternion::identity);
        const auto moves = rig->GetJointMoves();
        std::vector<JointType> joints;
        // Collecting the joints in order checks their sequence, base before middle before tip, as
        // well as which ones are present.
        for (const auto& m : moves) joints.push_back(m->joint);
        std::vector<JointType> expected{JointType::SHOULDER_RIGHT, JointType::ELBOW_RIGHT};
        if (canRotate) expected.push_back(JointType::WRIST_RIGHT);
        EXPECT_EQ(joints, expected);
        // The last keyframe is the wrist's 50 degrees when the target can rotate, and otherwise
        // the elbow's, whose z is 0.
        EXPECT_NEAR(*moves.back()->targetRotation.z(), canRotate ? 50 : 0, 0.01f);
    }
}

// Keyframe angles must keep their sign. Read as 0 to 360, the values -30, -100 and -150 would come
// out as 330, 260 and 210 and describe a turn the long way round.
TEST_F(ThreeBoneRig, KeyframesReadLocalAnglesWithinHalfATurn) {
    Build(JointChainDirection::X);
    base->SetLocalRotation(Quaternion::Euler(-30, -100, 5));
    mid->SetLocalRotation(Quaternion::Euler(0, -150, 0));
    const auto moves = rig->GetJointMoves();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_NEAR(*moves[0]->targetRotation.x(), -30, 0.01f);
    EXPECT_NEAR(*moves[0]->targetRotation.y(), -100, 0.01f);
    EXPECT_NEAR(*moves[1]->targetRotation.y(), -150, 0.01f);
    for (const auto& m : moves)
        for (int a = 0; a < 3; ++a) {
            // The angle is tested for presence before it is dereferenced, and the ASSERT leaves
            // the test if one is missing.
            ASSERT_TRUE(m->targetRotation[a]);
            EXPECT_LE(std::abs(*m->targetRotation[a]), 180.0f);
        }
}

// Each case takes away something the solver needs: a direction to the target, a side to bend
// towards, or a distance of ordinary size. A careless division or normalisation would then spread
// NaN through the bones and into the saved keyframes.
TEST_F(ThreeBoneRig, DegenerateHandlesLeaveFiniteBones) {
    struct Case {
        const char* name;
        Vector3 target, hint;
        bool unchanged;  // base and middle exactly as they were
    };
    // Only the first case lies inside the 0.05 limit and so leaves the upper bones alone. In the
    // second and third the target is about 0.22 from the base and can be reached, so those bones
    // may turn, as long as they stay finite.
    const Case cases[] = {
        {"target on the base", Vector3::zero, Vector3(0, 0, -0.5f), true},
        {"target on the hint", Vector3(0.2f, 0.1f, 0), Vector3(0.2f, 0.1f, 0), false},
        {"hint on the base", Vector3(0.2f, 0.1f, 0), Vector3::zero, false},
        {"hint on the line to the target", Vector3(0.4f, 0, 0), Vector3(0.8f, 0, 0), false},
        {"far out of reach", Vector3(1e6f, -1e6f, 3), Vector3(0, 0, -0.5f), false},
    };
    for (const Case& c : cases) {
        SetUp();
        Build(JointChainDirection::X);
        SCOPED_TRACE(c.name);
        base->SetLocalRotation(Quaternion::Euler(5, 10, 15));
        const Quaternion baseBefore = base->rotation(), midBefore = mid->localRotation();
        target->SetPosition(c.target);
        hint->SetPosition(c.hint);
        rig->CalculatePosition();
        for (Transform* t : {base, mid, tip}) EXPECT_TRUE(Finite(t->rotation())) << t->name();
        if (c.unchanged) {
            EXPECT_EQ(base->rotation(), baseBefore);
            EXPECT_EQ(mid->localRotation(), midBefore);
        }
        for (const auto& m : rig->GetJointMoves())
            for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(*m->targetRotation[a]));
    }
}

// Three setups for which the rig must not turn the bones: chains along Z, chains along negative Z,
// and a chain whose upper segment has no length.
TEST_F(ThreeBoneRig, ZeroLengthSegmentsAndUncorrectedDirectionsChangeNothing) {
    std::vector<std::string> warnings;
    // The handler writes into the local vector above, so the subscription must end before this
    // function returns.
    const int id = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.emplace_back(m);
        });
    for (JointChainDirection d : {JointChainDirection::Z, JointChainDirection::negativeZ}) {
        SetUp();
        Build(d);
        target->SetPosition(Vector3(0.2f, 0.2f, 0.1f));
        rig->CalculatePosition();
        // The second call is there for the warning count: two rigs solved twice each must give two
        // warnings, not four.
        rig->CalculatePosition();
        EXPECT_EQ(base->rotation(), Quaternion::identity);
        EXPECT_EQ(mid->localRotation(), Quaternion::identity);
    }
    EXPECT_EQ(warnings.size(), 2u) << "once per rig";

    SetUp();
    Build(JointChainDirection::X);
    mid->SetLocalPosition(Vector3::zero);
    // Initialize runs again so that the rig measures the segment just shortened to zero instead of
    // keeping the 0.3 from Build.
    rig->Initialize();
    target->SetPosition(Vector3(0.1f, 0.1f, 0));
    rig->CalculatePosition();
    EXPECT_EQ(base->rotation(), Quaternion::identity);
    engine::Log::messageReceived().Unsubscribe(id);
}

/// One bone under a parent, for the one-bone rigs.
class OneBoneRig : public EngineTest {
protected:
    // The resulting world positions are (0.05, 1.6, 0) for the bone and (0.18, 1.6, 0) for the
    // child. None of the bones is turned, so local and world axes agree until a test changes that.
    void SetUp() override {
        EngineTest::SetUp();
        parent = GameObject::Create("SPINE2")->transform();
        parent->SetPosition(Vector3(0, 1.4f, 0));
        bone = GameObject::Create("SCAPULA_RIGHT", parent)->transform();
        bone->SetLocalPosition(Vector3(0.05f, 0.2f, 0));
        child = GameObject::Create("SHOULDER_RIGHT", bone)->transform();
        child->SetLocalPosition(Vector3(0.13f, 0, 0));
        target = GameObject::Create("target")->transform();
    }
    template <class Rig>
    Rig* MakeRig(JointType joint, JointChainDirection direction = JointChainDirection::X) {
        // The joint type is set before Initialize because the rigs treat some joints specially, as
        // the hip and scapula tests show.
        Rig* rig = GameObject::Create("rig")->AddComponent<Rig>();
        rig->boneBase = bone;
        rig->jointTypeBase = joint;
        rig->target = target;
        rig->jointChainDirection = direction;
        rig->Initialize();
        return rig;
    }
    Transform *parent = nullptr, *bone = nullptr, *child = nullptr, *target = nullptr;
};

// Each angle is limited by itself: (5, 50, -25) becomes (5, 50, -10), so y passes freely and an x
// within the range is not touched. The position is copied without a limit.
TEST_F(OneBoneRig, HipCopiesTheTargetTurnWithinTenDegreesOnXAndZ) {
    auto* rig = MakeRig<bw::SimplePositionAndRotationRig>(JointType::HIP);
    struct Case {
        Vector3 target, hip;
    };
    const Case cases[] = {{{30, 0, 0}, {10, 0, 0}},
                          {{-30, 0, 0}, {-10, 0, 0}},
                          {{5, 50, -25}, {5, 50, -10}},
                          {{0, -120, 8}, {0, -120, 8}}};
    for (const Case& c : cases) {
        target->SetPositionAndRotation(Vector3(0.1f, 1.5f, 0.2f), Quaternion::Euler(c.target));
        rig->CalculatePosition();
        EXPECT_NEAR(Vector3::Distance(bone->position(), target->position()), 0, 1e-5f);
        EXPECT_NEAR(Quaternion::Angle(bone->rotation(), Quaternion::Euler(c.hip)), 0, 0.02f) << c.target.x;
    }
    rig->CalculateTargetPosition();
    EXPECT_NEAR(Quaternion::Angle(target->rotation(), bone->rotation()), 0, 0.01f);

    // A second rig on the same bone and target, differing only in its joint type, so the full 30
    // degrees can only come from that.
    auto* other = MakeRig<bw::SimplePositionAndRotationRig>(JointType::NECK);
    target->SetRotation(Quaternion::Euler(30, 0, 0));
    other->CalculatePosition();
    EXPECT_NEAR(Quaternion::Angle(bone->rotation(), target->rotation()), 0, 0.02f)
        << "only the hip is limited";
}

TEST_F(OneBoneRig, LookAtAimsTheBoneAndItsOffsetReproducesTheRestPose) {
    auto* rig = MakeRig<bw::SimpleLookAtRig>(JointType::SPINE2, JointChainDirection::Y);
    // Handle first, offset second: the offset relates the bone's present rotation to the direction
    // of the handle, so the handle must already be in its rest place.
    rig->CalculateTargetPosition();
    EXPECT_NEAR(Vector3::Distance(target->position(), bone->position() + Vector3::forward), 0, 1e-5f);
    rig->CalculateOffset();
    rig->CalculatePosition();
    EXPECT_NEAR(Quaternion::Angle(bone->rotation(), parent->rotation()), 0, 0.01f) << "the rest pose again";

    target->SetPosition(bone->position() + Vector3(1, 0.5f, 1));
    rig->CalculatePosition();
    EXPECT_NEAR(Vector3::Angle(bone->forward(), Vector3(1, 0.5f, 1)), 0, 0.01f);

    const Quaternion before = bone->rotation();
    // With the target on the bone there is no direction to look in, and the previous rotation has
    // to survive exactly.
    target->SetPosition(bone->position());
    rig->CalculatePosition();
    EXPECT_EQ(bone->rotation(), before) << "a target on the bone leaves it";

    Transform* place = GameObject::Create("place")->transform();
    place->SetPosition(Vector3(3, 2, 1));
    // Once a position hint is set, the handle goes to the hint's place instead of one unit in
    // front of the bone.
    rig->targetPositionHint = place;
    rig->CalculateTargetPosition();
    EXPECT_EQ(target->position(), place->position());
}

TEST_F(OneBoneRig, ScapulaNeverPointsMoreThanAQuarterTurnFromItsParentsUp) {
    // The offset is authored in the rest pose; the body may then lean.
    auto* rig = MakeRig<bw::SimpleLookAtRig>(JointType::SCAPULA_RIGHT);
    rig->CalculateTargetPosition();
    rig->CalculateOffset();
    for (float parentTilt : {0.0f, 35.0f, -60.0f}) {
        parent->SetRotation(Quaternion::Euler(parentTilt, 0, 20));
        // The list is built once, before the inner loop turns the bone, so moving the child does
        // not shift the later targets. The last point lies exactly opposite the parent's up, where
        // a half turn has no single axis.
        for (Vector3 below : {child->position() + Vector3(0, -0.5f, 0),
                              bone->position() + Vector3(0, -0.5f, 0), bone->position() - parent->up()}) {
            target->SetPosition(below);
            rig->CalculatePosition();
            EXPECT_TRUE(Finite(bone->rotation()));
            // The limit is measured from the leaning parent's up, not the world's; the extra 0.05
            // degrees allow for rounding.
            EXPECT_LE(Vector3::Angle(bone->forward(), parent->up()), 90.05f) << parentTilt;
        }
        // This direction is about 16.7 degrees from the parent's up, since tan 16.7 is 0.3, so the
        // limit must not alter it.
        const Vector3 above = parent->up() + parent->right() * 0.3f;
        target->SetPosition(bone->position() + above);
        rig->CalculatePosition();
        EXPECT_NEAR(Vector3::Angle(bone->forward(), above), 0, 0.01f) << "within the quarter turn: as aimed";
    }
}

TEST_F(OneBoneRig, ChangeTestFiresOnceForAMovedHandle) {
    auto* rig = MakeRig<bw::SimpleLookAtRig>(JointType::NECK);
    Transform* hint = GameObject::Create("hint")->transform();
    rig->hint = hint;
    EXPECT_TRUE(rig->TransformsHaveChanged()) << "new handles count as moved";
    // The test consumes the flags of both handles. If it stopped at the first one that had moved,
    // the other would still be set here and would report the same change again on the next call.
    EXPECT_FALSE(target->hasChanged || hint->hasChanged);
    EXPECT_FALSE(rig->TransformsHaveChanged());
    hint->SetPosition(Vector3(1, 0, 0));
    EXPECT_TRUE(rig->TransformsHaveChanged());
    EXPECT_FALSE(rig->TransformsHaveChanged());
    // Both handles are optional, and a rig without them reports no change.
    rig->target = nullptr;
    rig->hint = nullptr;
    EXPECT_FALSE(rig->TransformsHaveChanged());
}

TEST_F(OneBoneRig, TwoPointAimsAtTheHintAndRelativeRigCarriesTheBone) {
    auto* rig = MakeRig<bw::SimpleTwoPointIKRig>(JointType::SHOULDER_RIGHT);
    rig->boneTip = child;
    rig->jointTypeTip = JointType::ELBOW_RIGHT;
    Transform* hint = GameObject::Create("hint")->transform();
    rig->hint = hint;
    // MakeRig has already initialised the rig, but before the tip was known; this second call lets
    // it measure the 0.13 from bone to child.
    rig->Initialize();
    EXPECT_NEAR(rig->totalLength, 0.13f, 1e-6f);
    hint->SetPosition(bone->position() + Vector3(0, 0, 1));
    target->SetRotation(Quaternion::Euler(0, 0, 30));
    rig->CalculatePosition();
    EXPECT_NEAR(Vector3::Angle(child->position() - bone->position(), Vector3::forward), 0, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(child->rotation(), target->rotation()), 0, 0.01f);
    rig->CalculateTargetPosition();
    // The handle is the hint mirrored through the tip. With the tip 0.13 and the hint 1 in front
    // of the bone, it lands 0.74 behind it.
    EXPECT_NEAR(Vector3::Distance(target->position(), child->position() * 2 - hint->position()), 0, 1e-5f);
    EXPECT_EQ(rig->GetJointMoves().size(), 2u);

    Transform* carrier = GameObject::Create("carrier")->transform();
    auto* relative = GameObject::Create("rel")->AddComponent<bw::SimpleRelativePositionRig>();
    relative->boneBase = child;
    relative->target = carrier;
    relative->Initialize();
    EXPECT_EQ(child->parent(), carrier);
    // Read after Initialize has put the bone under the carrier, so the comparison covers only the
    // carrier's own movement.
    const Vector3 at = child->position();
    carrier->SetPosition(carrier->position() + Vector3(0, 1, 0));
    EXPECT_NEAR(Vector3::Distance(child->position(), at + Vector3(0, 1, 0)), 0, 1e-5f);
}

}  // namespace
}  // namespace bwtest
