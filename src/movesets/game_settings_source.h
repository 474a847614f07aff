#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "src/core/enum_descriptor.h"
#include "src/movesets/equipment_types.h"

namespace bw {

/// Which move sets a match allows.
enum class AllowedMovesetTypes { All = 0, Community = 1, Basic = 2 };

template <>
struct EnumDescriptor<AllowedMovesetTypes> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "All", K, "allowed_moveset_type_all"},
        {1, "Community", K, "allowed_moveset_type_community_and_basic"},
        {2, "Basic", K, "allowed_moveset_type_basic"},
    }};
};

/// The match settings every mode reads; the match-flow subsystem's local and networked holders implement it
/// and register themselves in `singleton` (absent outside a match set-up).
class IGameSettingsManager {
public:
    virtual ~IGameSettingsManager() = default;
    /// The equipment-point limit; 0 or less means no limit.
    virtual int EquipmentPoints() const = 0;
    virtual AllowedMovesetTypes GetAllowedMovesetTypes() const = 0;
    virtual bool AllowEquipmentEdit() const = 0;
    /// Whether fighters move on rolling feet in this match.
    virtual bool GetRollingFeet() const = 0;

    static inline engine::Ref<IGameSettingsManager> singleton;
};

/// The networked match settings the multiplayer subsystem synchronises from the host; registered in
/// `singleton` only during networked play.
class IGameSettingsManagerMultiplayer {
public:
    virtual ~IGameSettingsManagerMultiplayer() = default;
    virtual const std::vector<EquipmentType>& disabledEquipmentTypes() const = 0;
    /// Whether this peer runs a networked client right now.
    virtual bool IsClientActive() const = 0;

    static inline engine::Ref<IGameSettingsManagerMultiplayer> singleton;
};

}  // namespace bw
