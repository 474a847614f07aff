#pragma once
#include <optional>
#include <string>
#include <vector>

#include "src/core/record_members.h"
#include "src/movesets/equipment_type_item.h"

namespace bw {

/// One item of equipment on a fighter, as a move set's default equipment or a lobby seat's choice stores it.
/// The four numbers are what is stored and sent; the views read and write them as enums.
struct EquippedEquipment {
    /// The EquipmentPosition number.
    int positionInt = 0;
    /// The EquipmentType number; -1 means no item.
    int equipmentTypeInt = 0;
    /// The EquipmentStartHandleRotation number.
    int equipmentStartHoldTypeInt = 0;
    /// Where along the handle the hand first grips, as an offset from the handle's hold position (metres).
    float equipmentStartHoldPosition = 0.0f;
    /// The catalogue entry set through SetEquipment; not stored, not deep-copied.
    std::optional<EquipmentTypeItem> equipmentTypeItem;

    EquipmentPosition position() const { return EquipmentPosition(positionInt); }
    void SetPosition(EquipmentPosition p) { positionInt = int(p); }
    EquipmentStartHandleRotation equipmentStartHoldType() const {
        return EquipmentStartHandleRotation(equipmentStartHoldTypeInt);
    }
    void SetEquipmentStartHoldType(EquipmentStartHandleRotation r) { equipmentStartHoldTypeInt = int(r); }

    /// The entry kept by SetEquipment; else none for -1; else the catalogue entry of equipmentTypeInt (or
    /// none).
    std::optional<EquipmentTypeItem> equipment() const;
    /// The same entry without copying it: the kept one, or the shared catalogue's; null for none.
    const EquipmentTypeItem* equipmentEntry() const;
    /// Keeps the entry and stores its type, or -1 for none.
    void SetEquipment(std::optional<EquipmentTypeItem> item);

    /// Same type, position and start-hold type, start-hold position within 0.0001.
    bool Equals(const EquippedEquipment& other) const { return RecordMembers::SameStored(*this, other); }
    /// The four stored values, without the kept entry.
    EquippedEquipment DeepCopy() const { return RecordMembers::Copy(*this); }

    /// The stored values; the kept catalogue entry is neither stored nor copied.
    template <class Visit>
    static void Members(Visit&& visit) {
        visit(Member::Stored("positionInt"), &EquippedEquipment::positionInt);
        visit(Member::Stored("equipmentTypeInt"), &EquippedEquipment::equipmentTypeInt);
        visit(Member::Stored("equipmentStartHoldTypeInt"), &EquippedEquipment::equipmentStartHoldTypeInt);
        visit(Member::Stored("equipmentStartHoldPosition"), &EquippedEquipment::equipmentStartHoldPosition);
    }
};

}  // namespace bw
