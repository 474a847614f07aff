/*
 * Stands in for the editor when commands are tested: a view that writes down the name of each call
 * it receives, and a scope object that installs it for the length of a test. Commands find the
 * view through EditorServices, call it while they run or are undone, and the test then reads the
 * recorded names, texts and time. The scope also empties the command history on both sides, so
 * steps do not leak between tests.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/editor/command_invoker.h"
#include "src/editor/move_set_editor_view.h"
#include "src/movesets/move_set.h"

namespace bwtest {

/// The editor as the commands see it: it shows one stance and move and records every call, by name.
class RecordingEditorView final : public bw::MoveSetEditorView {
public:
    // Compared by address and not owned, so the test must keep the stance and move alive.
    const bw::Stance* shownStance = nullptr;
    const bw::Move* shownMove = nullptr;
    std::vector<std::string> calls;
    std::string moveNameField, moveSetNameField;
    // Stays empty until a command sets the time, so a test can tell "never set" from a time of 0.
    std::optional<float> currentTime;
    /// Called after UpdateEquipmentUIAfterEquipmentChange is recorded (the editor's loadout panel).
    std::function<void(std::optional<bw::EquipmentPosition>)> onEquipmentChange;

    // Returns true when the target is already shown, or for an equipment change whatever is shown.
    // Otherwise it switches to the target and returns false, so repeating the same call then
    // returns true.
    bool CheckCurrentView(const bw::Stance* stance, const bw::Move* move, bool equipment) override {
        calls.push_back("CheckCurrentView");
        if (equipment || (stance == shownStance && move == shownMove)) return true;
        // Navigates there, as the editor does.
        shownStance = stance;
        shownMove = move;
        return false;
    }
    // The two variants get different names, so a test can tell them apart in the list.
    void UpdateMoveMenu(bool swap) override {
        calls.push_back(swap ? "UpdateMoveMenu(true)" : "UpdateMoveMenu");
    }
    void UpdateDurationUI() override { calls.push_back("UpdateDurationUI"); }
    void UpdateLayerShownValue() override { calls.push_back("UpdateLayerShownValue"); }
    void UpdateInputTypeShownValue() override { calls.push_back("UpdateInputTypeShownValue"); }
    void ResetStance() override { calls.push_back("ResetStance"); }
    void ClearRig() override { calls.push_back("ClearRig"); }
    void SetMoveNameFieldWithoutNotify(const std::string& text) override {
        calls.push_back("MoveNameField");
        moveNameField = text;
    }
    void SetMoveSetNameFieldWithoutNotify(const std::string& text) override {
        calls.push_back("MoveSetNameField");
        moveSetNameField = text;
    }
    // Records the call only; tempMoves keeps its contents.
    void ClearTempSingleMoves() override { calls.push_back("ClearTempSingleMoves"); }
    /// The rigs' output, in order.
    std::vector<std::shared_ptr<bw::JointMove>> tempMoves;
    void AddTempSingleMove(const std::shared_ptr<bw::JointMove>& move) override {
        calls.push_back("AddTempSingleMove");
        tempMoves.push_back(move);
    }
    void UpdateUIAfterKeyframeChanges(const std::vector<std::shared_ptr<bw::JointMove>>&) override {
        calls.push_back("UpdateUIAfterKeyframeChanges");
    }
    void UpdateSingleMoveEditor(const bw::JointMove&) override { calls.push_back("UpdateSingleMoveEditor"); }
    void UpdateAllSingleMoveEditors() override { calls.push_back("UpdateAllSingleMoveEditors"); }
    void UpdateTimeLineMoves() override { calls.push_back("UpdateTimeLineMoves"); }
    void SetCurrentTime(float time) override {
        calls.push_back("SetCurrentTime");
        currentTime = time;
    }
    void UpdateEquipmentUIAfterEquipmentChange(std::optional<bw::EquipmentPosition> position) override {
        calls.push_back("UpdateEquipmentUIAfterEquipmentChange");
        // The callback is optional and is skipped when none is set.
        if (onEquipmentChange) onEquipmentChange(position);
    }

    // Sets the starting view without adding to the recorded calls.
    void Show(const bw::Stance* stance, const bw::Move* move) {
        shownStance = stance;
        shownMove = move;
    }
};

/// Installs a recording view in a fresh history, and takes both away again.
class EditorViewScope {
public:
    EditorViewScope() : view(std::make_shared<RecordingEditorView>()) {
        bw::CommandInvoker::ClearAll();
        bw::EditorServices::editorView.Install(std::shared_ptr<bw::MoveSetEditorView>(view));
    }
    // Takes the view out of the services before clearing the history.
    ~EditorViewScope() {
        bw::EditorServices::editorView.Reset();
        bw::CommandInvoker::ClearAll();
    }
    // Ownership is shared with the services, so the recording stays readable here even if the slot
    // is reset.
    std::shared_ptr<RecordingEditorView> view;
};

// Without a rotation argument the keyframe keeps a default-constructed one; fields not set here,
// such as the hand state, keep their defaults too.
inline std::shared_ptr<bw::JointMove> Keyframe(bw::JointType joint, double time,
                                               bw::NullableVector3 rotation = {}) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = rotation;
    return k;
}

}  // namespace bwtest
