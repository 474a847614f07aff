/*
 * Carries out and takes back edits to a move set: list membership, properties, names, input types
 * and mirroring. A command shares ownership of the records it edits, so they stay alive in the
 * history even after leaving their list. Old values are copied at construction, so a command has
 * to be built while the model still holds the state that Undo should bring back. Execute and Undo
 * write the model first and then ask the current view whether the edited part is on screen. Two
 * commands nest another one and run it inside their own Execute and Undo.
 */
#include "src/editor/move_set_commands.h"

#include <algorithm>
#include <utility>

#include "engine/ui/utf8.h"
#include "src/editor/keyframe_commands.h"
#include "src/editor/mirror_move.h"
#include "src/editor/move_set_editor_view.h"

namespace bw {

namespace {

// Looked up on each call instead of being stored, so a command kept in a history talks to the view
// that is current when it runs, not the one it was created under.
MoveSetEditorView& View() {
    return MoveSetEditorView::Current();
}

/// Removes item from list; the index it had, or none when it was not there.
template <class T>
std::optional<std::size_t> Remove(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    // Compares pointers, not contents: two moves with equal fields remain distinct. If the same
    // pointer is listed twice, only its first occurrence goes.
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return std::nullopt;
    const auto index = std::size_t(it - list.begin());
    list.erase(it);
    return index;
}

/// Puts item back at index (the end when the list is shorter now, or without an index).
template <class T>
void Restore(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item,
             std::optional<std::size_t> index) {
    // The outer min keeps the insert position valid: index 4 in a list that now holds 2 items
    // gives min(4, 2) = 2, the end.
    const std::size_t at = std::min(index.value_or(list.size()), list.size());
    list.insert(list.begin() + std::ptrdiff_t(at), item);
}

// Null stands for a level the edit does not pin down: edits to a stance's moves pass the stance
// and no move, edits to the stance list pass two nulls.
void RefreshMoveMenu(const Stance* stance, const Move* move) {
    if (View().CheckCurrentView(stance, move)) View().UpdateMoveMenu(true);
}

bool IsPassiveOrAtStart(bw::inputType type) {
    return type == inputType::Passive || type == inputType::PlayAtStart;
}

}  // namespace

// ---- moves and stances

AddMoveCommand::AddMoveCommand(std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove)
    : stance_(std::move(newStance)), move_(std::move(newMove)) {}

void AddMoveCommand::Execute() {
    stance_->moveList.push_back(move_);
    UpdateVisuals();
}

void AddMoveCommand::Undo() {
    // Searches for the move instead of popping the last element, so undo removes the right one
    // even if the list's order has changed since.
    Remove(stance_->moveList, move_);
    UpdateVisuals();
}

void AddMoveCommand::UpdateVisuals() {
    RefreshMoveMenu(stance_.get(), nullptr);
}

DeleteMoveCommand::DeleteMoveCommand(std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove)
    : stance_(std::move(newStance)), move_(std::move(newMove)) {}

void DeleteMoveCommand::Execute() {
    // The index is taken afresh on each Execute, so a redo followed by another undo uses the
    // position of the latest removal.
    index_ = Remove(stance_->moveList, move_);
    UpdateVisuals();
}

void DeleteMoveCommand::Undo() {
    Restore(stance_->moveList, move_, index_);
    UpdateVisuals();
}

void DeleteMoveCommand::UpdateVisuals() {
    RefreshMoveMenu(stance_.get(), nullptr);
}

AddStanceCommand::AddStanceCommand(std::shared_ptr<MoveSet> newMoveSet, std::shared_ptr<Stance> newStance)
    : moveSet_(std::move(newMoveSet)), stance_(std::move(newStance)) {}

void AddStanceCommand::Execute() {
    moveSet_->stanceList.push_back(stance_);
    UpdateVisuals();
}

void AddStanceCommand::Undo() {
    Remove(moveSet_->stanceList, stance_);
    UpdateVisuals();
}

void AddStanceCommand::UpdateVisuals() {
    RefreshMoveMenu(nullptr, nullptr);
}

DeleteStanceCommand::DeleteStanceCommand(std::shared_ptr<MoveSet> newMoveSet,
                                         std::shared_ptr<Stance> newStance)
    : moveSet_(std::move(newMoveSet)), stance_(std::move(newStance)) {}

void DeleteStanceCommand::Execute() {
    // stance_ keeps the record and its moveList alive while it is out of the list, so undo brings
    // the stance back with its moves.
    index_ = Remove(moveSet_->stanceList, stance_);
    UpdateVisuals();
}

void DeleteStanceCommand::Undo() {
    Restore(moveSet_->stanceList, stance_, index_);
    UpdateVisuals();
}

void DeleteStanceCommand::UpdateVisuals() {
    RefreshMoveMenu(nullptr, nullptr);
}

// ---- move properties

ChangeMoveActionCommand::ChangeMoveActionCommand(std::shared_ptr<Stance> newStance,
                                                 std::shared_ptr<Move> newMove, std::string playerInput)
    : stance_(std::move(newStance)),
      move_(std::move(newMove)),
      playerInput_(std::move(playerInput)),
      oldPlayerInput_(move_->playerInput) {}

void ChangeMoveActionCommand::Execute() {
    move_->playerInput = playerInput_;
    UpdateVisuals();
}

void ChangeMoveActionCommand::Undo() {
    move_->playerInput = oldPlayerInput_;
    UpdateVisuals();
}

void ChangeMoveActionCommand::UpdateVisuals() {
    RefreshMoveMenu(stance_.get(), nullptr);
}

// The old values are read through move_, because newMove is already empty after the std::move.
// This depends on move_ being declared before them in the class: members initialise in declaration
// order, not in the order written here.
ChangeTargetStanceForStanceChangeCommand::ChangeTargetStanceForStanceChangeCommand(
    std::shared_ptr<Stance> newStance, std::shared_ptr<Move> newMove, std::string stanceGuid)
    : stance_(std::move(newStance)),
      move_(std::move(newMove)),
      stanceGuid_(std::move(stanceGuid)),
      oldStanceGuid_(move_->stanceGuid),
      oldInputType_(move_->inputType) {}

void ChangeTargetStanceForStanceChangeCommand::Execute() {
    move_->stanceGuid = stanceGuid_;
    // A non-empty target leaves the input type as it is.
    if (stanceGuid_.empty()) move_->inputType = inputType::OnClick;
    UpdateVisuals();
}

void ChangeTargetStanceForStanceChangeCommand::Undo() {
    move_->stanceGuid = oldStanceGuid_;
    // Written back unconditionally; when Execute kept the type, this stores the value the move
    // already has.
    move_->inputType = oldInputType_;
    UpdateVisuals();
}

void ChangeTargetStanceForStanceChangeCommand::UpdateVisuals() {
    RefreshMoveMenu(stance_.get(), nullptr);
}

DefaultStanceChangeCommand::DefaultStanceChangeCommand(std::shared_ptr<MoveSet> newMoveSet,
                                                       std::shared_ptr<Stance> newStance, bool newValue)
    : moveSet_(std::move(newMoveSet)), stance_(std::move(newStance)), value_(newValue) {
    // Clearing the flag displaces no other stance, so there is no former default to remember.
    if (!value_) return;
    for (const std::shared_ptr<Stance>& s : moveSet_->stanceList)
        if (s && s->isDefault) {
            oldDefaultStance_ = s;
            break;
        }
}

void DefaultStanceChangeCommand::Execute() {
    // The flags are cleared before stance_ gets its own, since stance_ is normally in this list
    // too and the loop would otherwise wipe the value just set.
    if (value_)
        for (const std::shared_ptr<Stance>& s : moveSet_->stanceList)
            if (s) s->isDefault = false;
    stance_->isDefault = value_;
    UpdateVisuals();
}

void DefaultStanceChangeCommand::Undo() {
    // The order matters when the stance was already the default. Setting it again records the
    // stance as its own predecessor; undo then writes false first and true second, which leaves it
    // the default as before.
    stance_->isDefault = !value_;
    if (oldDefaultStance_) oldDefaultStance_->isDefault = true;
    UpdateVisuals();
}

void DefaultStanceChangeCommand::UpdateVisuals() {
    RefreshMoveMenu(nullptr, nullptr);
}

// ---- names

StanceNameChangeCommand::StanceNameChangeCommand(std::shared_ptr<MoveSet> newMoveSet,
                                                 std::shared_ptr<Stance> newStance, std::string text)
    : moveSet_(std::move(newMoveSet)),
      stance_(std::move(newStance)),
      text_(std::move(text)),
      oldName_(stance_->name) {}

void StanceNameChangeCommand::Execute() {
    stance_->name = text_;
    // The filter works on the stored name, so it has to follow the assignment. text_ keeps the
    // unfiltered text, and a redo filters it again from the start.
    stance_->FilterNameForProfanity();
    UpdateVisuals();
}

void StanceNameChangeCommand::Undo() {
    stance_->name = oldName_;
    UpdateVisuals();
}

void StanceNameChangeCommand::UpdateVisuals() {
    RefreshMoveMenu(nullptr, nullptr);
}

MoveNameChangeCommand::MoveNameChangeCommand(std::shared_ptr<Stance> commandStance,
                                             std::shared_ptr<Move> commandMove, std::string text)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      text_(std::move(text)),
      oldName_(move_->name) {}

void MoveNameChangeCommand::Execute() {
    move_->name = text_;
    move_->FilterNameForProfanity();
    UpdateVisuals();
}

void MoveNameChangeCommand::Undo() {
    move_->name = oldName_;
    UpdateVisuals();
}

void MoveNameChangeCommand::UpdateVisuals() {
    // Writes just the one field instead of rebuilding the move menu as a stance rename does.
    if (View().CheckCurrentView(stance_.get(), move_.get()))
        View().SetMoveNameFieldWithoutNotify(move_->name);
}

MoveSetNameChangeCommand::MoveSetNameChangeCommand(std::shared_ptr<MoveSet> newMoveSet, std::string text)
    : moveSet_(std::move(newMoveSet)), text_(std::move(text)), oldName_(moveSet_->name) {}

// Length is counted in code points, not bytes: 50 Chinese characters of three bytes each take 150
// bytes and pass, 51 are refused. An empty text passes.
bool MoveSetNameChangeCommand::IsAcceptedName(const std::string& text) {
    if (text.find('\0') != std::string::npos || text.find('/') != std::string::npos) return false;
    return engine::utf8::Decode(text).size() <= kMaxNameLength;
}

void MoveSetNameChangeCommand::Execute() {
    if (IsAcceptedName(text_)) {
        moveSet_->name = text_;
        moveSet_->FilterNameForProfanity();
    }
    UpdateVisuals();
}

void MoveSetNameChangeCommand::Undo() {
    moveSet_->name = oldName_;
    UpdateVisuals();
}

void MoveSetNameChangeCommand::UpdateVisuals() {
    if (View().CheckCurrentView(nullptr, nullptr)) View().SetMoveSetNameFieldWithoutNotify(moveSet_->name);
}

// ---- duration, layer, input type, stance-change type

MoveDurationChangeCommand::MoveDurationChangeCommand(std::shared_ptr<Stance> commandStance,
                                                     std::shared_ptr<Move> commandMove, float value)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      value_(value),
      oldValue_(move_->duration) {}

void MoveDurationChangeCommand::Execute() {
    move_->duration = value_;
    UpdateVisuals();
}

void MoveDurationChangeCommand::Undo() {
    move_->duration = oldValue_;
    UpdateVisuals();
}

void MoveDurationChangeCommand::UpdateVisuals() {
    if (View().CheckCurrentView(stance_.get(), move_.get())) View().UpdateDurationUI();
}

MoveLayerChangeCommand::MoveLayerChangeCommand(std::shared_ptr<Stance> commandStance,
                                               std::shared_ptr<Move> commandMove, int layer)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      layer_(layer),
      oldLayer_(move_->layer) {}

void MoveLayerChangeCommand::Execute() {
    move_->layer = layer_;
    UpdateVisuals();
}

void MoveLayerChangeCommand::Undo() {
    move_->layer = oldLayer_;
    UpdateVisuals();
}

void MoveLayerChangeCommand::UpdateVisuals() {
    if (View().CheckCurrentView(stance_.get(), move_.get())) View().UpdateLayerShownValue();
}

MoveInputTypeChangeCommand::MoveInputTypeChangeCommand(std::shared_ptr<Stance> commandStance,
                                                       std::shared_ptr<Move> commandMove,
                                                       bw::inputType inputType,
                                                       std::vector<std::shared_ptr<JointMove>> newJointMoves)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      inputType_(inputType),
      oldInputType_(move_->inputType),
      oldPlayerInput_(move_->playerInput) {
    // Without new keyframes no nested command exists, and Execute and Undo then touch the type and
    // the input alone. The members are passed on because the constructor's own stance and move
    // parameters have been moved from.
    if (!newJointMoves.empty())
        setKeyframes_ = std::make_unique<SetKeyframesCommand>(stance_, move_, std::move(newJointMoves),
                                                              std::vector<std::shared_ptr<JointMove>>{},
                                                              std::nullopt, false);
}

// Defined here, where SetKeyframesCommand is a complete type. The header only forward-declares it,
// and unique_ptr needs the full type to delete it.
MoveInputTypeChangeCommand::~MoveInputTypeChangeCommand() = default;

void MoveInputTypeChangeCommand::Execute() {
    move_->inputType = inputType_;
    if (IsPassiveOrAtStart(inputType_)) move_->playerInput = "";
    if (setKeyframes_) setKeyframes_->Execute();
    UpdateVisuals();
}

void MoveInputTypeChangeCommand::Undo() {
    // Has to run before the type is restored, because it asks about the type Execute set. An
    // OnClick move bound to "Punch" that became Passive lost its input; undo still sees Passive
    // here, puts "Punch" back and then returns to OnClick.
    if (IsPassiveOrAtStart(move_->inputType)) move_->playerInput = oldPlayerInput_;
    move_->inputType = oldInputType_;
    if (setKeyframes_) setKeyframes_->Undo();
    UpdateVisuals();
}

void MoveInputTypeChangeCommand::UpdateVisuals() {
    MoveSetEditorView& view = View();
    // A stance-change move is looked up by its stance alone and refreshed through the whole menu;
    // any other move has to be the one on screen itself.
    if (!view.CheckCurrentView(stance_.get(), move_->stanceChange ? nullptr : move_.get())) return;
    if (move_->stanceChange) {
        view.UpdateMoveMenu(true);
        return;
    }
    view.UpdateInputTypeShownValue();
    // Testing both the new and the old type covers a change into Passive as well as out of it, for
    // Execute and Undo alike.
    if (inputType_ == inputType::Passive || oldInputType_ == inputType::Passive) {
        view.ResetStance();
        view.UpdateMoveMenu(true);
        view.ClearRig();
    }
}

MoveStanceChangeTypeChangeCommand::MoveStanceChangeTypeChangeCommand(std::shared_ptr<Stance> commandStance,
                                                                     std::shared_ptr<Move> commandMove,
                                                                     bw::stanceChangeType stanceChangeType)
    : stance_(std::move(commandStance)),
      move_(std::move(commandMove)),
      type_(stanceChangeType),
      oldType_(move_->stanceChangeType) {
    // Decided once, from the input type the move has now. The empty keyframe list makes the nested
    // command change the input type only; a move that is already OnClick gets no nested command.
    if (type_ == stanceChangeType::Replace && move_->inputType != inputType::OnClick)
        inputTypeChange_ = std::make_unique<MoveInputTypeChangeCommand>(
            stance_, move_, inputType::OnClick, std::vector<std::shared_ptr<JointMove>>{});
}

void MoveStanceChangeTypeChangeCommand::Execute() {
    // Written first, so that the refresh inside the nested command already sees the new
    // stance-change type.
    move_->stanceChangeType = type_;
    if (inputTypeChange_) inputTypeChange_->Execute();
    UpdateVisuals();
}

void MoveStanceChangeTypeChangeCommand::Undo() {
    move_->stanceChangeType = oldType_;
    if (inputTypeChange_) inputTypeChange_->Undo();
    UpdateVisuals();
}

void MoveStanceChangeTypeChangeCommand::UpdateVisuals() {
    RefreshMoveMenu(stance_.get(), move_->stanceChange ? nullptr : move_.get());
}

// ---- mirroring

MirrorMoveCommand::MirrorMoveCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove)
    : stance_(std::move(commandStance)), move_(std::move(commandMove)) {}

void MirrorMoveCommand::Execute() {
    MirrorMove(*move_);
    // The result is unused: whatever it is, no further view update follows.
    View().CheckCurrentView(stance_.get(), move_.get());
}

void MirrorMoveCommand::Undo() {
    // No old state is stored, so undo depends on MirrorMove applied twice giving back the same
    // move.
    Execute();
}

MirrorStanceCommand::MirrorStanceCommand(std::shared_ptr<Stance> newStance) : stance_(std::move(newStance)) {}

void MirrorStanceCommand::Execute() {
    // Each list entry is flipped once, so a move must not be listed twice: the second flip would
    // cancel the first.
    for (const std::shared_ptr<Move>& move : stance_->moveList)
        if (move) MirrorMove(*move);
    View().CheckCurrentView(stance_.get(), nullptr);
}

MirrorAllCommand::MirrorAllCommand(std::shared_ptr<MoveSet> newMoveSet) : moveSet_(std::move(newMoveSet)) {}

void MirrorAllCommand::Execute() {
    // Without a move set there is nothing to flip, yet the view is still asked below.
    if (moveSet_)
        for (const std::shared_ptr<Stance>& stance : moveSet_->stanceList)
            if (stance)
                for (const std::shared_ptr<Move>& move : stance->moveList)
                    if (move) MirrorMove(*move);
    View().CheckCurrentView(nullptr, nullptr);
}

}  // namespace bw
