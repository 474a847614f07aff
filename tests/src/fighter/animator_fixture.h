/*
 * Gives animator tests a complete fighter and short ways to write move sets in code. The free
 * functions assemble keyframes into moves, moves into stances and stances into a set, while the
 * fixture builds both skeletons under one root and links the health and the animator to them. A
 * test can then send actions with Press and Release, advance the world with Step, and read back
 * bone angles, running moves, grip calls or captured log text. The object pointers belong to the
 * current engine world and must be read again from the fixture after Rebuild.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/fighter/fighter_skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/hand.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

using bw::HandState;
using bw::inputType;
using bw::JointType;

/// A hand that counts the grips the animator asks for.
struct FakeHand : bw::Hand {
    // Counts requests and not changes, so asking twice for the same state adds two.
    int calls = 0;
    void SetHandState(HandState state) override {
        ++calls;
        // The real hand still handles the request, so the fake only observes and the grip logic
        // stays in play.
        bw::Hand::SetHandState(state);
    }
};

/// Optional Euler angles of a keyframe, in degrees.
inline bw::NullableVector3 Rot(std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    // An axis passed as nullopt stays absent, which is not the same as asking for 0 degrees.
    return bw::NullableVector3(x, y, z);
}

// Without a hand argument the keyframe carries no grip state at all.
inline std::shared_ptr<bw::JointMove> Key(JointType joint, double time, bw::NullableVector3 rotation,
                                          std::optional<HandState> hand = std::nullopt) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = rotation;
    k->handState = hand;
    return k;
}

// The move shares its keyframes with the caller, so a test that keeps a key's pointer can still
// change that key after the move is built.
inline std::shared_ptr<bw::Move> MakeMove(std::string input, inputType type, int layer, float duration,
                                          std::vector<std::shared_ptr<bw::JointMove>> keys,
                                          std::string name = "") {
    auto m = std::make_shared<bw::Move>();
    m->playerInput = std::move(input);
    m->inputType = type;
    m->layer = layer;
    m->duration = duration;
    m->jointMoveList = std::move(keys);
    m->name = std::move(name);
    return m;
}

// The move has no keyframes and no length; its whole effect is the stance change. The target is
// named by its guid, read here, so the target stance must already have its final guid when this is
// called.
inline std::shared_ptr<bw::Move> StanceChange(
    std::string input, inputType type, const bw::Stance& target,
    bw::stanceChangeType changeType = bw::stanceChangeType::Default) {
    auto m = MakeMove(std::move(input), type, 0, 0.0f, {});
    m->stanceChange = true;
    m->stanceGuid = target.guid;
    m->stanceChangeType = changeType;
    return m;
}

// A stance is not the default unless asked for, so a set with several stances has to mark one
// itself if the test needs it.
inline std::shared_ptr<bw::Stance> MakeStance(std::vector<std::shared_ptr<bw::Move>> moves,
                                              bool isDefault = false) {
    auto s = std::make_shared<bw::Stance>();
    s->moveList = std::move(moves);
    s->isDefault = isDefault;
    return s;
}

inline std::shared_ptr<bw::MoveSet> MakeSet(std::vector<std::shared_ptr<bw::Stance>> stances) {
    auto set = std::make_shared<bw::MoveSet>();
    set->stanceList = std::move(stances);
    return set;
}

/// A move set of one default stance holding these moves.
inline std::shared_ptr<bw::MoveSet> OneStance(std::vector<std::shared_ptr<bw::Move>> moves) {
    return MakeSet({MakeStance(std::move(moves), true)});
}

/// Signed difference of two angles in degrees, in -180..180.
inline float AngleDifference(float a, float b) {
    // fmod keeps the sign of a - b and leaves a value between -360 and 360, so one correction by a
    // full turn is enough. For 350 and 10 it gives 340, then -20; for 10 and 350 it gives -340,
    // then 20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

/// One fighter standing in an empty world: a PlayerHealth root above the physical skeleton
/// ("PlayerModelPhysics", with joint strengths and fake hands on the wrists) and the animated skeleton from
/// the content template
/// ("PlayerModelAnimation", with the animator). Physics steps at 0.005 s; one step has run, so the joints are
/// found.
class AnimatorTest : public EngineTest {
public:
    void Pose(JointType joint, engine::Vector3 euler) { Bone(joint)->SetLocalEulerAngles(euler); }
    // Looks the bone up through the animator, so it works only once the animator has found its
    // joints, which BuildFighter's closing Step sees to. The result is a bone of the animated
    // skeleton, not the physical one.
    engine::Transform* Bone(JointType joint) { return animator->GetFighterJoint(joint)->joint->transform(); }

protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Warning);
        bw::CompositionRoot::Install();
        // The templates must be registered before BuildFighter, which instantiates the animated
        // skeleton from one of them.
        bw::FighterSkeleton::RegisterTemplates();
        BuildFighter();
    }
    void TearDown() override {
        // The log callback holds a pointer to this fixture, so it has to go before the fixture
        // does.
        if (logSubscription_) engine::Log::messageReceived().Unsubscribe(logSubscription_);
        EngineTest::TearDown();
    }

    // Without physics there are no physical bones, joint strengths or hands, and the animator and
    // the health get a null physical player.
    void BuildFighter(bool withPhysics = true) {
        // Set here and not in SetUp, so that a fighter made by Rebuild runs at the same step.
        engine::Time::SetFixedDeltaTime(0.005f);
        root = engine::GameObject::Create("Fighter");
        health = root->AddComponent<bw::PlayerHealth>();
        physics = nullptr;
        if (withPhysics) {
            physics = bw::FighterSkeleton::Build("PlayerModelPhysics", root->transform());
            // Each strength sits on the parent bone but is named after the child joint it stands
            // for, so a bone with several children gets several components. The bone without a
            // parent has no joint above it and is skipped.
            for (const auto& bone : bw::FighterSkeleton::Bones()) {
                if (!bone.parent) continue;
                auto* parentBone =
                    bw::Generic::FindChildObject(physics->transform(), bw::EnumName(*bone.parent));
                parentBone->AddComponent<bw::JointStrength>()->jointName = bw::EnumName(bone.joint);
            }
            for (const char* wrist : {"WRIST_LEFT", "WRIST_RIGHT"}) {
                auto* bone = bw::Generic::FindChildObject(physics->transform(), wrist);
                // "WRIST_" is six characters long, so character 6 is the L or R that tells the
                // sides apart. The conditional yields the pointer member itself, which is why it
                // can be assigned to.
                auto* handObject =
                    engine::GameObject::Create(std::string("Hand_") + wrist, bone->transform());
                (wrist[6] == 'L' ? leftHand : rightHand) = handObject->AddComponent<FakeHand>();
            }
        }
        animated = engine::Templates::Instantiate(bw::FighterSkeleton::kAnimatedTemplate, root->transform());
        animated->SetName("PlayerModelAnimation");
        animator = animated->GetComponent<bw::PlayerAnimator>();
        animator->physicalPlayer = physics;
        health->physicalPlayer = physics;
        health->playerAnimator = animator;
        // Runs only after the references above are set, so the animator's first frame already sees
        // its physical player.
        Step();
    }

    /// A fresh engine and fighter.
    void Rebuild(bool withPhysics = true) {
        engine::Engine::Reset();
        bw::CompositionRoot::Install();
        BuildFighter(withPhysics);
    }

    // Each frame lasts exactly one fixed step, which keeps frames and physics steps in line. The
    // length is read at the time of the call.
    void Step(int steps = 1) { RunFrames(steps, double(engine::Time::fixedDeltaTime())); }

    void Press(const std::string& name) {
        animator->ActivatePlayerAction({name, bw::ActionType::Start, 0.0f});
    }
    // The type can be changed for tests that end an action in some way other than End. As with
    // Press, no frame runs here.
    void Release(const std::string& name, bw::ActionType type = bw::ActionType::End) {
        animator->ActivatePlayerAction({name, type, 0.0f});
    }

    /// Compares the present axes of the bone's local Euler angles (angles away from x = +-90 read back as
    /// set).
    void ExpectAngles(JointType joint, std::optional<float> x, std::optional<float> y, std::optional<float> z,
                      float tolerance = 0.05f) {
        engine::Vector3 e = Bone(joint)->localEulerAngles();
        std::string where = bw::EnumName(joint) + " at (" + std::to_string(e.x) + ", " + std::to_string(e.y) +
                            ", " + std::to_string(e.z) + ")";
        if (x) {
            // The comparison goes round the circle: a reading of 359.98 against an expected 0 is
            // 0.02 off and passes.
            EXPECT_NEAR(AngleDifference(e.x, *x), 0.0f, tolerance) << where << " x";
        }
        if (y) {
            EXPECT_NEAR(AngleDifference(e.y, *y), 0.0f, tolerance) << where << " y";
        }
        if (z) {
            EXPECT_NEAR(AngleDifference(e.z, *z), 0.0f, tolerance) << where << " z";
        }
    }

    // Matches by address, so an equal copy of the move does not count. A result above 1 means that
    // the same move is running more than once.
    size_t RecordsOf(const bw::Move& move) const {
        size_t n = 0;
        for (const auto* r : animator->RunningSingleMoves) n += r->move.get() == &move;
        return n;
    }

    /// Collects every log message from now on.
    void CaptureLog() {
        // Each message is copied into a string because the view is only lent to the callback.
        logSubscription_ =
            engine::Log::messageReceived().Subscribe([this](std::string_view message, std::string_view,
                                                            engine::LogType) { log.emplace_back(message); });
    }
    int LogCount(std::string_view text) const {
        int n = 0;
        // Counts messages that contain the text, so one message holding it twice still adds one.
        for (const auto& m : log) n += m.find(text) != std::string::npos;
        return n;
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* physics = nullptr;
    engine::GameObject* animated = nullptr;
    bw::PlayerHealth* health = nullptr;
    bw::PlayerAnimator* animator = nullptr;
    // The hands are assigned only when the physical skeleton is built.
    FakeHand* leftHand = nullptr;
    FakeHand* rightHand = nullptr;
    std::vector<std::string> log;

private:
    // Zero means that CaptureLog was not called and TearDown has nothing to remove.
    int logSubscription_ = 0;
};

}  // namespace bwtest
