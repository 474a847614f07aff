/*
 * Edits a move set's default equipment as commands that can be undone and redone. A command
 * snapshots the entries it will displace when it is built and again in Execute, then changes the
 * shared list in place, and Undo puts the snapshot back. Entries cross between list and command as
 * deep copies, so a later edit of the list leaves the snapshot alone. Both directions end by
 * asking the editor view to redraw.
 */
#include "src/editor/equipment_commands.h"

#include <algorithm>
#include <utility>

#include "src/editor/move_set_editor_view.h"
#include "src/movesets/move_set.h"

namespace bw {

namespace {

std::vector<EquippedEquipment> CopyOf(const std::vector<EquippedEquipment>& list) {
    std::vector<EquippedEquipment> copy;
    copy.reserve(list.size());
    for (const EquippedEquipment& e : list) copy.push_back(e.DeepCopy());
    return copy;
}

std::vector<EquippedEquipment> EntriesAt(const std::vector<EquippedEquipment>& list, int position) {
    std::vector<EquippedEquipment> found;
    for (const EquippedEquipment& e : list)
        if (e.positionInt == position) found.push_back(e.DeepCopy());
    return found;
}

}  // namespace

// The move set must not be null, as the body reads it at once. This first snapshot lets
// oldEquippedEquipment() answer before Execute has run.
SetEquipmentCommand::SetEquipmentCommand(std::shared_ptr<MoveSet> newMoveSet,
                                         EquippedEquipment newEquippedEquipment)
    : moveSet_(std::move(newMoveSet)), equippedEquipment_(std::move(newEquippedEquipment)) {
    oldEquippedEquipment_ = EntriesAt(moveSet_->defaultEquipment, equippedEquipment_.positionInt);
}

void SetEquipmentCommand::Execute() {
    std::vector<EquippedEquipment>& list = moveSet_->defaultEquipment;
    const int position = equippedEquipment_.positionInt;
    oldEquippedEquipment_ = EntriesAt(list, position);
    std::erase_if(list, [&](const EquippedEquipment& e) { return e.positionInt == position; });
    // With type -1 nothing is added, which is why Undo skips its removal step for that type.
    if (equippedEquipment_.equipmentTypeInt != -1) list.push_back(equippedEquipment_.DeepCopy());
    UpdateVisuals();
}

void SetEquipmentCommand::Undo() {
    std::vector<EquippedEquipment>& list = moveSet_->defaultEquipment;
    if (equippedEquipment_.equipmentTypeInt != -1) {
        const int position = equippedEquipment_.positionInt;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const EquippedEquipment& e) { return e.positionInt == position; });
        if (it != list.end()) {
            // Keeps the entry as it now stands, so a redo brings back edits made since Execute.
            equippedEquipment_ = it->DeepCopy();
            list.erase(it);
        }
    }
    // Order can change: with A at 0 and B at 1, setting C at 0 gives B, C, and undo gives B, A.
    for (const EquippedEquipment& e : oldEquippedEquipment_) list.push_back(e.DeepCopy());
    UpdateVisuals();
}

void SetEquipmentCommand::UpdateVisuals() {
    MoveSetEditorView& view = MoveSetEditorView::Current();
    if (view.CheckCurrentView(nullptr, nullptr, true))
        view.UpdateEquipmentUIAfterEquipmentChange(equippedEquipment_.position());
}

// Relies on moveSet_ being declared before oldEquippedEquipment_: the parameter is already moved
// from when the list is copied.
ClearEquipmentCommand::ClearEquipmentCommand(std::shared_ptr<MoveSet> newMoveSet)
    : moveSet_(std::move(newMoveSet)), oldEquippedEquipment_(CopyOf(moveSet_->defaultEquipment)) {}

void ClearEquipmentCommand::Execute() {
    oldEquippedEquipment_ = CopyOf(moveSet_->defaultEquipment);
    moveSet_->defaultEquipment.clear();
    UpdateVisuals();
}

void ClearEquipmentCommand::Undo() {
    moveSet_->defaultEquipment = CopyOf(oldEquippedEquipment_);
    UpdateVisuals();
}

void ClearEquipmentCommand::UpdateVisuals() {
    MoveSetEditorView& view = MoveSetEditorView::Current();
    if (view.CheckCurrentView(nullptr, nullptr, true))
        view.UpdateEquipmentUIAfterEquipmentChange(std::nullopt);
}

}  // namespace bw
