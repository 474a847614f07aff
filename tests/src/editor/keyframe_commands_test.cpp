/*
 * Drags keyframes along a timeline and runs the keyframe commands, then checks the move's list,
 * the times, the undo and redo counts and the calls the view receives. A drag is a run of
 * KeyframeDrag::Step calls that share one open command, closed by KeyframeDrag::End, so that a
 * single undo takes back the whole gesture. Lists are compared by shared pointer, which means a
 * keyframe has to come back as the same object and not as a copy.
 */
#include "src/editor/keyframe_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/editor/command_invoker.h"
#include "tests/src/editor/recording_editor_view.h"

namespace {

using bw::CommandInvoker;
using bw::JointType;
using bw::KeyframeDrag;
using bw::KeyframeList;

/// One move of 1 s on screen, dragged as the timeline does.
class KeyframeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a duration of 1 s a fraction of the timeline equals the time in seconds.
        move->duration = 1.0f;
        stance->moveList.push_back(move);
        view.Show(stance.get(), move.get());
    }
    std::shared_ptr<bw::JointMove> Add(JointType joint, double time) {
        auto k = bwtest::Keyframe(joint, time);
        move->jointMoveList.push_back(k);
        return k;
    }
    /// Pointer steps at these fractions of the timeline, then the release.
    void Drag(const std::shared_ptr<bw::JointMove>& primary, const KeyframeList& secondary,
              const std::vector<double>& fractions) {
        for (double f : fractions) KeyframeDrag::Step(open, stance, move, primary, secondary, f);
        KeyframeDrag::End(open, *move);
    }

    // The scope must stay declared before the view, because members are initialised in this order
    // and the view refers to an object the scope holds.
    bwtest::EditorViewScope scope;
    bwtest::RecordingEditorView& view = *scope.view;
    std::shared_ptr<bw::Stance> stance = std::make_shared<bw::Stance>();
    std::shared_ptr<bw::Move> move = std::make_shared<bw::Move>();
    // Empty between drags: the steps pass it on to one another and End clears it.
    std::shared_ptr<bw::MoveKeyframesCommand> open;
};

// 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes to the even 12 and 37.5 to
// the even 38.
TEST(RoundKeyframeTime, RoundsToTwoDecimalsTiesToEven) {
    struct Case {
        double in, out;
    };
    for (Case c :
         std::vector<Case>{{0.125, 0.12}, {0.375, 0.38}, {0.3 + 0.2, 0.5}, {-0.05, -0.05}, {0.004, 0.0}})
        EXPECT_DOUBLE_EQ(bw::RoundKeyframeTime(c.in), c.out) << c.in;
}

TEST_F(KeyframeCommandsTest, ADragOntoAKeyframeOfTheSameJointRemovesItUntilUndo) {
    auto dragged = Add(JointType::NECK, 0.30);
    auto other = Add(JointType::NECK, 0.50);
    auto otherJoint = Add(JointType::HIP, 0.50);
    // The step to 0.4 meets nothing. The step to 0.5 lands on the other NECK keyframe and removes
    // it, while the HIP keyframe at the same time stays.
    Drag(dragged, {}, {0.4, 0.5});
    EXPECT_EQ(move->jointMoveList, (KeyframeList{dragged, otherJoint}));
    EXPECT_DOUBLE_EQ(dragged->executionTime, 0.50);
    // One undo takes back both steps, the removal as well as the new time.
    CommandInvoker::UndoCommand();
    // Back at the end of the list, and the dragged one at its start time.
    EXPECT_EQ(move->jointMoveList, (KeyframeList{dragged, otherJoint, other}));
    EXPECT_DOUBLE_EQ(dragged->executionTime, 0.30);
    CommandInvoker::RedoCommand();
    EXPECT_EQ(move->jointMoveList, (KeyframeList{dragged, otherJoint}));
    EXPECT_DOUBLE_EQ(dragged->executionTime, 0.50);
}

// The others follow by the distance the primary has covered from its start: 0.40 to 0.60 is 0.20,
// so 0.05 becomes 0.25 and 0.33 becomes 0.53.
TEST_F(KeyframeCommandsTest, ASelectionMovesTogetherOnTheGridAndIsNotClamped) {
    auto a = Add(JointType::NECK, 0.05);
    auto b = Add(JointType::HIP, 0.33);
    auto primary = Add(JointType::SPINE1, 0.40);
    Drag(primary, {a, b}, {0.5, 0.6});
    EXPECT_DOUBLE_EQ(a->executionTime, 0.25);
    EXPECT_DOUBLE_EQ(b->executionTime, 0.53);
    EXPECT_DOUBLE_EQ(primary->executionTime, 0.60);
    CommandInvoker::UndoCommand();
    EXPECT_DOUBLE_EQ(a->executionTime, 0.05);
    EXPECT_DOUBLE_EQ(b->executionTime, 0.33);
    EXPECT_DOUBLE_EQ(primary->executionTime, 0.40);
    // A secondary keyframe at 0.05 s dragged by -0.10 s goes below zero.
    Drag(primary, {a}, {0.3});
    EXPECT_DOUBLE_EQ(a->executionTime, -0.05);
}

TEST_F(KeyframeCommandsTest, ADragBackToItsStartLeavesOneStepThatChangesNothing) {
    auto k = Add(JointType::NECK, 0.30);
    Drag(k, {}, {0.3, 0.45, 0.3});
    // Coming back to the start does not take the command off the undo history.
    EXPECT_EQ(CommandInvoker::UndoCount(), 1u);
    EXPECT_DOUBLE_EQ(k->executionTime, 0.30);
    CommandInvoker::UndoCommand();
    EXPECT_DOUBLE_EQ(k->executionTime, 0.30);
    CommandInvoker::RedoCommand();
    EXPECT_DOUBLE_EQ(k->executionTime, 0.30);
    EXPECT_EQ(move->jointMoveList.size(), 1u);
}

TEST_F(KeyframeCommandsTest, TheFirstMoveOfAKeyframeClearsRedo) {
    auto k = Add(JointType::NECK, 0.30);
    // Executed and undone just to leave one entry in the redo history.
    CommandInvoker::ExecuteCommand(
        std::make_shared<bw::SetKeyframeHandStateCommand>(stance, move, k, bw::HandState::Hold));
    CommandInvoker::UndoCommand();
    ASSERT_EQ(CommandInvoker::RedoCount(), 1u);
    // The keyframe is already at 0.3, so this step changes nothing and redo must survive it. The
    // step to 0.35 is the first real change and clears it.
    KeyframeDrag::Step(open, stance, move, k, {}, 0.3);
    EXPECT_EQ(CommandInvoker::RedoCount(), 1u);
    KeyframeDrag::Step(open, stance, move, k, {}, 0.35);
    EXPECT_EQ(CommandInvoker::RedoCount(), 0u);
    KeyframeDrag::End(open, *move);
}

TEST_F(KeyframeCommandsTest, ADragOfOneKeyframeRefreshesItsEditorOnly) {
    auto k = Add(JointType::NECK, 0.30);
    KeyframeDrag::Step(open, stance, move, k, {}, 0.4);
    // The order of the calls is compared too, so a refresh that is added or moved breaks this
    // test.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckCurrentView", "UpdateTimeLineMoves",
                                                    "UpdateSingleMoveEditor", "ClearRig"}));
    KeyframeDrag::End(open, *move);
    EXPECT_FALSE(open);
}

TEST_F(KeyframeCommandsTest, UndoingACreationFromTemporaryKeyframesReturnsToTheirTime) {
    auto old = Add(JointType::NECK, 0.2);
    auto t1 = bwtest::Keyframe(JointType::HIP, 0.7);
    auto t2 = bwtest::Keyframe(JointType::SPINE1, 0.7);
    t1->temp = t2->temp = true;
    // Set to a different time first, so the 0.7 read after the undo can only have come from the
    // command.
    view.currentTime = 0.0f;
    CommandInvoker::ExecuteCommand(std::make_shared<bw::SetKeyframesCommand>(
        stance, move, KeyframeList{t1, t2}, KeyframeList{old}, 0.7f, true));
    // The new keyframes take the place of the old one and lose their temporary mark; undo restores
    // both the old list and the mark.
    EXPECT_EQ(move->jointMoveList, (KeyframeList{t1, t2}));
    EXPECT_FALSE(t1->temp || t2->temp);
    EXPECT_EQ(view.calls.front(), "ClearTempSingleMoves");
    CommandInvoker::UndoCommand();
    EXPECT_EQ(move->jointMoveList, KeyframeList{old});
    EXPECT_TRUE(t1->temp && t2->temp);
    ASSERT_TRUE(view.currentTime);
    EXPECT_FLOAT_EQ(*view.currentTime, 0.7f);
}

TEST_F(KeyframeCommandsTest, AHandStateIsSetAndUndoRestoresTheOldOne) {
    auto k = Add(JointType::WRIST_RIGHT, 0.3);
    k->handState = bw::HandState::LooseHold;
    CommandInvoker::ExecuteCommand(
        std::make_shared<bw::SetKeyframeHandStateCommand>(stance, move, k, std::nullopt));
    EXPECT_FALSE(k->handState);
    CommandInvoker::UndoCommand();
    EXPECT_EQ(k->handState, bw::HandState::LooseHold);
    EXPECT_EQ(view.calls.back(), "UpdateTimeLineMoves");
}

}  // namespace
