/*
 * Edits a move's keyframes through commands that can be undone, and turns a timeline drag into one
 * such command. Commands share the keyframe objects with the move through shared pointers, so a
 * keyframe taken out of the list survives for undo and redo. A drag runs Step repeatedly and then
 * End: the first real shift opens a MoveKeyframesCommand, later steps grow it, and End hands it
 * the overlapped keyframes and lets go of it.
 */
#include "src/editor/keyframe_commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/editor/command_invoker.h"
#include "src/editor/move_set_editor_view.h"

namespace bw {

namespace {

MoveSetEditorView& View() {
    return MoveSetEditorView::Current();
}

bool Contains(const KeyframeList& list, const std::shared_ptr<JointMove>& keyframe) {
    return std::find(list.begin(), list.end(), keyframe) != list.end();
}

// Matches by pointer, not by content: another keyframe with an equal joint and time stays.
void RemoveAll(KeyframeList& from, const KeyframeList& keyframes) {
    for (const std::shared_ptr<JointMove>& k : keyframes) std::erase(from, k);
}

void Append(KeyframeList& to, const KeyframeList& keyframes) {
    to.insert(to.end(), keyframes.begin(), keyframes.end());
}

}  // namespace

double RoundKeyframeTime(double seconds) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(seconds * 100.0) / 100.0;
}

// ---- SetKeyframesCommand

SetKeyframesCommand::SetKeyframesCommand(std::shared_ptr<Stance> commandStance,
                                         std::shared_ptr<Move> commandMove, KeyframeList addedValues,
                                         KeyframeList deletedValues, std::optional<float> newTime,
                                         bool wereTempMoves)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      time_(newTime),
      newValue_(std::move(addedValues)),
      oldValue_(std::move(deletedValues)),
      tempMoves_(wereTempMoves) {}

void SetKeyframesCommand::Execute() {
    // Removal comes first so that a keyframe present in both lists ends up in the move instead of
    // vanishing.
    RemoveAll(move_->jointMoveList, oldValue_);
    for (const std::shared_ptr<JointMove>& k : newValue_) {
        k->temp = false;
        move_->jointMoveList.push_back(k);
    }
    MoveSetEditorView& view = View();
    view.ClearTempSingleMoves();
    view.UpdateUIAfterKeyframeChanges(newValue_);
    view.ClearRig();
    UpdateVisuals();
}

void SetKeyframesCommand::Undo() {
    // The editor shows the move before it changes.
    UpdateVisuals();
    for (const std::shared_ptr<JointMove>& k : newValue_) {
        k->temp = true;
        std::erase(move_->jointMoveList, k);
    }
    Append(move_->jointMoveList, oldValue_);
    MoveSetEditorView& view = View();
    view.UpdateUIAfterKeyframeChanges(oldValue_);
    view.ClearRig();
    if (time_) view.SetCurrentTime(*time_);
}

void SetKeyframesCommand::UpdateVisuals() {
    View().CheckCurrentView(stance_.get(), move_.get());
}

// ---- MoveKeyframesCommand

MoveKeyframesCommand::MoveKeyframesCommand(std::shared_ptr<Stance> commandStance,
                                           std::shared_ptr<Move> commandMove, KeyframeList newSingleMoves,
                                           double newTime)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      originalTime_(newTime),
      changedSingleMoves_(std::move(newSingleMoves)) {}

// Steps of +0.12 and -0.04 leave a total of 0.08, the one shift that undo subtracts and redo adds.
void MoveKeyframesCommand::AddToDifference(double difference) {
    totalDifference_ += difference;
    UpdateExecutionTimes(difference);
}

void MoveKeyframesCommand::UpdateExecutionTimes(double difference) {
    for (const std::shared_ptr<JointMove>& k : changedSingleMoves_)
        k->executionTime = RoundKeyframeTime(k->executionTime + difference);
    UpdateVisuals();
}

// An empty list is stored too, which marks the drag as ended, but it skips the refresh because
// nothing left the move.
void MoveKeyframesCommand::SetDeletedKeyframes(KeyframeList jointMoves) {
    deletedSingleMoves_ = std::move(jointMoves);
    if (deletedSingleMoves_->empty()) return;
    RemoveAll(move_->jointMoveList, *deletedSingleMoves_);
    MoveSetEditorView& view = View();
    view.UpdateTimeLineMoves();
    view.UpdateAllSingleMoveEditors();
    view.ClearRig();
}

// The removed keyframes return before the times shift, since UpdateExecutionTimes ends with the
// refresh and the view should then find the complete list.
void MoveKeyframesCommand::Undo() {
    if (deletedSingleMoves_) Append(move_->jointMoveList, *deletedSingleMoves_);
    UpdateExecutionTimes(-totalDifference_);
}

// A redo repeats the removal ahead of the shift, so the closing refresh sees the final list.
void MoveKeyframesCommand::Execute() {
    if (deletedSingleMoves_) RemoveAll(move_->jointMoveList, *deletedSingleMoves_);
    UpdateExecutionTimes(totalDifference_);
}

void MoveKeyframesCommand::UpdateVisuals() {
    MoveSetEditorView& view = View();
    if (!view.CheckCurrentView(stance_.get(), move_.get())) return;
    view.UpdateTimeLineMoves();
    // Refreshing one editor suffices when one keyframe moved and none were removed; otherwise
    // several may be out of date.
    if (changedSingleMoves_.size() == 1 && (!deletedSingleMoves_ || deletedSingleMoves_->empty()))
        view.UpdateSingleMoveEditor(*changedSingleMoves_.front());
    else
        view.UpdateAllSingleMoveEditors();
    view.ClearRig();
}

// ---- SetKeyframeHandStateCommand

SetKeyframeHandStateCommand::SetKeyframeHandStateCommand(std::shared_ptr<Stance> commandStance,
                                                         std::shared_ptr<Move> commandMove,
                                                         std::shared_ptr<JointMove> newSingleMove,
                                                         std::optional<HandState> newHandState)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      changedSingleMove_(std::move(newSingleMove)),
      newHandState_(newHandState),
      oldHandState_(changedSingleMove_->handState) {}

void SetKeyframeHandStateCommand::Execute() {
    Set(newHandState_);
}

// oldHandState_ was read from the keyframe at construction, so the command has to be built before
// the grip changes and needs a non-null keyframe.
void SetKeyframeHandStateCommand::Undo() {
    Set(oldHandState_);
}

void SetKeyframeHandStateCommand::Set(std::optional<HandState> state) {
    changedSingleMove_->handState = state;
    if (View().CheckCurrentView(stance_.get(), move_.get())) View().UpdateTimeLineMoves();
}

// ---- the drag

void KeyframeDrag::Step(std::shared_ptr<MoveKeyframesCommand>& open, const std::shared_ptr<Stance>& stance,
                        const std::shared_ptr<Move>& move, const std::shared_ptr<JointMove>& primary,
                        const KeyframeList& secondary, double fraction) {
    if (!move || !primary) return;
    // Half of a 1.25 s move is 0.625, which rounds to 0.62; with the primary at 0.50 this step
    // shifts by 0.12.
    const double target = RoundKeyframeTime(fraction * double(move->duration));
    // Without this exit, a pointer held still would open a command that shifts nothing.
    if (target == primary->executionTime) return;
    if (!open) {
        KeyframeList changed = secondary;
        changed.push_back(primary);
        open =
            std::make_shared<MoveKeyframesCommand>(stance, move, std::move(changed), primary->executionTime);
        // The recorded command and open are the same object, so later steps extend the entry
        // already in the history.
        CommandInvoker::ExecuteCommand(open, true);
    }
    open->AddToDifference(target - primary->executionTime);
}

void KeyframeDrag::End(std::shared_ptr<MoveKeyframesCommand>& open, const Move& move) {
    if (!open) return;
    // The list must be taken after the last step, when the shifted times are final; reset then
    // drops only this reference to the command.
    open->SetDeletedKeyframes(LandedOn(move, open->changedSingleMoves()));
    open.reset();
}

KeyframeList KeyframeDrag::LandedOn(const Move& move, const KeyframeList& changed) {
    KeyframeList landed;
    for (const std::shared_ptr<JointMove>& c : changed)
        for (const std::shared_ptr<JointMove>& k : move.jointMoveList) {
            // Skipping changed keyframes keeps a dragged group from deleting its own members.
            // Skipping landed ones keeps a keyframe hit twice from being listed twice, and so from
            // being appended twice on undo.
            if (!k || Contains(changed, k) || Contains(landed, k)) continue;
            if (k->joint == c->joint && std::abs(k->executionTime - c->executionTime) < kSameKeyframeTime)
                landed.push_back(k);
        }
    return landed;
}

}  // namespace bw
