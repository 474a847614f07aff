/*
 * Checks the commands that set and clear a move set's default equipment, run through
 * CommandInvoker so that undo and redo take the real path. The fixture supplies an editor view and
 * a set with three items, and tests compare the list, looked up by position, after the steps.
 * Setting an item removes what was at its position and appends the new entry, so list order can
 * change while the content is restored. Other tests cover edits made directly to entries between
 * steps, and the position reported to the editor view.
 */
#include "src/editor/equipment_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/editor/command_invoker.h"
#include "src/movesets/move_set.h"
#include "tests/src/editor/recording_editor_view.h"

namespace {

using bw::CommandInvoker;
using bw::EquipmentPosition;
using bw::EquipmentType;
using bw::EquippedEquipment;

// Takes the type as a plain integer so that a test can also pass -1, the choice of no item, which
// the overload below has no need to express.
EquippedEquipment Entry(EquipmentPosition position, int type, float startHold = 0.0f) {
    EquippedEquipment e;
    e.SetPosition(position);
    e.equipmentTypeInt = type;
    e.equipmentStartHoldPosition = startHold;
    return e;
}

EquippedEquipment Entry(EquipmentPosition position, EquipmentType type, float startHold = 0.0f) {
    return Entry(position, int(type), startHold);
}

/// "position:type:start hold" per entry, in list order.
std::string Describe(const std::vector<EquippedEquipment>& list) {
    // Start hold is written in whole hundredths, cut off toward zero: 0.25 becomes 25. Differences
    // smaller than a hundredth therefore do not show in a comparison.
    std::string out;
    for (const EquippedEquipment& e : list) {
        if (!out.empty()) out += " ";
        out += std::to_string(e.positionInt) + ":" + std::to_string(e.equipmentTypeInt) + ":" +
               std::to_string(int(e.equipmentStartHoldPosition * 100));
    }
    return out;
}

// Returns the first entry at the position, or null when there is none. The pointer leads into the
// vector, so use it at once and look it up again after a command has changed the list.
EquippedEquipment* At(bw::MoveSet& set, EquipmentPosition position) {
    for (EquippedEquipment& e : set.defaultEquipment)
        if (e.position() == position) return &e;
    return nullptr;
}

class EquipmentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: right hand, helmet, left hand. Replacing the first entry moves its
        // position to the end of the list, which a test starting from the last entry could not
        // show.
        set->defaultEquipment.push_back(Entry(EquipmentPosition::HandRight, EquipmentType::Katana));
        set->defaultEquipment.push_back(Entry(EquipmentPosition::Helmet, EquipmentType::GreatHelmet));
        set->defaultEquipment.push_back(Entry(EquipmentPosition::HandLeft, EquipmentType::Dagger));
    }
    bwtest::EditorViewScope scope;
    std::shared_ptr<bw::MoveSet> set = std::make_shared<bw::MoveSet>();
};

TEST_F(EquipmentCommandsTest, SettingAnOccupiedPositionReplacesItsItemAndUndoRestoresIt) {
    CommandInvoker::ExecuteCommand(std::make_shared<bw::SetEquipmentCommand>(
        set, Entry(EquipmentPosition::HandRight, EquipmentType::Zweihander)));
    // The katana has left the front and the new item stands last, while the two untouched entries
    // keep their order.
    EXPECT_EQ(Describe(set->defaultEquipment),
              Describe({Entry(EquipmentPosition::Helmet, EquipmentType::GreatHelmet),
                        Entry(EquipmentPosition::HandLeft, EquipmentType::Dagger),
                        Entry(EquipmentPosition::HandRight, EquipmentType::Zweihander)}));
    CommandInvoker::UndoCommand();
    // The old item is back (at the end of the list).
    ASSERT_NE(At(*set, EquipmentPosition::HandRight), nullptr);
    EXPECT_EQ(At(*set, EquipmentPosition::HandRight)->equipmentTypeInt, int(EquipmentType::Katana));
    EXPECT_EQ(set->defaultEquipment.size(), 3u);
    // A second round trip must still give three entries; an undo that restored the old item
    // without removing the new one would leave four.
    CommandInvoker::RedoCommand();
    CommandInvoker::UndoCommand();
    EXPECT_EQ(set->defaultEquipment.size(), 3u);
}

TEST_F(EquipmentCommandsTest, ChoosingNoneEmptiesThePositionAndUndoPutsTheItemBack) {
    CommandInvoker::ExecuteCommand(
        std::make_shared<bw::SetEquipmentCommand>(set, Entry(EquipmentPosition::Helmet, -1)));
    // Type -1 removes the helmet and adds no entry in its place, so the list shrinks from three to
    // two.
    EXPECT_EQ(At(*set, EquipmentPosition::Helmet), nullptr);
    EXPECT_EQ(set->defaultEquipment.size(), 2u);
    CommandInvoker::UndoCommand();
    ASSERT_NE(At(*set, EquipmentPosition::Helmet), nullptr);
    EXPECT_EQ(At(*set, EquipmentPosition::Helmet)->equipmentTypeInt, int(EquipmentType::GreatHelmet));
}

TEST_F(EquipmentCommandsTest, ClearingThreeItemsAndUndoingRestoresThemInOrder) {
    const std::string before = Describe(set->defaultEquipment);
    CommandInvoker::ExecuteCommand(std::make_shared<bw::ClearEquipmentCommand>(set));
    EXPECT_TRUE(set->defaultEquipment.empty());
    CommandInvoker::UndoCommand();
    // Comparing the whole description checks order and start hold as well as the types, which is
    // stricter than the lookup by position used for a replaced item.
    EXPECT_EQ(Describe(set->defaultEquipment), before);
}

// Entries are values found by position: every duplicate at a position comes back, not only the first.
TEST_F(EquipmentCommandsTest, DuplicateEntriesAtOnePositionAllReturnOnUndo) {
    // Makes four entries, two of them at the right hand. Setting the spear takes out both and adds
    // one, hence the size of three.
    set->defaultEquipment.push_back(Entry(EquipmentPosition::HandRight, EquipmentType::Rapier, 0.1f));
    CommandInvoker::ExecuteCommand(std::make_shared<bw::SetEquipmentCommand>(
        set, Entry(EquipmentPosition::HandRight, EquipmentType::Spear)));
    EXPECT_EQ(set->defaultEquipment.size(), 3u);
    CommandInvoker::UndoCommand();
    // Collected with a loop because the lookup helper stops at the first match. The expected list
    // also fixes the order, katana before rapier.
    std::vector<int> right;
    for (auto& e : set->defaultEquipment)
        if (e.position() == EquipmentPosition::HandRight) right.push_back(e.equipmentTypeInt);
    EXPECT_EQ(right, (std::vector<int>{int(EquipmentType::Katana), int(EquipmentType::Rapier)}));
}

// A start-hold edit writes an entry in place, outside the history; it must survive undo and redo around it.
TEST_F(EquipmentCommandsTest, AStartHoldEditMadeBetweenUndoAndRedoSurvives) {
    // clear, undo, edit, redo, undo keeps the edit
    CommandInvoker::ExecuteCommand(std::make_shared<bw::ClearEquipmentCommand>(set));
    CommandInvoker::UndoCommand();
    // The edit lands after the command first ran, so redo has to take a fresh copy of the entries
    // it removes. Reusing the copy from the first run would bring back 0 instead of 0.25.
    At(*set, EquipmentPosition::HandRight)->equipmentStartHoldPosition = 0.25f;
    CommandInvoker::RedoCommand();
    EXPECT_TRUE(set->defaultEquipment.empty());
    CommandInvoker::UndoCommand();
    EXPECT_FLOAT_EQ(At(*set, EquipmentPosition::HandRight)->equipmentStartHoldPosition, 0.25f);

    // set, undo, edit the old item, redo, undo keeps the edit
    CommandInvoker::ExecuteCommand(std::make_shared<bw::SetEquipmentCommand>(
        set, Entry(EquipmentPosition::HandRight, EquipmentType::Halberd)));
    CommandInvoker::UndoCommand();
    // Same idea for the replaced item: its start hold is 0.25 by now, and the redo must pick up
    // -0.1 for the next undo to restore.
    At(*set, EquipmentPosition::HandRight)->equipmentStartHoldPosition = -0.1f;
    CommandInvoker::RedoCommand();
    // set, edit the new item, undo, redo keeps that edit
    At(*set, EquipmentPosition::HandRight)->equipmentStartHoldPosition = 0.4f;
    // Undo has two duties here: bring back the old item with -0.1, and remember the new item as it
    // stands, so that the following redo returns the halberd with 0.4 and not the 0 it was created
    // with.
    CommandInvoker::UndoCommand();
    EXPECT_FLOAT_EQ(At(*set, EquipmentPosition::HandRight)->equipmentStartHoldPosition, -0.1f);
    CommandInvoker::RedoCommand();
    EXPECT_EQ(At(*set, EquipmentPosition::HandRight)->equipmentTypeInt, int(EquipmentType::Halberd));
    EXPECT_FLOAT_EQ(At(*set, EquipmentPosition::HandRight)->equipmentStartHoldPosition, 0.4f);
}

TEST_F(EquipmentCommandsTest, EveryStepRefreshesTheEditorsPanelAtTheEntrysPosition) {
    std::vector<std::optional<EquipmentPosition>> refreshed;
    // Records the argument of each refresh in call order, so both a missing and an extra refresh
    // would fail the comparison.
    scope.view->onEquipmentChange = [&](std::optional<EquipmentPosition> p) { refreshed.push_back(p); };
    CommandInvoker::ExecuteCommand(std::make_shared<bw::SetEquipmentCommand>(
        set, Entry(EquipmentPosition::LegLeft, EquipmentType::Greaves)));
    CommandInvoker::UndoCommand();
    CommandInvoker::ExecuteCommand(std::make_shared<bw::ClearEquipmentCommand>(set));
    // Setting and undoing report the left leg, even though that position was empty before.
    // Clearing touches the whole list and so reports no single position.
    EXPECT_EQ(refreshed, (std::vector<std::optional<EquipmentPosition>>{
                             EquipmentPosition::LegLeft, EquipmentPosition::LegLeft, std::nullopt}));
}

}  // namespace
