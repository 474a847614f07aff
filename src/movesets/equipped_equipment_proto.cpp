#include "src/movesets/equipped_equipment_proto.h"

#include <climits>
#include <cmath>

#include "src/movesets/equipped_equipment.pb.h"

namespace bw::EquippedEquipmentProto {

void ToProto(const EquippedEquipment& record, pb::EquippedEquipment& message) {
    message.set_positionint(record.positionInt);
    message.set_equipmenttypeint(record.equipmentTypeInt);
    message.set_equipmentstartholdtypeint(record.equipmentStartHoldTypeInt);
    message.set_equipmentstartholdposition(record.equipmentStartHoldPosition);
}

EquippedEquipment FromProto(const pb::EquippedEquipment& message) {
    EquippedEquipment record;
    record.positionInt = message.positionint();
    record.equipmentTypeInt = message.equipmenttypeint();
    record.equipmentStartHoldTypeInt = message.equipmentstartholdtypeint();
    record.equipmentStartHoldPosition = message.equipmentstartholdposition();
    return record;
}

std::string Serialize(const EquippedEquipment& record) {
    pb::EquippedEquipment message;
    ToProto(record, message);
    return message.SerializeAsString();
}

std::optional<EquippedEquipment> Parse(std::string_view bytes) {
    pb::EquippedEquipment message;
    if (bytes.size() > size_t(INT_MAX) || !message.ParseFromArray(bytes.data(), int(bytes.size())))
        return std::nullopt;
    // As the JSON reader: a NaN or infinite start hold would put the grip point nowhere.
    if (!std::isfinite(message.equipmentstartholdposition())) return std::nullopt;
    return FromProto(message);
}

}  // namespace bw::EquippedEquipmentProto
