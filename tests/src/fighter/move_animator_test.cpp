/*
 * Drives a PlayerAnimator through fixed 0.005 s steps and compares the resulting bone angles with
 * values worked out by hand. The first tests build skeletons and check which bones, strengths and
 * hands the animator picks up, since playback can only drive joints it has found. The later ones
 * load a move set with SetMoveSet, start moves by pressing a named action, advance with Step and
 * read the pose back through ExpectAngles. Running records are the state between those calls: a
 * press adds them, a step evaluates them, and expiry or release removes them. Table-driven tests
 * call Rebuild before each case so that no record or pose leaks into the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/src/fighter/animator_fixture.h"

using namespace bwtest;
using bw::ActionType;
using bw::FighterSkeleton;
using bw::PlayerAnimator;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using J = bw::JointType;

namespace {

// --- Joint discovery

class JointDiscovery : public EngineTest {};

// Returns the new object rather than the parent, so calls nest into a path: Child(Child(a, "X"),
// "Y") builds a/X/Y and yields Y.
GameObject* Child(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent->transform());
}

// Builds a small tree by hand in which one rule at a time decides whether a bone counts. Of the
// eleven upper-case bones only five may be collected, in the order a parent-first walk meets them,
// so the expected list checks both the filter and the order.
TEST_F(JointDiscovery, TakesUpperCaseBonesInPreOrderWithTheSkeletonRules) {
    GameObject* fighter = GameObject::Create("Fighter");
    // The fighter's root is recognised by its PlayerHealth. Without one above the animator the
    // discovery gives up, as the next test shows.
    fighter->AddComponent<bw::PlayerHealth>();
    GameObject* anim = Child(fighter, "PlayerModelAnimation");
    auto* animator = anim->AddComponent<PlayerAnimator>();

    Child(Child(anim, "PlayerModelPhysics"), "NECK");  // the physical skeleton is never entered
    GameObject* boxer = Child(anim, "ActualBoxer");
    Child(boxer, "SPINE2");  // under ActualBoxer only Armature counts
    Child(Child(boxer, "Mesh_Body"), "KNEE_LEFT");
    GameObject* hip = Child(Child(boxer, "Armature"), "HIP");
    Child(Child(hip, "SPINE1"), "NECK");
    Child(Child(hip, "helper_Target"), "WRIST_LEFT");  // a non-bone is walked through
    // ELBOW_LEFT below stays active itself; only its parent is switched off. The walk must
    // therefore stop at an inactive bone rather than test each object's own flag alone.
    GameObject* off = Child(hip, "KNEE_RIGHT");
    Child(off, "ELBOW_LEFT");
    off->SetActive(false);  // inactive bones and what hangs below them
    Child(hip, "HIP_JOINT_RIGHT");
    Child(hip, "TAIL");  // no joint of that name: left alone

    // Called by hand once the whole tree stands, because the joints are collected during this call
    // and bones added afterwards would not be in the list.
    animator->InitializePlayerAnimator();
    ASSERT_TRUE(animator->initialized);
    std::vector<J> types;
    for (const auto& j : animator->FighterJoints) types.push_back(j.jointType);
    EXPECT_EQ(types, (std::vector<J>{J::HIP, J::SPINE1, J::NECK, J::WRIST_LEFT, J::HIP_JOINT_RIGHT}));
    // Two objects are called NECK, one in the physical skeleton and one below SPINE1. Checking the
    // parent's name tells which of them was taken.
    EXPECT_EQ(animator->GetFighterJoint(J::NECK)->joint->transform()->parent()->gameObject()->name(),
              "SPINE1");
    // A lookup for a joint that was not collected yields null, so callers have to test the result
    // before using it.
    EXPECT_EQ(animator->GetFighterJoint(J::KNEE_RIGHT), nullptr);
}

// A failed discovery must leave the animator clean enough to succeed later: no flag set, no
// half-filled joint list, and a null lookup result.
TEST_F(JointDiscovery, WithoutAFighterRootStaysUninitialisedAndTriesAgain) {
    GameObject* fighter = GameObject::Create("Fighter");
    GameObject* anim = FighterSkeleton::Build("PlayerModelAnimation", fighter->transform());
    auto* animator = anim->AddComponent<PlayerAnimator>();
    RunFrames(1);  // Start runs the discovery
    EXPECT_FALSE(animator->initialized);
    EXPECT_TRUE(animator->FighterJoints.empty());
    EXPECT_EQ(animator->GetFighterJointPublic(J::HIP), nullptr);

    auto* health = fighter->AddComponent<bw::PlayerHealth>();
    // No frame runs between adding the health and this lookup, so it is GetFighterJointPublic
    // itself that repeats the discovery while the animator is uninitialised. Without that retry an
    // animator started before its fighter was complete would never find its joints.
    ASSERT_NE(animator->GetFighterJointPublic(J::HIP), nullptr);
    EXPECT_TRUE(animator->initialized);
    EXPECT_EQ(animator->player.get(), health);
    EXPECT_EQ(animator->FighterJoints.size(), 16u);
}

// Two skeletons with the same bone names hang below one fighter. The animated one supplies the
// joints; the physical one supplies the matching bone, the strength and the hand stored with each
// joint.
TEST_F(JointDiscovery, FindsPhysicsBonesStrengthsAndHands) {
    GameObject* fighter = GameObject::Create("Fighter");
    fighter->AddComponent<bw::PlayerHealth>();
    GameObject* physics = FighterSkeleton::Build("PlayerModelPhysics", fighter->transform());
    GameObject* anim = FighterSkeleton::Build("PlayerModelAnimation", fighter->transform());
    auto* animator = anim->AddComponent<PlayerAnimator>();
    // Has to be set before the discovery, which looks below this object for the bone with the same
    // name as each animated joint.
    animator->physicalPlayer = physics;

    // Searches the physical skeleton only. Searching from the fighter could return the animated
    // bone of the same name and make the comparisons below meaningless.
    auto find = [&](const char* name) { return bw::Generic::FindChildObject(physics->transform(), name); };
    // The elbow's strength sits on its parent bone; the spine's on the spine itself wins over its parent's.
    auto* elbowStrength = find("SHOULDER_RIGHT")->AddComponent<bw::JointStrength>();
    elbowStrength->jointName = "ELBOW_RIGHT";
    // SHOULDER_RIGHT now carries two strengths, and the one for the elbow was added first. The
    // match has to go by jointName, as the first component on the bone is the wrong one for the
    // shoulder.
    find("SHOULDER_RIGHT")->AddComponent<bw::JointStrength>()->jointName = "SHOULDER_RIGHT";
    // The competing entry for SPINE1 sits on its parent bone. It is added before the spine's own,
    // so order of creation cannot be what lets the spine's own win.
    find("HIP")->AddComponent<bw::JointStrength>()->jointName = "SPINE1";
    auto* ownStrength = find("SPINE1")->AddComponent<bw::JointStrength>();
    ownStrength->jointName = "SPINE1";
    // The hand hangs two levels below the wrist, with a plain object between, so a search through
    // direct children alone would miss it.
    auto* hand = Child(Child(find("WRIST_RIGHT"), "Grip"), "Hand_Right")->AddComponent<FakeHand>();
    Child(find("ELBOW_LEFT"), "Hand_Elbow")->AddComponent<FakeHand>();  // only wrists get hands

    animator->InitializePlayerAnimator();
    EXPECT_EQ(animator->GetFighterJoint(J::ELBOW_RIGHT)->physicsJoint.get(), find("ELBOW_RIGHT"));
    EXPECT_EQ(animator->GetFighterJoint(J::ELBOW_RIGHT)->jointStrength.get(), elbowStrength);
    EXPECT_EQ(animator->GetFighterJoint(J::SPINE1)->jointStrength.get(), ownStrength);
    EXPECT_FALSE(animator->GetFighterJoint(J::KNEE_LEFT)->jointStrength);
    EXPECT_EQ(animator->GetFighterJoint(J::WRIST_RIGHT)->hand.get(), hand);
    EXPECT_FALSE(animator->GetFighterJoint(J::WRIST_LEFT)->hand);
    EXPECT_FALSE(animator->GetFighterJoint(J::ELBOW_LEFT)->hand);
}

// --- The template

class FighterSkeletonTemplate : public AnimatorTest {};

// Compares by index, which holds because the bone table is laid out in the same parent-first order
// in which the discovery collects joints. A bone added to the table elsewhere would shift the
// indices and fail here.
TEST_F(FighterSkeletonTemplate, HoldsTheSixteenJointsInOneTreeAtRest) {
    ASSERT_EQ(animator->FighterJoints.size(), 16u);
    const auto& bones = FighterSkeleton::Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const bw::FighterJoint& j = animator->FighterJoints[i];
        SCOPED_TRACE(bw::EnumName(bones[i].joint));
        EXPECT_EQ(j.jointType, bones[i].joint);
        engine::Transform* parent = j.joint->transform()->parent();
        // The parent in the table is optional. A bone without one hangs directly below Armature,
        // the object where the discovery begins to look for bones.
        EXPECT_EQ(parent->gameObject()->name(),
                  bones[i].parent ? bw::EnumName(*bones[i].parent) : "Armature");
        EXPECT_TRUE(j.joint->transform()->localRotation() == Quaternion::identity);
        EXPECT_EQ(j.physicsJoint->name(), j.joint->name());
        // The hip is left out of this check; the other fifteen joints must each have a strength
        // whose name is their own.
        if (j.jointType != J::HIP) {
            EXPECT_EQ(j.jointStrength->jointName, j.joint->name());
        }
    }
    EXPECT_EQ(animator->GetFighterJoint(J::WRIST_LEFT)->hand.get(), leftHand);
    EXPECT_EQ(animator->GetFighterJoint(J::WRIST_RIGHT)->hand.get(), rightHand);
    // T-pose: the arms reach out along the shoulder line, right along +X.
    EXPECT_GT(Bone(J::WRIST_RIGHT)->position().x, 0.6f);
    EXPECT_NEAR(Bone(J::WRIST_RIGHT)->position().y, Bone(J::SCAPULA_RIGHT)->position().y, 1e-5f);
}

// References inside a copied fighter must point into the copy. One that still led to the original
// would not be null, so the test checks where each one leads and finally moves a bone of the copy
// to see that the original stays at rest.
TEST_F(FighterSkeletonTemplate, ACopiedFighterAnimatesItsOwnBones) {
    GameObject* copy = engine::Templates::Instantiate(root);
    auto* copiedHealth = copy->GetComponent<bw::PlayerHealth>();
    auto* copiedAnimator = copy->GetComponentInChildren<PlayerAnimator>();
    ASSERT_NE(copiedAnimator, animator);
    EXPECT_EQ(copiedHealth->playerAnimator.get(), copiedAnimator);
    ASSERT_TRUE(copiedAnimator->physicalPlayer);
    EXPECT_TRUE(copiedAnimator->physicalPlayer->transform()->IsChildOf(copy->transform()));
    // The copy gets one step to run its own discovery before its joints are used.
    Step();
    ASSERT_TRUE(copiedAnimator->initialized);
    EXPECT_TRUE(copiedAnimator->GetFighterJoint(J::NECK)->joint->transform()->IsChildOf(copy->transform()));
    EXPECT_TRUE(copiedAnimator->GetFighterJoint(J::NECK)->jointStrength);
    // The last argument applies the pose within the call, so the neck can be checked without
    // another step. The original animator has no move set, and its neck has to keep the identity
    // rotation.
    copiedAnimator->SetMoveSet(
        OneStance({MakeMove("", inputType::Passive, 0, 1.f, {Key(J::NECK, 0, Rot(12.f, 0.f, 0.f))})}), false,
        true);
    EXPECT_LT(Quaternion::Angle(copiedAnimator->GetFighterJoint(J::NECK)->joint->transform()->localRotation(),
                                Quaternion::Euler(12, 0, 0)),
              0.01f);
    EXPECT_TRUE(Bone(J::NECK)->localRotation() == Quaternion::identity);
}

// --- Playback: actions in, bone angles out, at given steps after the first press (0.005 s each)

struct Act {
    int step;
    std::string name;
    ActionType type = ActionType::Start;
};
// The Euler angles in degrees a joint must show once the given step has run, read before that
// step's own actions are sent.
struct Angles {
    int step;
    J joint;
    std::optional<float> x, y, z;
};
// The move set is a factory rather than an object, so each case gets fresh moves; loading adds
// rest keyframes to passive moves and would otherwise change data shared between cases. The
// optional hook runs after the rebuild and before loading, which is where a case sets a starting
// pose.
struct PlaybackCase {
    const char* name;
    std::function<std::shared_ptr<bw::MoveSet>()> moveSet;
    std::vector<Act> actions;
    std::vector<Angles> expect;
    std::function<void(AnimatorTest&)> before = nullptr;
};

class Playback : public AnimatorTest {
protected:
    // Replays one case on a fresh fighter. Step 0 advances nothing, so an action at step 0 is sent
    // before any time has passed, and step n is then n * 0.005 s into the move: step 50 is 0.25 s.
    void Run(const PlaybackCase& c) {
        SCOPED_TRACE(c.name);
        Rebuild();
        if (c.before) c.before(*this);
        animator->SetMoveSet(c.moveSet(), false, false);
        int last = 0;
        // Runs as far as the later of the last action and the last expectation, so neither list
        // has to be sorted or to end with the other.
        for (const auto& a : c.actions) last = std::max(last, a.step);
        for (const auto& e : c.expect) last = std::max(last, e.step);
        for (int s = 0; s <= last; ++s) {
            if (s > 0) Step();
            // Checks come before the actions of the same step. A case can thus check a held pose
            // at step 300 and release it at step 300 as well.
            for (const auto& e : c.expect)
                if (e.step == s) {
                    SCOPED_TRACE("step " + std::to_string(s));
                    ExpectAngles(e.joint, e.x, e.y, e.z);
                }
            for (const auto& a : c.actions)
                if (a.step == s) animator->ActivatePlayerAction({a.name, a.type, 0.0f});
        }
    }
};

constexpr auto OnClick = inputType::OnClick;
constexpr auto HoldDown = inputType::HoldDown;
constexpr auto Continuous = inputType::Continuous;
constexpr auto Passive = inputType::Passive;

// Turns (seconds, degrees) pairs into keyframes on the right shoulder. Y and Z are given as 0, not
// left absent, so these keyframes write all three axes.
std::shared_ptr<bw::Move> Shoulder(std::string input, inputType type, int layer, float duration,
                                   std::vector<std::pair<double, float>> keys) {
    std::vector<std::shared_ptr<bw::JointMove>> k;
    for (auto [t, x] : keys) k.push_back(Key(J::SHOULDER_RIGHT, t, Rot(x, 0.f, 0.f)));
    return MakeMove(std::move(input), type, layer, duration, std::move(k));
}

TEST_F(Playback, KeyframesLayersAndInputTypes) {
    const PlaybackCase cases[] = {
        {"one keyframe is held as it is",
         [] {
             // Step 150 is 0.75 s, still inside the one-second move. With nothing to blend
             // towards, the pose must not fade.
             return OneStance(
                 {MakeMove("Action1", OnClick, 0, 1.f, {Key(J::SHOULDER_RIGHT, 0, Rot(30.f, 20.f, 10.f))})});
         },
         {{0, "Action1"}},
         {{1, J::SHOULDER_RIGHT, 30.f, 20.f, 10.f}, {150, J::SHOULDER_RIGHT, 30.f, 20.f, 10.f}}},
        {"two keyframes are interpolated, then the second is held",
         [] {
             // The 40 degrees are spread over 0.5 s, or 100 steps, so step 25 gives 10 and step 75
             // gives 30. Step 150 lies past the last keyframe and stays at 40.
             return OneStance({Shoulder("Action1", OnClick, 0, 1.f, {{0, 0.f}, {0.5, 40.f}})});
         },
         {{0, "Action1"}},
         {{25, J::SHOULDER_RIGHT, 10.f, 0.f, 0.f},
          {50, J::SHOULDER_RIGHT, 20.f, 0.f, 0.f},
          {75, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},
          {150, J::SHOULDER_RIGHT, 40.f, 0.f, 0.f}}},
        {"a held keyframe leaves its absent axes unwritten",
         [] {
             // The shoulder starts at Y 25 and Z 15. Only X is given, so the expected result mixes
             // the keyframe's 10 with the two angles already there.
             return OneStance(
                 {MakeMove("Action1", OnClick, 0, 1.f, {Key(J::SHOULDER_RIGHT, 0, Rot(10.f, {}, {}))})});
         },
         {{0, "Action1"}},
         {{10, J::SHOULDER_RIGHT, 10.f, 25.f, 15.f}},
         [](AnimatorTest& t) { t.Pose(J::SHOULDER_RIGHT, Vector3(0, 25, 15)); }},
        {"an interpolated keyframe takes its absent axes as 0",
         [] {
             // The starting pose is the same as in the case before, but with two keyframes the 25
             // and 15 are overwritten with 0. X is halfway from 10 to 30 at step 50.
             return OneStance({MakeMove("Action1", OnClick, 0, 1.f,
                                        {Key(J::SHOULDER_RIGHT, 0, Rot(10.f, {}, {})),
                                         Key(J::SHOULDER_RIGHT, 0.5, Rot(30.f, {}, {}))})});
         },
         {{0, "Action1"}},
         {{50, J::SHOULDER_RIGHT, 20.f, 0.f, 0.f}},
         [](AnimatorTest& t) { t.Pose(J::SHOULDER_RIGHT, Vector3(0, 25, 15)); }},
        // The layer-5 move goes 0 -> 50 over 1 s; the layer-2 one would show -30.
        {"the higher layer wins though it started first",
         [] {
             // Action1 has run 20 steps, 0.1 s, when it is checked, hence 5 degrees. Action2
             // started ten steps after it, which would win on equal layers.
             return OneStance({Shoulder("Action1", OnClick, 5, 2.f, {{0, 0.f}, {1.0, 50.f}}),
                               Shoulder("Action2", OnClick, 2, 2.f, {{0, -30.f}})});
         },
         {{0, "Action1"}, {10, "Action2"}},
         {{20, J::SHOULDER_RIGHT, 5.f, 0.f, 0.f}}},
        {"the higher layer wins though it started later",
         [] {
             // At step 5 only the layer-2 move runs and shows. Action1 starts at step 10, so at
             // step 20 it has run 0.05 s and stands at 50 * 0.05 = 2.5.
             return OneStance({Shoulder("Action1", OnClick, 5, 2.f, {{0, 0.f}, {1.0, 50.f}}),
                               Shoulder("Action2", OnClick, 2, 2.f, {{0, -30.f}})});
         },
         {{0, "Action2"}, {10, "Action1"}},
         {{5, J::SHOULDER_RIGHT, -30.f, 0.f, 0.f}, {20, J::SHOULDER_RIGHT, 2.5f, 0.f, 0.f}}},
        {"on equal layers the later start wins",
         [] {
             // Same layer and same joint, so only the start time can decide. Both moves still run
             // at step 20, which rules out that the first one had simply ended.
             return OneStance({Shoulder("Action1", OnClick, 1, 2.f, {{0, 50.f}}),
                               Shoulder("Action2", OnClick, 1, 2.f, {{0, -30.f}})});
         },
         {{0, "Action1"}, {10, "Action2"}},
         {{5, J::SHOULDER_RIGHT, 50.f, 0.f, 0.f}, {20, J::SHOULDER_RIGHT, -30.f, 0.f, 0.f}}},
        // At 0.1 s move A interpolates towards its own 1-s keyframe, not towards B's nearer one of the same
        // layer; from 0.5 s B's due keyframe governs and heads for A's following one (-30 -> 50).
        {"the move's own following keyframe wins over another move's nearer one",
         [] {
             // Both moves start together. At step 150, or 0.75 s, the blend from -30 at 0.5 s to
             // 50 at 1 s is half done: -30 + 80 / 2 = 10.
             return OneStance(
                 {Shoulder("Action1", OnClick, 1, 2.f, {{0, 0.f}, {1.0, 50.f}}),
                  MakeMove("Action2", OnClick, 1, 2.f, {Key(J::SHOULDER_RIGHT, 0.5, Rot(-30.f, 0.f, 0.f))})});
         },
         {{0, "Action1"}, {0, "Action2"}},
         {{20, J::SHOULDER_RIGHT, 5.f, 0.f, 0.f}, {150, J::SHOULDER_RIGHT, 10.f, 0.f, 0.f}}},
        // The active keyframe blends from 45 towards the passive -20 over the move's second.
        {"an active keyframe governs the passive one of its layer",
         [] {
             // At step 10 a twentieth of the second has passed: 45 - 65 * 0.05 = 41.75. At step
             // 250 the move has been over for 0.25 s and the passive pose stands alone.
             return OneStance({Shoulder("", Passive, 0, 1.f, {{0, -20.f}}),
                               Shoulder("Action1", OnClick, 0, 1.f, {{0, 45.f}})});
         },
         {{0, "Action1"}},
         {{10, J::SHOULDER_RIGHT, 41.75f, 0.f, 0.f}, {250, J::SHOULDER_RIGHT, -20.f, 0.f, 0.f}}},
        {"HoldDown holds its last keyframe over a lower layer until released",
         [] {
             // The move is 0.4 s long, yet at step 300, after 1.5 s, it still shows its last
             // keyframe: a held move does not expire by its duration. The release drops it to the
             // passive -20 without a blend.
             return OneStance({Shoulder("", Passive, 0, 1.f, {{0, -20.f}}),
                               Shoulder("Action1", HoldDown, 3, 0.4f, {{0, 0.f}, {0.2, 60.f}})});
         },
         {{0, "Action1"}, {300, "Action1", ActionType::End}},
         {{20, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},
          {100, J::SHOULDER_RIGHT, 60.f, 0.f, 0.f},
          {300, J::SHOULDER_RIGHT, 60.f, 0.f, 0.f},
          {302, J::SHOULDER_RIGHT, -20.f, 0.f, 0.f}}},
        {"OnClick plays through when released at once",
         [] {
             // The release arrives after one step and must not cut the move short: at step 50 it
             // is halfway to 60, and at step 120 it holds it.
             return OneStance({Shoulder("Action1", OnClick, 0, 1.f, {{0, 0.f}, {0.5, 60.f}})});
         },
         {{0, "Action1"}, {1, "Action1", ActionType::End}},
         {{50, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f}, {120, J::SHOULDER_RIGHT, 60.f, 0.f, 0.f}}},
        {"Continuous loops back to its first keyframe until released",
         [] {
             // One loop is 1 s, or 200 steps, and after the last keyframe the move heads back to
             // the first one of the next loop. Step 180 is 0.9 s, with a fifth of the way down
             // left: 60 * 0.2 = 12. Step 440 is 0.2 s into the third loop: 60 * 0.4 = 24.
             return OneStance({Shoulder("Action1", Continuous, 0, 1.f, {{0, 0.f}, {0.5, 60.f}})});
         },
         {{0, "Action1"}, {450, "Action1", ActionType::End}},
         {{50, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},
          {150, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},  // back down towards the first keyframe
          {180, J::SHOULDER_RIGHT, 12.f, 0.f, 0.f},
          {250, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},  // the second loop
          {300, J::SHOULDER_RIGHT, 60.f, 0.f, 0.f},
          {350, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},
          {440, J::SHOULDER_RIGHT, 24.f, 0.f, 0.f},
          {450, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},
          {500, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f}}},  // released: the bone keeps its last angles
        {"a single-keyframe Continuous move holds its keyframe loop after loop",
         [] {
             // A loop lasts 60 steps, so step 170 falls in the third one. The hold must survive
             // the change from one loop's record to the next.
             return OneStance({Shoulder("Action1", Continuous, 0, 0.3f, {{0, 35.f}})});
         },
         {{0, "Action1"}},
         {{10, J::SHOULDER_RIGHT, 35.f, 0.f, 0.f}, {170, J::SHOULDER_RIGHT, 35.f, 0.f, 0.f}}},
        {"the last active keyframe blends into the passive pose until the move ends",
         [] {
             // The fade runs over the whole second at 0.3 degrees a step: 59.7 after the first
             // step, 30 halfway, 0.3 one step before the end.
             return OneStance({Shoulder("", Passive, 0, 1.f, {{0, 0.f}}),
                               Shoulder("Action1", OnClick, 0, 1.f, {{0, 60.f}})});
         },
         {{0, "Action1"}},
         {{1, J::SHOULDER_RIGHT, 59.7f, 0.f, 0.f},
          {100, J::SHOULDER_RIGHT, 30.f, 0.f, 0.f},
          {199, J::SHOULDER_RIGHT, 0.3f, 0.f, 0.f}}},
        // Its keyframe's blend into the passive pose starts and ends at once: fully reached.
        {"a move of no length hands over to the passive pose at once",
         [] {
             // The move sits on the higher layer, yet its 60 degrees may not show even in the
             // first step after the press.
             return OneStance({Shoulder("", Passive, 0, 1.f, {{0, -20.f}}),
                               Shoulder("Action1", OnClick, 1, 0.f, {{0, 60.f}})});
         },
         {{0, "Action1"}},
         {{1, J::SHOULDER_RIGHT, -20.f, 0.f, 0.f}, {2, J::SHOULDER_RIGHT, -20.f, 0.f, 0.f}}},
        {"the hip is limited to 10 degrees on X and Z, not on Y",
         [] {
             // 350 degrees counts as -10, which is just inside the limit. Limiting the raw number
             // would give +10 instead, so angles have to be brought to the signed range first.
             return OneStance(
                 {MakeMove("Action1", OnClick, 0, 1.f, {Key(J::HIP, 0, Rot(30.f, 50.f, 350.f))})});
         },
         {{0, "Action1"}},
         {{1, J::HIP, 10.f, 50.f, -10.f}}},
        {"the hip is limited on the negative side too",
         [] {
             // -25 and -40 both stop at -10, while Y keeps its -120 in full.
             return OneStance(
                 {MakeMove("Action1", OnClick, 0, 1.f, {Key(J::HIP, 0, Rot(-25.f, -120.f, -40.f))})});
         },
         {{0, "Action1"}},
         {{1, J::HIP, -10.f, -120.f, -10.f}}},
    };
    for (const auto& c : cases) Run(c);
}

// With X at -90, Y and Z turn about the same axis, so many angle triples describe one rotation. If
// each step filled the absent Y from angles read back off the bone, the error would add up; the
// long second run would expose it.
TEST_F(Playback, AHeldKeyframeWithAnAbsentAxisDoesNotDriftAtNinetyDegrees) {
    // At x = -90 the angles read back from a rotation fold z into y; the absent y must still stay put.
    animator->SetMoveSet(
        OneStance({MakeMove("Action1", HoldDown, 0, 1.f, {Key(J::SHOULDER_RIGHT, 0, Rot(-90.f, {}, 30.f))})}),
        false, false);
    // Supplies the Y that the keyframe leaves out. It must be in place before the press, since
    // that is the value the hold has to keep.
    Pose(J::SHOULDER_RIGHT, Vector3(0, 20, 0));
    Press("Action1");
    Step(2);
    const Quaternion held = Bone(J::SHOULDER_RIGHT)->localRotation();
    // Compares rotations by the angle between them, because at -90 degrees the separate Euler
    // angles are not unique.
    EXPECT_LT(Quaternion::Angle(held, Quaternion::Euler(-90, 20, 30)), 0.01f);
    Step(100);
    EXPECT_LT(Quaternion::Angle(Bone(J::SHOULDER_RIGHT)->localRotation(), held), 0.01f);
}

// --- Passive moves and active runs

class PassiveMoves : public AnimatorTest {
protected:
    // Passive: right shoulder 0 -> 40 over 1 s (duration 2). Action1: the left elbow on layer 1 for 0.5025 s,
    // which ends between two steps.
    void Load() {
        // The move set takes these very objects, not copies. That lets the tests compare them with
        // the records' move pointers and see the keyframes that loading adds.
        passive = Shoulder("", Passive, 0, 2.f, {{0, 0.f}, {1.0, 40.f}});
        attack = MakeMove("Action1", OnClick, 1, 0.5025f, {Key(J::ELBOW_LEFT, 0, Rot(0.f, 60.f, 0.f))});
        animator->SetMoveSet(OneStance({passive, attack}), false, false);
    }
    std::shared_ptr<bw::Move> passive, attack;
};

// A passive move must lose no time to an active run: it freezes when the run begins and afterwards
// goes on from the same pose. The end of the attack is placed between two steps so that the shift
// is measured in whole steps, not by the attack's nominal length.
TEST_F(PassiveMoves, StandStillDuringARunAndResumeShiftedByItsLength) {
    Load();  // at 0.005 s
    Step(100);
    ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f);
    Press("Action1");  // at 0.505 s; the run's first step is at 0.51 s
    Step(50);
    ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f);  // frozen at the pose of the step before the run
    ExpectAngles(J::ELBOW_LEFT, 0.f, 30.15f, 0.f);    // blending back to the passive rest pose
    EXPECT_TRUE(animator->activeAnimationRunning);
    Step(52);  // the attack expired at 1.0075 s; the step at 1.015 s is the first without it
    EXPECT_FALSE(animator->activeAnimationRunning);
    // Shifted by 1.015 - 0.51 s, the passive move picks up at 20 degrees where it would otherwise hold 40.
    ExpectAngles(J::SHOULDER_RIGHT, 20.2f, 0.f, 0.f);
    // Now 1.26 s, which is 0.75 s after the shifted start at 0.51 s: 40 * 0.75 = 30.
    Step(49);
    ExpectAngles(J::SHOULDER_RIGHT, 30.f, 0.f, 0.f);
    // The shift must be stored in the records themselves. The first keyframe began at 0.005 s, and
    // 0.005 + 0.505 gives 0.51.
    for (const auto* r : animator->RunningSingleMoves)
        if (r->move == passive && r->singleMove->joint == J::SHOULDER_RIGHT &&
            r->singleMove->executionTime == 0) {
            EXPECT_NEAR(r->executeAtTime, 0.51, 1e-4);
        }
}

TEST_F(PassiveMoves, StandStillPastTheirNextKeyframeWhileARunLasts) {
    // The attack of Load ends after 0.5025 s, almost exactly when the next passive keyframe falls
    // due. This one lasts 1.2 s, so that the run goes well past that moment.
    passive = Shoulder("", Passive, 0, 2.f, {{0, 0.f}, {1.0, 40.f}});
    attack = MakeMove("Action1", OnClick, 1, 1.2f, {Key(J::ELBOW_LEFT, 0, Rot(0.f, 60.f, 0.f))});
    animator->SetMoveSet(OneStance({passive, attack}), false, false);
    Step(100);
    Press(
        "Action1");  // the shoulder stands at 20 degrees; its 40-degree keyframe falls due 0.5 s into the run
    // Looks at 0.25, 0.5, 0.75 and 1 s into the run. A passive move that kept its clock going
    // would reach 40 by the second look.
    for (int i = 0; i < 4; ++i) {
        Step(50);
        ASSERT_TRUE(animator->activeAnimationRunning);
        ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f);
    }
}

// Playing a passive move that already runs must add no records and leave its clock alone. After
// 150 steps it stands at 30; a restart at step 100 would show 10.
TEST_F(PassiveMoves, PlayedAgainWhileRunningGoOnWithoutARestart) {
    Load();
    Step(100);
    const size_t running = animator->RunningSingleMoves.size();
    animator->PlayMove(passive, false, false, 0.0f, false);  // as the editor may
    EXPECT_EQ(animator->RunningSingleMoves.size(), running);
    Step(50);
    ExpectAngles(J::SHOULDER_RIGHT, 30.f, 0.f, 0.f);
}

TEST_F(PassiveMoves, LoopBackToTheirStartWhileNoActiveMoveRuns) {
    Load();
    Step(
        250);  // 1.255 s: from the 40-degree keyframe back towards the first one of the next round at 2.005 s
    ExpectAngles(J::SHOULDER_RIGHT, 30.f, 0.f, 0.f);
    Step(200);  // 2.255 s: the second round, a quarter of the way up
    ExpectAngles(J::SHOULDER_RIGHT, 10.f, 0.f, 0.f);
}

// A passive move has to cover the whole skeleton, or joints it does not mention would stay where
// the last attack left them. It gains one zero keyframe for each of the fifteen joints it lacks,
// and the shoulder with its two keyframes gets none.
TEST_F(PassiveMoves, GainRestKeyframesForEveryJointWhenTheStanceIsSet) {
    Load();
    ASSERT_EQ(passive->jointMoveList.size(), 2u + 15u);
    for (const auto& joint : animator->FighterJoints) {
        if (joint.jointType == J::SHOULDER_RIGHT) continue;
        auto k = std::find_if(passive->jointMoveList.begin(), passive->jointMoveList.end(),
                              [&](const auto& k) { return k->joint == joint.jointType; });
        ASSERT_NE(k, passive->jointMoveList.end());
        EXPECT_EQ((*k)->targetRotation, Rot(0.f, 0.f, 0.f));
        EXPECT_EQ((*k)->executionTime, 0.0);
    }
    // Setting the same stance again must find the rest keyframes already there. Otherwise the list
    // would grow with each stance change.
    animator->SetStance(animator->currentStance, false, false, bw::stanceChangeType::Replace);
    EXPECT_EQ(passive->jointMoveList.size(), 17u);
    // Shows the added keyframes at work: the knee is bent by hand, and one step brings it back to
    // rest.
    Pose(J::KNEE_LEFT, Vector3(50, 0, 0));
    Step();
    ExpectAngles(J::KNEE_LEFT, 0.f, 0.f, 0.f);
}

// Unlike a passive move, an opening move keeps its one keyframe in its list, while the rest
// keyframes for the other fifteen joints exist only as running records: 1 + 15 = 16. Its data
// therefore stays as it was loaded.
TEST_F(PassiveMoves, PlayAtStartDrivesEveryOtherJointToRestAndKeepsItsList) {
    auto start =
        MakeMove("", inputType::PlayAtStart, 0, 1.f, {Key(J::SHOULDER_RIGHT, 0, Rot(30.f, 0.f, 0.f))});
    // Both joints are moved off their rest pose before loading, so that the zeros checked below
    // are the work of the rest records and not just the initial pose.
    Pose(J::ELBOW_LEFT, Vector3(0, 45, 0));
    Pose(J::NECK, Vector3(20, 0, 0));
    animator->SetMoveSet(OneStance({start}), false, false);
    EXPECT_EQ(start->jointMoveList.size(), 1u);
    EXPECT_EQ(RecordsOf(*start), 16u);
    Step();
    ExpectAngles(J::SHOULDER_RIGHT, 30.f, 0.f, 0.f);
    ExpectAngles(J::ELBOW_LEFT, 0.f, 0.f, 0.f);
    ExpectAngles(J::NECK, 0.f, 0.f, 0.f);
    Step(200);
    EXPECT_EQ(RecordsOf(*start), 0u);

    animator->SetMoveSet(OneStance({MakeMove("", inputType::PlayAtStart, 0, 1.f, {})}), true, false);
    EXPECT_TRUE(animator->RunningSingleMoves.empty());  // skipped on request
}

// --- Scapulae, hands

class Scapula : public AnimatorTest {};

// The arm points along +X, so a negative Z on the scapula lowers it: -30 makes 120 degrees to the
// spine's up. Anything beyond 90 is turned back to 90, and smaller angles pass. At 180 the two
// directions are opposite and define no plane to turn in, so the pose stays.
TEST_F(Scapula, IsTurnedBackToNinetyDegreesFromItsParentsUp) {
    struct Case {
        const char* name;
        float z;
        float wantAngle;  // between the shoulder direction and the spine's up
        float wantZ;
    };
    const Case cases[] = {
        {"120 degrees is turned back by 30", -30.f, 90.f, 0.f},
        {"100 degrees is turned back by 10", -10.f, 90.f, 0.f},
        {"70 degrees is left alone", 20.f, 70.f, 20.f},
        {"straight down: no axis to turn about", -90.f, 180.f, -90.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        animator->SetMoveSet(
            OneStance({MakeMove("Action1", OnClick, 0, 1.f, {Key(J::SCAPULA_RIGHT, 0, Rot(0.f, 0.f, c.z))})}),
            false, false);
        Press("Action1");
        Step();
        // Takes the direction from the bones' positions, so the check covers where the arm really
        // points and not just the angle written to the scapula.
        Vector3 d = Bone(J::SHOULDER_RIGHT)->position() - Bone(J::SCAPULA_RIGHT)->position();
        EXPECT_NEAR(Vector3::Angle(d, Bone(J::SPINE2)->up()), c.wantAngle, 0.05f);
        ExpectAngles(J::SCAPULA_RIGHT, 0.f, 0.f, c.wantZ);
    }
}

class Hands : public AnimatorTest {};

// The grip is sent to the hand again in each step while its keyframe governs, hence 50 calls after
// 50 steps. A keyframe without a grip sends nothing, and the hand keeps what it had.
TEST_F(Hands, GetTheKeyframesGripInEveryStepItGoverns) {
    auto grip = MakeMove("Action1", OnClick, 0, 0.5f,
                         {Key(J::WRIST_RIGHT, 0, Rot(0.f, 0.f, 0.f), HandState::LooseHold),
                          Key(J::WRIST_RIGHT, 0.3, Rot(0.f, 0.f, 0.f))});
    animator->SetMoveSet(OneStance({grip}), false, false);
    Press("Action1");
    Step(50);
    EXPECT_EQ(rightHand->calls, 50);
    EXPECT_EQ(rightHand->handState, HandState::LooseHold);
    // The second keyframe is due at 0.3 s, step 60. Stopping at step 65 leaves the change of
    // keyframe behind, so the count taken next no longer depends on the exact step.
    Step(15);
    int afterFirst = rightHand->calls;
    Step(30);  // the second keyframe governs and carries no grip
    EXPECT_EQ(rightHand->calls, afterFirst);
    EXPECT_EQ(leftHand->calls, 0);
}

// --- Preview

class Preview : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        move = Shoulder("Action1", OnClick, 0, 1.f, {{0, 0.f}, {0.5, 40.f}});
        // The passive pose at -20 shares the layer with the move, so a preview that fell back to
        // it would be noticed at once.
        animator->SetMoveSet(OneStance({Shoulder("", Passive, 0, 1.f, {{0, -20.f}}), move}), false, false);
        animator->playingMovePreview = true;
    }
    // Plays the move at a timeline position in seconds and evaluates the pose directly. No step
    // runs, so the pose depends on the position and not on passing time.
    void Show(float position) {
        animator->PlayMove(move, true, false, position, true);
        animator->HandleAnimation();
    }
    std::shared_ptr<bw::Move> move;
};

// 0.25 s is halfway to the keyframe at 0.5 s, hence 20 degrees. The records are gone after each
// call; left in place, they would compete with those of the next position.
TEST_F(Preview, ShowsTheTimelinePositionAndDropsItsRecords) {
    Show(0.25f);
    ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f);
    EXPECT_TRUE(animator->RunningSingleMoves.empty());
    Show(0.5f);  // a keyframe at the position is shown exactly
    ExpectAngles(J::SHOULDER_RIGHT, 40.f, 0.f, 0.f, 1e-3f);
    Show(0.0f);
    ExpectAngles(J::SHOULDER_RIGHT, 0.f, 0.f, 0.f, 1e-3f);
    EXPECT_TRUE(animator->RunningSingleMoves.empty());
}

// At 0.25 s the blend fraction is 0.5, and it is kept: asking for 0.4 s still gives 20. After the
// history is cleared it is worked out anew as 0.4 / 0.5 = 0.8, which gives 32.
TEST_F(Preview, RemembersFractionsUntilTheHistoryIsCleared) {
    Show(0.25f);
    Step(20);
    Show(0.4f);  // the fraction found at 0.25 s is reused
    ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f);
    animator->ClearPreviewHistory();
    for (const auto& k : move->jointMoveList) EXPECT_FALSE(k->inPreviewList);
    Show(0.4f);
    ExpectAngles(J::SHOULDER_RIGHT, 32.f, 0.f, 0.f);
    // Scrubbing does not pile up records.
    animator->ClearPreviewHistory();
    Show(0.1f);
    // Taken after one preview as the baseline. A thousand more at changing positions, with the
    // history cleared at each seventh, must reuse the same records.
    size_t owned = animator->OwnedRunningSingleMoveCount();
    for (int i = 0; i < 1000; ++i) {
        if (i % 7 == 0) animator->ClearPreviewHistory();
        Show(0.01f * float(i % 50));
    }
    EXPECT_EQ(animator->OwnedRunningSingleMoveCount(), owned);
}

// --- The bound on running records

class RunningLimit : public AnimatorTest {};

// The bound applies to a press as a whole: either all its keyframes are scheduled or none. Both
// moves last 100 s, so nothing expires while the counts are taken.
TEST_F(RunningLimit, RefusesWholePressesPastTheBoundAndLogsOnce) {
    CaptureLog();
    std::vector<std::shared_ptr<bw::JointMove>> every;
    for (const auto& bone : FighterSkeleton::Bones()) every.push_back(Key(bone.joint, 0, Rot(5.f, 0.f, 0.f)));
    std::vector<std::shared_ptr<bw::JointMove>> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(Key(J(i % 16), 0.01 * i, Rot(5.f, 0.f, 0.f)));
    auto sixteen = MakeMove("Action1", OnClick, 0, 100.f, every);
    auto held = MakeMove("Action2", HoldDown, 0, 100.f, hundred);
    animator->SetMoveSet(OneStance({sixteen, held}), false, false);

    for (int i = 0; i < 40; ++i) Press("Action2");
    EXPECT_EQ(animator->RunningSingleMoves.size(), 4000u);
    Press("Action2");  // 4100 would pass 4096: nothing of it is scheduled, nor held
    EXPECT_EQ(animator->RunningSingleMoves.size(), 4000u);
    EXPECT_EQ(animator->cancellablePlayerActions.size(), 40u);
    // Six presses of sixteen keyframes fill the 96 places left, 4000 + 96 = 4096. Reaching the
    // bound exactly is still allowed.
    for (int i = 0; i < 6; ++i) Press("Action1");
    EXPECT_EQ(animator->RunningSingleMoves.size(), 4096u);
    for (int i = 0; i < 20; ++i) Press("Action1");
    EXPECT_EQ(animator->RunningSingleMoves.size(), 4096u);
    // One message covers the refused Action2 press and the twenty refused Action1 presses
    // together.
    EXPECT_EQ(LogCount("Move refused"), 1);
    Step();
    EXPECT_LE(animator->OwnedRunningSingleMoveCount(), PlayerAnimator::kMaxRunningSingleMoves);

    // One release removes the records of all forty held presses, leaving the 96 of Action1. The
    // press after it must work again, so a refusal is not final.
    Release("Action2");
    EXPECT_EQ(animator->RunningSingleMoves.size(), 96u);
    EXPECT_TRUE(animator->cancellablePlayerActions.empty());
    Press("Action2");
    EXPECT_EQ(animator->RunningSingleMoves.size(), 196u);
}

}  // namespace
