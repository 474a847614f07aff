#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "src/movesets/equipped_equipment.h"

namespace bw::pb {
class EquippedEquipment;
}

namespace bw {

/// The Protocol Buffers form of EquippedEquipment (tags 1-4), as replay files carry it.
namespace EquippedEquipmentProto {
void ToProto(const EquippedEquipment& record, pb::EquippedEquipment& message);
EquippedEquipment FromProto(const pb::EquippedEquipment& message);
std::string Serialize(const EquippedEquipment& record);
/// nullopt when the bytes are not an EquippedEquipment message or its start hold is not a finite number.
std::optional<EquippedEquipment> Parse(std::string_view bytes);
}  // namespace EquippedEquipmentProto

}  // namespace bw
