/*
 * Converts equipment records to and from Protocol Buffers messages and bytes. Both directions walk
 * EquippedEquipment::Members and find the matching message field by name through reflection, so
 * the member list decides what is carried. Serialize and Parse wrap these conversions for raw
 * bytes, and Parse adds the checks that FromProto leaves out.
 */
#include "src/movesets/equipped_equipment_proto.h"

#include <climits>
#include <cmath>
#include <concepts>
#include <type_traits>

#include "src/movesets/equipped_equipment.pb.h"

namespace bw::EquippedEquipmentProto {

// The message's fields carry the record's stored names, so both directions go through the member list.

void ToProto(const EquippedEquipment& record, pb::EquippedEquipment& message) {
    const google::protobuf::Descriptor& fields = *message.GetDescriptor();
    const google::protobuf::Reflection& write = *message.GetReflection();
    EquippedEquipment::Members([&](const Member& m, auto member) {
        // The lookup is by text at run time, so a key renamed on one side alone would compile and
        // yield a null field here.
        const auto* field = fields.FindFieldByName(m.key);
        using V = std::remove_cvref_t<decltype(record.*member)>;
        // Stops the build when a stored member of another type is added, which would otherwise
        // fall into the float branch below.
        static_assert(std::same_as<V, int> || std::same_as<V, float>,
                      "a member type the message does not carry");
        if constexpr (std::same_as<V, int>)
            write.SetInt32(&message, field, record.*member);
        else
            write.SetFloat(&message, field, record.*member);
    });
}

// Every stored member is overwritten, so a field absent from the message takes the message's
// default, not the record's. The kept catalogue entry stays empty, and equipment() then looks it
// up by number.
EquippedEquipment FromProto(const pb::EquippedEquipment& message) {
    EquippedEquipment record;
    const google::protobuf::Descriptor& fields = *message.GetDescriptor();
    const google::protobuf::Reflection& read = *message.GetReflection();
    EquippedEquipment::Members([&](const Member& m, auto member) {
        const auto* field = fields.FindFieldByName(m.key);
        using V = std::remove_cvref_t<decltype(record.*member)>;
        if constexpr (std::same_as<V, int>)
            record.*member = read.GetInt32(message, field);
        else
            record.*member = read.GetFloat(message, field);
    });
    return record;
}

std::string Serialize(const EquippedEquipment& record) {
    pb::EquippedEquipment message;
    ToProto(record, message);
    return message.SerializeAsString();
}

std::optional<EquippedEquipment> Parse(std::string_view bytes) {
    pb::EquippedEquipment message;
    // ParseFromArray takes its length as an int, so the size is checked before the cast can
    // overflow.
    if (bytes.size() > size_t(INT_MAX) || !message.ParseFromArray(bytes.data(), int(bytes.size())))
        return std::nullopt;
    EquippedEquipment record = FromProto(message);
    // As the JSON reader: a NaN or infinite start hold would put the grip point nowhere.
    bool finite = true;
    EquippedEquipment::Members([&](const Member&, auto member) {
        if constexpr (std::same_as<std::remove_cvref_t<decltype(record.*member)>, float>)
            finite = finite && std::isfinite(record.*member);
    });
    if (!finite) return std::nullopt;
    return record;
}

}  // namespace bw::EquippedEquipmentProto
