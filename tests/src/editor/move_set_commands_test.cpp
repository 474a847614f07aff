/*
 * Runs the commands that edit move sets, stances and moves through CommandInvoker, and checks the
 * data after execute, undo and sometimes redo. Many tests also read the recording view, which logs
 * the refresh calls and holds the text fields, to see that a command updates what is on screen and
 * no more. Commands hold shared pointers to the records they change, so the tests keep their own
 * pointers and read the result directly. The last part covers mirroring, first as a plain function
 * on a move and then as commands.
 */
#include "src/editor/move_set_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/editor/command_invoker.h"
#include "src/editor/keyframe_commands.h"
#include "src/editor/mirror_move.h"
#include "tests/src/editor/recording_editor_view.h"

namespace {

using bw::CommandInvoker;
using bw::JointType;
using bw::NullableVector3;

std::shared_ptr<bw::Move> NamedMove(const std::string& name) {
    auto m = std::make_shared<bw::Move>();
    m->name = name;
    return m;
}

std::shared_ptr<bw::Stance> NamedStance(const std::string& name, bool isDefault = false) {
    auto s = std::make_shared<bw::Stance>();
    s->name = name;
    s->isDefault = isDefault;
    return s;
}

// Names are returned in list order, so comparing them checks the position of a record as well as
// its presence.
std::vector<std::string> MoveNames(const bw::Stance& s) {
    std::vector<std::string> names;
    for (auto& m : s.moveList) names.push_back(m->name);
    return names;
}

std::vector<std::string> StanceNames(const bw::MoveSet& set) {
    std::vector<std::string> names;
    for (auto& s : set.stanceList) names.push_back(s->name);
    return names;
}

class MoveSetCommandsTest : public ::testing::Test {
protected:
    // Has to come before the view, which is bound to the object held in this scope.
    bwtest::EditorViewScope scope;
    bwtest::RecordingEditorView& view = *scope.view;
};

// An action plays the first move bound to it, so a deleted move comes back at its place.
TEST_F(MoveSetCommandsTest, UndoingADeletePutsTheRecordBackAtItsFormerIndex) {
    auto stance = NamedStance("s");
    for (const char* n : {"first", "second", "third"}) stance->moveList.push_back(NamedMove(n));
    // Taken from the middle on purpose: an undo that appended the move would give first, third,
    // second.
    CommandInvoker::ExecuteCommand(std::make_shared<bw::DeleteMoveCommand>(stance, stance->moveList[1]));
    EXPECT_EQ(MoveNames(*stance), (std::vector<std::string>{"first", "third"}));
    CommandInvoker::UndoCommand();
    EXPECT_EQ(MoveNames(*stance), (std::vector<std::string>{"first", "second", "third"}));

    auto set = std::make_shared<bw::MoveSet>();
    for (const char* n : {"a", "b", "c"}) set->stanceList.push_back(NamedStance(n));
    // The first index is the other edge, where the undo has to insert in front of everything.
    CommandInvoker::ExecuteCommand(std::make_shared<bw::DeleteStanceCommand>(set, set->stanceList[0]));
    EXPECT_EQ(StanceNames(*set), (std::vector<std::string>{"b", "c"}));
    CommandInvoker::UndoCommand();
    EXPECT_EQ(StanceNames(*set), (std::vector<std::string>{"a", "b", "c"}));
    CommandInvoker::RedoCommand();
    EXPECT_EQ(StanceNames(*set), (std::vector<std::string>{"b", "c"}));
}

TEST_F(MoveSetCommandsTest, AddingAMoveOrStanceAppendsItAndUndoRemovesIt) {
    auto set = std::make_shared<bw::MoveSet>();
    auto stance = NamedStance("s");
    CommandInvoker::ExecuteCommand(std::make_shared<bw::AddStanceCommand>(set, stance));
    CommandInvoker::ExecuteCommand(std::make_shared<bw::AddMoveCommand>(stance, NamedMove("m")));
    EXPECT_EQ(StanceNames(*set), std::vector<std::string>{"s"});
    EXPECT_EQ(MoveNames(*stance), std::vector<std::string>{"m"});
    // Undo runs backwards: the first call removes the move from the stance, the second removes the
    // stance from the set.
    CommandInvoker::UndoCommand();
    CommandInvoker::UndoCommand();
    EXPECT_TRUE(set->stanceList.empty());
    EXPECT_TRUE(stance->moveList.empty());
}

// Making the last stance the default clears the flag on the others. In the second case stances 1
// and 2 both had it, and undo gives it back to stance 1 alone, so the list does not return to
// exactly what it was. With no flag set before, undo leaves none set.
TEST_F(MoveSetCommandsTest, UndoingADefaultStanceGivesTheFlagBackToTheFirstStanceThatHadIt) {
    struct Case {
        std::vector<bool> before;
        std::vector<bool> afterUndo;
    };
    // The new default is the last stance; only the first flagged stance gets its flag back.
    for (const Case& c : std::vector<Case>{{{true, false, false}, {true, false, false}},
                                           {{false, true, true, false}, {false, true, false, false}},
                                           {{false, false}, {false, false}}}) {
        auto set = std::make_shared<bw::MoveSet>();
        for (bool d : c.before) set->stanceList.push_back(NamedStance("s", d));
        CommandInvoker::ExecuteCommand(
            std::make_shared<bw::DefaultStanceChangeCommand>(set, set->stanceList.back(), true));
        // Written as i + 1 < size so that the last stance, the new default, is left out without
        // subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < set->stanceList.size(); ++i) EXPECT_FALSE(set->stanceList[i]->isDefault);
        EXPECT_TRUE(set->stanceList.back()->isDefault);
        CommandInvoker::UndoCommand();
        std::vector<bool> after;
        for (auto& s : set->stanceList) after.push_back(s->isDefault);
        EXPECT_EQ(after, c.afterUndo);
    }
}

TEST_F(MoveSetCommandsTest, AMoveSetNameIsRefusedWithASlashOrPastFiftyCodePoints) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const std::string fifty(50, 'a');
    std::string fiftyHan;
    // One such character takes three bytes in UTF-8, so fifty of them are 150 bytes. The name is
    // still accepted, which shows that the limit counts code points and not bytes.
    for (int i = 0; i < 50; ++i) fiftyHan += "剑";
    // A zero character inside the name is refused as well. The explicit length of 3 is needed
    // there, since a string built from the bare literal would end after the a.
    const std::vector<Case> cases{
        {"a/b", false},       {fifty + "a", false},     {fifty, true},
        {fiftyHan, true},     {fiftyHan + "剑", false}, {std::string("a\0b", 3), false},
        {"Longsword 2", true}};
    for (const Case& c : cases) {
        auto set = std::make_shared<bw::MoveSet>();
        set->name = "old";
        // Differs from both the old and the new name, so the checks below prove that the command
        // wrote the field.
        view.moveSetNameField = "typed";
        CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveSetNameChangeCommand>(set, c.text));
        EXPECT_EQ(set->name, c.accepted ? c.text : "old") << c.text;
        // The field shows the name the move set has, so a refused text is replaced by the current name.
        EXPECT_EQ(view.moveSetNameField, set->name);
        CommandInvoker::UndoCommand();
        EXPECT_EQ(set->name, "old");
        EXPECT_EQ(view.moveSetNameField, "old");
    }
}

TEST_F(MoveSetCommandsTest, PassiveAndPlayAtStartStoreAnEmptyInputThatUndoRestores) {
    auto stance = NamedStance("s");
    auto move = NamedMove("m");
    move->playerInput = "Action5";
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveInputTypeChangeCommand>(
        stance, move, bw::inputType::Passive, bw::KeyframeList{}));
    // The old input is not lost: the command keeps Action5 for its undo, as the last lines of this
    // test show.
    EXPECT_EQ(move->playerInput, "");
    EXPECT_EQ(move->inputType, bw::inputType::Passive);
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveInputTypeChangeCommand>(
        stance, move, bw::inputType::PlayAtStart, bw::KeyframeList{}));
    // Undoing the second restores the input kept when it was built: the empty one.
    CommandInvoker::UndoCommand();
    EXPECT_EQ(move->inputType, bw::inputType::Passive);
    EXPECT_EQ(move->playerInput, "");
    // This undoes the first command, which was built while the input was still Action5. The move
    // had the default input type then, which is OnClick.
    CommandInvoker::UndoCommand();
    EXPECT_EQ(move->inputType, bw::inputType::OnClick);
    EXPECT_EQ(move->playerInput, "Action5");
}

// The keyframe joins the move and stops being temporary in the same step as the input type
// changes. A single undo takes it out again and makes it temporary once more, so the nested
// command must not leave an undo entry of its own.
TEST_F(MoveSetCommandsTest, AnInputTypeChangeAddsItsKeyframesThroughTheNestedCommand) {
    auto stance = NamedStance("s");
    auto move = NamedMove("m");
    auto k = bwtest::Keyframe(JointType::NECK, 0.1);
    k->temp = true;
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveInputTypeChangeCommand>(
        stance, move, bw::inputType::PlayAtStart, bw::KeyframeList{k}));
    ASSERT_EQ(move->jointMoveList.size(), 1u);
    EXPECT_FALSE(k->temp);
    CommandInvoker::UndoCommand();
    EXPECT_TRUE(move->jointMoveList.empty());
    EXPECT_TRUE(k->temp);
}

// Replace does not go together with HoldDown, so the command changes two fields. It has to
// remember both old values, because one undo must bring back HoldDown and the Default change type
// together.
TEST_F(MoveSetCommandsTest, ReplaceOnAHoldDownStanceChangeAlsoSetsOnClickAndOneUndoRestoresBoth) {
    auto stance = NamedStance("s");
    auto move = NamedMove("m");
    move->stanceChange = true;
    move->inputType = bw::inputType::HoldDown;
    // Shown without a move, which is how the view holds a stance-change move; with the move itself
    // here the commands would find something else on screen.
    view.Show(stance.get(), nullptr);
    CommandInvoker::ExecuteCommand(
        std::make_shared<bw::MoveStanceChangeTypeChangeCommand>(stance, move, bw::stanceChangeType::Replace));
    EXPECT_EQ(move->inputType, bw::inputType::OnClick);
    CommandInvoker::UndoCommand();
    EXPECT_EQ(move->inputType, bw::inputType::HoldDown);
    EXPECT_EQ(move->stanceChangeType, bw::stanceChangeType::Default);
    // A stance-change move is tested as (stance, none), so the move menu is rebuilt.
    EXPECT_EQ(view.calls.back(), "UpdateMoveMenu(true)");
}

// Runs the commands for single properties through one table: make builds the command, read turns
// the property into text, and after is the text expected once it has run. The starting values
// differ from the new ones, so a command that did nothing would fail.
TEST_F(MoveSetCommandsTest, PropertyCommandsSetAndRestoreTheirValue) {
    auto stance = NamedStance("s");
    auto move = NamedMove("m");
    move->playerInput = "Action1";
    move->stanceGuid = "g";
    move->inputType = bw::inputType::HoldDown;
    move->duration = 1.5f;
    move->layer = 2;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<bw::ICommand>()> make;
        std::function<std::string()> read;
        std::string after;
    };
    // Clearing the target stance also resets the input type, so that row reads both fields: "g"
    // with HoldDown becomes an empty guid and 0, the number of OnClick. The stance name command is
    // built without a move set and has to work like that.
    const std::vector<Case> cases{
        {"action", [&] { return std::make_shared<bw::ChangeMoveActionCommand>(stance, move, ""); },
         [&] { return move->playerInput; }, ""},
        {"target stance cleared makes OnClick",
         [&] { return std::make_shared<bw::ChangeTargetStanceForStanceChangeCommand>(stance, move, ""); },
         [&] { return move->stanceGuid + "/" + std::to_string(int(move->inputType)); }, "/0"},
        {"duration", [&] { return std::make_shared<bw::MoveDurationChangeCommand>(stance, move, 2.25f); },
         [&] { return std::to_string(move->duration); }, std::to_string(2.25f)},
        {"layer", [&] { return std::make_shared<bw::MoveLayerChangeCommand>(stance, move, 7); },
         [&] { return std::to_string(move->layer); }, "7"},
        {"move name", [&] { return std::make_shared<bw::MoveNameChangeCommand>(stance, move, "Thrust"); },
         [&] { return move->name; }, "Thrust"},
        {"stance name",
         [&] { return std::make_shared<bw::StanceNameChangeCommand>(nullptr, stance, "High guard"); },
         [&] { return stance->name; }, "High guard"},
    };
    for (const Case& c : cases) {
        const std::string before = c.read();
        // Built only here and not with the table, so each command picks up the values as they are
        // after the previous case was undone.
        CommandInvoker::ExecuteCommand(c.make());
        EXPECT_EQ(c.read(), c.after) << c.name;
        CommandInvoker::UndoCommand();
        EXPECT_EQ(c.read(), before) << c.name;
    }
}

// The first command finds another view on screen, and CheckCurrentView brings the move there. The
// undo then finds the move already shown and refreshes the duration field as well.
TEST_F(MoveSetCommandsTest, ACommandOnAMoveNotOnScreenBringsItThereAndRefreshesNothingElse) {
    auto stance = NamedStance("s");
    auto move = NamedMove("m");
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveDurationChangeCommand>(stance, move, 3.0f));
    EXPECT_EQ(view.calls, std::vector<std::string>{"CheckCurrentView"});
    EXPECT_EQ(view.shownMove, move.get());
    view.calls.clear();
    CommandInvoker::UndoCommand();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckCurrentView", "UpdateDurationUI"}));
    view.calls.clear();
    // Set directly and not by a command, so the field can only get "renamed" from the command that
    // follows.
    move->name = "shown";
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveNameChangeCommand>(stance, move, "renamed"));
    EXPECT_EQ(view.moveNameField, "renamed");
}

// The move starts as OnClick. Going to Passive and from Passive to HoldDown takes five view calls
// each, as the stance, the move menu and the rig are reset. From HoldDown to OnClick, with Passive
// on neither side, two calls are enough.
TEST_F(MoveSetCommandsTest, AnInputTypeChangeToOrFromPassiveResetsTheStanceAndRig) {
    auto stance = NamedStance("s");
    auto move = NamedMove("m");
    view.Show(stance.get(), move.get());
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveInputTypeChangeCommand>(
        stance, move, bw::inputType::Passive, bw::KeyframeList{}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckCurrentView", "UpdateInputTypeShownValue",
                                                    "ResetStance", "UpdateMoveMenu(true)", "ClearRig"}));
    view.calls.clear();
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveInputTypeChangeCommand>(
        stance, move, bw::inputType::HoldDown, bw::KeyframeList{}));
    EXPECT_EQ(view.calls.size(), 5u);
    view.calls.clear();
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MoveInputTypeChangeCommand>(
        stance, move, bw::inputType::OnClick, bw::KeyframeList{}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckCurrentView", "UpdateInputTypeShownValue"}));
}

// ---- mirroring

struct MirrorCase {
    JointType joint;
    NullableVector3 rotation;
    JointType mirroredJoint;
    NullableVector3 mirrored;
};

// Left and right joints swap and joints on the middle line keep their name. X stays, Y and Z
// change sign, and an empty component stays empty: (10, 20, empty) on the left shoulder becomes
// (10, -20, empty) on the right. Angles are not wrapped, so 180 becomes -180 and the other way
// round.
TEST(MirrorMove, SwapsSidesAndNegatesYAndZWherePresent) {
    const std::vector<MirrorCase> cases{
        {JointType::SHOULDER_LEFT,
         {10.f, 20.f, std::nullopt},
         JointType::SHOULDER_RIGHT,
         {10.f, -20.f, std::nullopt}},
        {JointType::NECK, {10.f, 20.f, 30.f}, JointType::NECK, {10.f, -20.f, -30.f}},
        {JointType::SCAPULA_RIGHT,
         {std::nullopt, std::nullopt, 5.f},
         JointType::SCAPULA_LEFT,
         {std::nullopt, std::nullopt, -5.f}},
        {JointType::ELBOW_RIGHT, {0.f, 180.f, -180.f}, JointType::ELBOW_LEFT, {0.f, -180.f, 180.f}},
        {JointType::WRIST_LEFT, {}, JointType::WRIST_RIGHT, {}},
        {JointType::HIP_JOINT_RIGHT, {1.f, 2.f, 3.f}, JointType::HIP_JOINT_LEFT, {1.f, -2.f, -3.f}},
        {JointType::KNEE_LEFT, {45.f, 0.f, 0.f}, JointType::KNEE_RIGHT, {45.f, -0.f, -0.f}},
        {JointType::HIP, {1.f, 2.f, 3.f}, JointType::HIP, {1.f, -2.f, -3.f}},
        {JointType::SPINE1, {1.f, 2.f, 3.f}, JointType::SPINE1, {1.f, -2.f, -3.f}},
        {JointType::SPINE2, {1.f, 2.f, 3.f}, JointType::SPINE2, {1.f, -2.f, -3.f}},
    };
    bw::Move move;
    for (const MirrorCase& c : cases) {
        auto k = bwtest::Keyframe(c.joint, 0.25, c.rotation);
        k->handState = bw::HandState::LooseHold;
        // One move holds all the cases, so index i in its list must still belong to case i after
        // mirroring; a change of order would fail here.
        move.jointMoveList.push_back(k);
    }
    bw::MirrorMove(move);
    for (size_t i = 0; i < cases.size(); ++i) {
        const bw::JointMove& k = *move.jointMoveList[i];
        EXPECT_EQ(k.joint, cases[i].mirroredJoint) << i;
        EXPECT_EQ(k.targetRotation, cases[i].mirrored) << i;
        // Time and hand state belong to the keyframe and not to a side, so mirroring leaves them
        // alone.
        EXPECT_EQ(k.executionTime, 0.25);
        EXPECT_EQ(k.handState, bw::HandState::LooseHold);
    }
    // Mirroring twice must give back the start, because the undo of the mirror commands relies on
    // it.
    bw::MirrorMove(move);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(move.jointMoveList[i]->joint, cases[i].joint) << i;
        EXPECT_EQ(move.jointMoveList[i]->targetRotation, cases[i].rotation) << i;
    }
}

TEST_F(MoveSetCommandsTest, MirrorCommandsMirrorEveryMoveAndUndoMirrorsBack) {
    auto set = std::make_shared<bw::MoveSet>();
    // A stance without moves stands in front, so mirroring the whole set has to get past it to the
    // next one.
    set->stanceList.push_back(NamedStance("empty"));
    auto stance = NamedStance("s");
    // Two moves are needed to tell a command for the whole stance from one for a single move.
    for (int i = 0; i < 2; ++i) {
        auto m = NamedMove("m");
        m->jointMoveList.push_back(bwtest::Keyframe(JointType::WRIST_RIGHT, 0.1, {1.f, 2.f, 3.f}));
        stance->moveList.push_back(m);
    }
    set->stanceList.push_back(stance);
    // Reads the joints anew at each call, so the same helper serves after every command.
    auto joints = [&] {
        std::vector<JointType> j;
        for (auto& m : stance->moveList) j.push_back(m->jointMoveList[0]->joint);
        return j;
    };
    const std::vector<JointType> left(2, JointType::WRIST_LEFT), right(2, JointType::WRIST_RIGHT);
    // The three commands build on each other: the set goes from right to left, the stance back to
    // right, and then the first move alone to left.
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MirrorAllCommand>(set));
    EXPECT_EQ(joints(), left);
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MirrorStanceCommand>(stance));
    EXPECT_EQ(joints(), right);
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MirrorMoveCommand>(stance, stance->moveList[0]));
    EXPECT_EQ(joints(), (std::vector<JointType>{JointType::WRIST_LEFT, JointType::WRIST_RIGHT}));
    // The first undo mirrors the single move back, so both are right; the second mirrors the
    // stance back, so both are left again, as after the first command.
    CommandInvoker::UndoCommand();
    CommandInvoker::UndoCommand();
    EXPECT_EQ(joints(), left);
    // Without a move set there is nothing to mirror, and the command has to run through without
    // using the null pointer.
    CommandInvoker::ExecuteCommand(std::make_shared<bw::MirrorAllCommand>(nullptr));
}

}  // namespace
