/*
 * Exercises the static undo and redo histories of CommandInvoker through commands whose effect
 * shows up in a plain integer. Tests push commands in, step back and forth, and compare the total
 * and the history counts with worked-out values or with a small model. The histories are shared by
 * the whole process, so the fixture empties them before and after a test. One test uses a real
 * move set command to check that a command which changes two values is still a single step.
 */
#include "src/editor/command_invoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "src/editor/move_set_commands.h"
#include "src/flow/flow_services.h"
#include "tests/src/editor/recording_editor_view.h"

namespace {

using bw::CommandInvoker;

/// Adds its number to a shared total; undo takes it away.
class AddCommand final : public bw::ICommand {
public:
    // Keeps a reference to the caller's integer, so that integer must outlive the command,
    // including the time the command sits in a history.
    AddCommand(int& total, int amount) : total_(total), amount_(amount) {}
    void Execute() override { total_ += amount_; }
    void Undo() override { total_ -= amount_; }

private:
    int& total_;
    int amount_;
};

std::shared_ptr<AddCommand> Add(int& total, int amount) {
    return std::make_shared<AddCommand>(total, amount);
}

class CommandInvokerTest : public ::testing::Test {
protected:
    // Clearing first gives the counts a known start of zero. Clearing again at teardown drops
    // commands that still refer to this fixture's total before the fixture is destroyed.
    void SetUp() override { CommandInvoker::ClearAll(); }
    void TearDown() override { CommandInvoker::ClearAll(); }
    int total = 0;
};

TEST_F(CommandInvokerTest, TheThirtyFirstCommandDropsTheOldest) {
    // Amounts are powers of two, with the exponent wrapping at 20 to keep the sum small: 1048575
    // from the first twenty commands plus 2047 from the other eleven gives 1050622.
    for (int i = 0; i < 31; ++i) CommandInvoker::ExecuteCommand(Add(total, 1 << (i % 20)));
    EXPECT_EQ(CommandInvoker::UndoCount(), 30u);
    const int afterAll = total;
    // Forty undos against 30 stored commands: the last ten meet an empty history and must change
    // nothing.
    for (int i = 0; i < 40; ++i) CommandInvoker::UndoCommand();
    // Only the first command's effect is left: it can no longer be undone.
    EXPECT_EQ(total, 1);
    EXPECT_NE(afterAll, total);
    EXPECT_EQ(CommandInvoker::RedoCount(), 30u);
}

TEST_F(CommandInvokerTest, ANewCommandAfterAnUndoForgetsTheRedoHistory) {
    CommandInvoker::ExecuteCommand(Add(total, 1));
    CommandInvoker::ExecuteCommand(Add(total, 10));
    CommandInvoker::UndoCommand();
    CommandInvoker::ExecuteCommand(Add(total, 100));
    EXPECT_EQ(CommandInvoker::RedoCount(), 0u);
    // With the redo history gone this call has nothing to replay, so the total stays at 1 + 100 =
    // 101; a surviving redo entry would make it 111.
    CommandInvoker::RedoCommand();
    EXPECT_EQ(total, 101);
}

TEST_F(CommandInvokerTest, UndoRedoUndoLeavesTheFirstUndoAndEmptyHistoriesDoNothing) {
    CommandInvoker::UndoCommand();
    CommandInvoker::RedoCommand();
    EXPECT_EQ(total, 0);
    CommandInvoker::ExecuteCommand(Add(total, 5));
    CommandInvoker::UndoCommand();
    CommandInvoker::RedoCommand();
    CommandInvoker::UndoCommand();
    EXPECT_EQ(total, 0);
    CommandInvoker::UndoCommand();
    EXPECT_EQ(total, 0);
    // The first redo brings back the 5; the second finds nothing left, so the total is 5 and not
    // 10.
    CommandInvoker::RedoCommand();
    CommandInvoker::RedoCommand();
    EXPECT_EQ(total, 5);
}

TEST_F(CommandInvokerTest, ARecordedButNotExecutedCommandStillClearsRedo) {
    CommandInvoker::ExecuteCommand(Add(total, 1));
    CommandInvoker::UndoCommand();
    // Passing true records the command without running it, so the total stays 0. The later undo
    // still subtracts 7, which is why the test ends at -7 and shows that the command really
    // entered the history.
    CommandInvoker::ExecuteCommand(Add(total, 7), true);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(CommandInvoker::RedoCount(), 0u);
    CommandInvoker::UndoCommand();
    EXPECT_EQ(total, -7);
}

// A mixed script of executes, undos and redos (seeded): the histories never hold more than 30 together, and
// the total always equals a model that replays the same rules.
TEST_F(CommandInvokerTest, BothHistoriesTogetherNeverHoldMoreThanThirty) {
    // The fixed seed makes the script repeatable, so a failing step number can be reached again.
    std::mt19937 random(7);
    std::vector<int> modelUndo, modelRedo;
    int model = 0;
    for (int step = 0; step < 2000; ++step) {
        // Out of ten values, five execute, three undo and two redo, so the histories fill up and
        // also run empty along the way.
        const int what = int(random() % 10);
        if (what < 5) {
            const int amount = int(random() % 1000) + 1;
            CommandInvoker::ExecuteCommand(Add(total, amount));
            model += amount;
            modelUndo.push_back(amount);
            // Mirrors the limit: the oldest amount leaves the model but stays in the running
            // total, since dropping a command from the history does not undo it.
            if (modelUndo.size() > 30) modelUndo.erase(modelUndo.begin());
            modelRedo.clear();
        } else if (what < 8) {
            // Called even when the model is empty, so the script also covers undo on an empty
            // history.
            CommandInvoker::UndoCommand();
            if (!modelUndo.empty()) {
                model -= modelUndo.back();
                modelRedo.push_back(modelUndo.back());
                modelUndo.pop_back();
            }
        } else {
            CommandInvoker::RedoCommand();
            if (!modelRedo.empty()) {
                model += modelRedo.back();
                modelUndo.push_back(modelRedo.back());
                modelRedo.pop_back();
            }
        }
        // Undo and redo move one entry between the histories and leave the sum alone, while
        // executing clears redo, so capping undo at 30 bounds both together. The assertions stop
        // at the first step that differs.
        ASSERT_LE(CommandInvoker::UndoCount() + CommandInvoker::RedoCount(), CommandInvoker::kMaxCommands);
        ASSERT_EQ(CommandInvoker::UndoCount(), modelUndo.size());
        ASSERT_EQ(total, model) << "step " << step;
    }
}

// A nested command (the stance-change type change that also makes the move OnClick) is one step of the
// history: one undo restores both values, one redo sets both again.
TEST_F(CommandInvokerTest, ANestedCommandIsUndoneAndRedoneInOneStep) {
    bwtest::EditorViewScope scope;
    auto stance = std::make_shared<bw::Stance>();
    auto move = std::make_shared<bw::Move>();
    move->stanceChange = true;
    // Starts at a value other than OnClick so that the nested change, and its reversal, can be
    // seen.
    move->inputType = bw::inputType::HoldDown;
    stance->moveList.push_back(move);
    CommandInvoker::ExecuteCommand(
        std::make_shared<bw::MoveStanceChangeTypeChangeCommand>(stance, move, bw::stanceChangeType::Replace));
    EXPECT_EQ(move->stanceChangeType, bw::stanceChangeType::Replace);
    EXPECT_EQ(move->inputType, bw::inputType::OnClick);
    EXPECT_EQ(CommandInvoker::UndoCount(), 1u);
    CommandInvoker::UndoCommand();
    EXPECT_EQ(move->stanceChangeType, bw::stanceChangeType::Default);
    EXPECT_EQ(move->inputType, bw::inputType::HoldDown);
    CommandInvoker::RedoCommand();
    EXPECT_EQ(move->stanceChangeType, bw::stanceChangeType::Replace);
    EXPECT_EQ(move->inputType, bw::inputType::OnClick);
}

TEST_F(CommandInvokerTest, TheCoreManagersHistoryIsTheInvoker) {
    CommandInvoker::ExecuteCommand(Add(total, 1));
    // Clears through the history interface and then reads the count from the invoker, which proves
    // that both work on the same stored commands.
    CommandInvoker::AsUndoHistory()->ClearAll();
    EXPECT_EQ(CommandInvoker::UndoCount(), 0u);
}

}  // namespace
