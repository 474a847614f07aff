#pragma once
#include <array>

#include "src/core/enum_descriptor.h"

namespace bw {

/// Why a network session ended; its description is the text the player is shown.
enum class ConnectionEndedType {
    None = 0,
    ConnectionLost = 1,
    VersionConflict = 2,
    FailedToConnect = 3,
    FailedToCreate = 4
};

template <>
struct EnumDescriptor<ConnectionEndedType> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 5> values{{
        {0, "None", DescriptionKind::None, ""},
        {1, "ConnectionLost", K, "alert_server_connection_lost"},
        {2, "VersionConflict", K, "alert_server_version_conflict"},
        {3, "FailedToConnect", K, "alert_server_failed_to_connect"},
        {4, "FailedToCreate", K, "alert_server_failed_to_create"},
    }};
};

}  // namespace bw
