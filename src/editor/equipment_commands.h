#pragma once
#include <memory>
#include <vector>

#include "src/editor/i_command.h"
#include "src/movesets/equipped_equipment.h"

namespace bw {

class MoveSet;

// The two commands that edit a move set's default equipment. Entries are values: they are found by
// position, and each Execute re-reads the entries it takes out, so a start-hold edit made between an undo
// and a redo (which writes an entry in place) comes back with the next undo.

/// Puts an entry at its position, replacing every entry there; an entry without an equipment type (-1)
/// only empties the position. Undo takes the entry out again (keeping any edit made to it since) and puts
/// back every entry it replaced, at the end of the list.
class SetEquipmentCommand final : public ICommand {
public:
    SetEquipmentCommand(std::shared_ptr<MoveSet> newMoveSet, EquippedEquipment newEquippedEquipment);
    void Execute() override;
    void Undo() override;

    const EquippedEquipment& equippedEquipment() const { return equippedEquipment_; }
    /// The entries the last Execute removed, in list order.
    const std::vector<EquippedEquipment>& oldEquippedEquipment() const { return oldEquippedEquipment_; }

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    EquippedEquipment equippedEquipment_;
    std::vector<EquippedEquipment> oldEquippedEquipment_;
};

/// Empties the default equipment; undo restores the entries in their former order.
class ClearEquipmentCommand final : public ICommand {
public:
    explicit ClearEquipmentCommand(std::shared_ptr<MoveSet> newMoveSet);
    void Execute() override;
    void Undo() override;

    const std::vector<EquippedEquipment>& oldEquippedEquipment() const { return oldEquippedEquipment_; }

private:
    void UpdateVisuals();
    std::shared_ptr<MoveSet> moveSet_;
    std::vector<EquippedEquipment> oldEquippedEquipment_;
};

}  // namespace bw
