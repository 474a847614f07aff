#pragma once
#include <string_view>
#include <vector>

#include "src/core/enum_descriptor.h"
#include "src/core/service_slot.h"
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

// What the move-set library asks of the subsystems built after it. Empty slots answer as their null objects.

/// The match settings every mode reads; the match-flow subsystem's local and networked holders implement it
/// and install themselves in MoveSetServices::gameSettings (absent outside a match set-up).
class IGameSettingsManager {
public:
    virtual ~IGameSettingsManager() = default;
    /// The equipment-point limit; 0 or less means no limit.
    virtual int EquipmentPoints() const = 0;
    virtual AllowedMovesetTypes GetAllowedMovesetTypes() const = 0;
    virtual bool AllowEquipmentEdit() const = 0;
    /// Whether fighters move on rolling feet in this match.
    virtual bool GetRollingFeet() const = 0;
};

/// The networked match settings the multiplayer subsystem synchronises from the host; installed in
/// MoveSetServices::gameSettingsMultiplayer only during networked play.
class IGameSettingsManagerMultiplayer {
public:
    virtual ~IGameSettingsManagerMultiplayer() = default;
    virtual const std::vector<EquipmentType>& disabledEquipmentTypes() const = 0;
    /// Whether this peer runs a networked client right now.
    virtual bool IsClientActive() const = 0;
};

/// The core manager's one-button confirmation dialog, as the store uses it.
class IMoveSetStoreDialog {
public:
    virtual ~IMoveSetStoreDialog() = default;
    /// Shows the texts of these keys.
    virtual void ShowOneButtonDialog(std::string_view textKey, std::string_view titleKey) = 0;
};

struct MoveSetServices {
    /// Empty: no match rules apply.
    static inline ServiceSlot<IGameSettingsManager> gameSettings{"MoveSetServices::gameSettings"};
    /// Empty: not in networked play.
    static inline ServiceSlot<IGameSettingsManagerMultiplayer> gameSettingsMultiplayer{
        "MoveSetServices::gameSettingsMultiplayer"};
    /// Empty: the dialog's keys are only logged.
    static inline ServiceSlot<IMoveSetStoreDialog> storeDialog{"MoveSetServices::storeDialog"};
};

}  // namespace bw
