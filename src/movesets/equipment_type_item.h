#pragma once
#include <vector>

#include "src/movesets/equipment_types.h"

namespace bw {

/// One entry of the built-in equipment catalogue: where a kind may be mounted and what it costs.
struct EquipmentTypeItem {
    EquipmentType equipmentType = EquipmentType::Spear;
    /// Allowed positions, left before right; empty for an entry built by the constructor alone.
    std::vector<EquipmentPosition> equipmentPositions;
    /// Cost against a match's equipment-point limit.
    int equipmentPoints = 5;

    /// A new list of the 30 catalogue entries on every call (callers may change theirs).
    static std::vector<EquipmentTypeItem> GetEquipmentTypeItems();
    /// The shared read-only catalogue, for callers that loop over many records.
    static const std::vector<EquipmentTypeItem>& Catalogue();
    /// The catalogue entry of an equipment type number, or null (-1 and numbers outside the catalogue).
    static const EquipmentTypeItem* Find(int equipmentTypeInt);

    bool AllowsPosition(EquipmentPosition position) const;
    /// True only while a networked client is active and the networked match settings disable this kind.
    bool IsDisabled() const;
};

}  // namespace bw
