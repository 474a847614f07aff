/*
 * Works out which catalogue entry a record stands for; an entry kept by SetEquipment wins over the
 * stored number.
 */
#include "src/movesets/equipped_equipment.h"

#include "src/core/generic.h"

namespace bw {

std::optional<EquipmentTypeItem> EquippedEquipment::equipment() const {
    if (const EquipmentTypeItem* entry = equipmentEntry()) return *entry;
    return std::nullopt;
}

const EquipmentTypeItem* EquippedEquipment::equipmentEntry() const {
    // Points into this record, so it must not outlive the record or the next SetEquipment.
    if (equipmentTypeItem) return &*equipmentTypeItem;
    if (equipmentTypeInt == -1) return nullptr;
    return EquipmentTypeItem::Find(equipmentTypeInt);
}

void EquippedEquipment::SetEquipment(std::optional<EquipmentTypeItem> item) {
    equipmentTypeInt = item ? int(item->equipmentType) : -1;
    equipmentTypeItem = std::move(item);
}

}  // namespace bw
