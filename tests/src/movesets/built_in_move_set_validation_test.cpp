/*
 * Checks the built-in move sets as data, without a fighter fighting. Each set is parsed and run
 * through the validator, and the generator must reproduce the stored texts exactly. The validator
 * is tested in turn: a sound set is damaged in one known way, and the report has to name the
 * damaged move. A last test checks which set an animator loads by default.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/fighter/fighter_skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "src/core/enum_descriptor.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/support/engine_fixture.h"
#include "tools/moveset_gen/built_in_move_sets.h"
#include "tools/moveset_gen/move_set_validator.h"

namespace bw {
namespace {

using authoring::ValidateMoveSet;
using authoring::ValidationReport;

// Parses afresh on each call, so a caller may damage its copy without touching another test's. An
// ASSERT cannot be used in a function that returns a value, so callers must check for null
// themselves.
std::shared_ptr<MoveSet> BuiltIn(size_t index) {
    MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(MoveSetHelpers::defaultMoveSetStrings[index]);
    EXPECT_TRUE(read) << read.error;
    return read.value;
}

// Puts each failure on its own indented line after a line break; a report without failures gives
// an empty string.
std::string Failures(const ValidationReport& r) {
    std::string out;
    for (const std::string& f : r.failures) out += "\n  " + f;
    return out;
}

class BuiltInValidation : public bwtest::EngineTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Warning);
    }
};

// The kinematic checks on the animated skeleton; the table of tip speeds goes to the test output.
TEST_P(BuiltInValidation, PassesTheValidator) {
    auto set = BuiltIn(GetParam());
    ASSERT_TRUE(set);
    const ValidationReport report = ValidateMoveSet(*set);
    EXPECT_TRUE(report.ok()) << Failures(report);
    // The fixed counts keep a report that measured too few moves from passing just because it
    // lists no failures.
    EXPECT_EQ(report.attacks.size(), 7u);
    EXPECT_EQ(report.walks.size(), 4u);
    for (const authoring::AttackRecord& a : report.attacks)
        std::printf("%-34s %-34s %-5s peak %5.1f m/s, in zone %5.1f m/s, tip travel %4.2f m\n",
                    set->name.c_str(), a.move.c_str(), authoring::ZoneName(a.zone), a.peakSpeed, a.zoneSpeed,
                    a.travel);
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, BuiltInValidation,
                         ::testing::Range<size_t>(0, MoveSetHelpers::kBuiltInMoveSetCount),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Names come from the specs while the tested text comes from
                             // defaultMoveSetStrings, so both must keep the same order. The
                             // generator test below compares them index by index.
                             return authoring::BuiltInSpecs()[info.param].name;
                         });

// Adds nothing to the engine fixture; it gives the test below its own suite name.
class MoveSetGenerator : public bwtest::EngineTest {};

TEST_F(MoveSetGenerator, ReproducesTheShippedTexts) {
    const auto& specs = authoring::BuiltInSpecs();
    // Fatal, because the loop uses the spec index to read the stored texts as well.
    ASSERT_EQ(specs.size(), MoveSetHelpers::kBuiltInMoveSetCount);
    for (size_t i = 0; i < specs.size(); ++i) {
        auto set = authoring::BuildBuiltInMoveSet(specs[i]);
        // Compares inside EXPECT_TRUE, so a mismatch prints the set's name and the command to run,
        // not two complete JSON texts.
        EXPECT_TRUE(authoring::BuiltInMoveSetText(specs[i], *set) == MoveSetHelpers::defaultMoveSetStrings[i])
            << specs[i].name << ": run `moveset_gen write` and commit content/movesets";
    }
}

/// A built-in set with one deliberate fault, and the move the validator must blame.
struct Fault {
    // Label for the failure trace; it plays no part in the check.
    const char* what;
    // The move the report must name, which is the one that apply changes.
    const char* blamed;
    std::function<void(MoveSet&)> apply;
};

// Returns a reference into the set, so edits land in place. A missing name throws, which fails the
// test at once instead of leaving a fault unapplied.
Move& MoveNamed(MoveSet& set, const std::string& name) {
    for (const auto& stance : set.stanceList)
        for (const auto& m : stance->moveList)
            if (m->name == name) return *m;
    throw std::runtime_error("no move " + name);
}

/// Every keyframe of the move takes the stance pose of its joint: the move no longer moves.
void Freeze(MoveSet& set, const std::string& name) {
    // Keyframe times stay as they are, and a joint that the stance does not pose keeps its own
    // rotation. If the stance has several keyframes for a joint, the last one wins.
    const Move& stance = MoveNamed(set, "moveset_action_stance");
    for (const auto& k : MoveNamed(set, name).jointMoveList)
        for (const auto& s : stance.jointMoveList)
            if (s->joint == k->joint) k->targetRotation = s->targetRotation;
}

class ValidatorFaults : public bwtest::EngineTest {};

TEST_F(ValidatorFaults, EachFaultIsBlamedOnItsMove) {
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    const Fault faults[] = {
        {"an elbow bent backwards", "moveset_action_stance",
         [](MoveSet& s) {
             // Changes each right-elbow keyframe, so no later one can bring the arm back to a
             // valid pose.
             for (const auto& k : MoveNamed(s, "moveset_action_stance").jointMoveList)
                 if (k->joint == JointType::ELBOW_RIGHT)
                     k->targetRotation = NullableVector3(0.0f, 20.0f, 0.0f);
         }},
        {"a knee turned sideways", "moveset_action_move_back",
         [](MoveSet& s) {
             // Reuses the first keyframe with its timing and turns it into a left-knee one. The
             // move must have at least one keyframe, since front() on an empty list is undefined.
             MoveNamed(s, "moveset_action_move_back").jointMoveList.front()->targetRotation =
                 NullableVector3(10.0f, 0.0f, 5.0f);
             MoveNamed(s, "moveset_action_move_back").jointMoveList.front()->joint = JointType::KNEE_LEFT;
         }},
        {"the left hand off the handle", "moveset_action_stance",
         [](MoveSet& s) {
             // Zeroing the shoulder moves the whole left arm, while the right hand keeps its pose
             // on the handle.
             for (const auto& k : MoveNamed(s, "moveset_action_stance").jointMoveList)
                 if (k->joint == JointType::SHOULDER_LEFT)
                     k->targetRotation = NullableVector3(0.0f, 0.0f, 0.0f);
         }},
        {"an overhead cut that never swings", "moveset_action_attack_high",
         [](MoveSet& s) { Freeze(s, "moveset_action_attack_high"); }},
        {"a stab that cuts sideways", "moveset_action_stab",
         [](MoveSet& s) {
             // The stab keeps its own name and takes the keyframes of the right cut, so the blame
             // must fall on the stab although the motion comes from elsewhere.
             MoveNamed(s, "moveset_action_stab").jointMoveList =
                 MoveNamed(s, "moveset_action_attack_right").jointMoveList;
         }},
        {"a cut that snaps into its wind-up", "moveset_action_attack_right",
         [](MoveSet& s) {
             // An execution time of 0.25 becomes 0, while one of 0.3 is kept.
             for (const auto& k : MoveNamed(s, "moveset_action_attack_right").jointMoveList)
                 if (k->executionTime < 0.3) k->executionTime = 0.0;
         }},
        {"a high block held low", "moveset_action_block_high",
         [](MoveSet& s) { Freeze(s, "moveset_action_block_high"); }},
        {"a walk with still legs", "moveset_action_move_forward",
         [](MoveSet& s) { Freeze(s, "moveset_action_move_forward"); }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        // Loaded anew for each fault, so that faults do not pile up. The name check below catches
        // a reordering of the built-in sets.
        auto set = BuiltIn(5);  // the katana: two hands on one handle
        ASSERT_EQ(set->name, "moveset_basic_katana");
        f.apply(*set);
        const ValidationReport report = ValidateMoveSet(*set);
        ASSERT_FALSE(report.ok());
        bool blamed = false;
        // The slash before and the colon after force a match on the whole move name, as in " /
        // moveset_action_stab:". Other failures may appear too, since a bent stance can also spoil
        // moves that start from it; one match is enough.
        for (const std::string& failure : report.failures)
            blamed |= failure.find(std::string(" / ") + f.blamed + ":") != std::string::npos;
        EXPECT_TRUE(blamed) << Failures(report);
    }
}

class TutorialMoveSet : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CompositionRoot::Install();
    }
};

TEST_F(TutorialMoveSet, TheAnimatorsDefaultMoveSetIsTheTutorialSet) {
    // The template must be registered before it can be instantiated below. The root gets its
    // PlayerHealth first, so the animator finds it on its parent from the start.
    FighterSkeleton::RegisterTemplates();
    engine::GameObject* root = engine::GameObject::Create("Fighter");
    root->AddComponent<PlayerHealth>();
    engine::GameObject* skeleton =
        engine::Templates::Instantiate(FighterSkeleton::kAnimatedTemplate, root->transform());
    skeleton->SetName("PlayerModelAnimation");
    auto* animator = skeleton->GetComponent<PlayerAnimator>();
    // One frame of 0.005 s passes before the set is loaded and examined.
    RunFrames(1, 0.005);
    animator->LoadDefaultMoveSet();
    // Fatal, because the next lines dereference the set.
    ASSERT_TRUE(animator->moveSet);
    EXPECT_EQ(animator->moveSet->unlocalizedName(), "moveset_basic_sword_and_shield");
    EXPECT_EQ(animator->currentStance->unlocalizedName(), "moveset_stance_default");
}

}  // namespace
}  // namespace bw
