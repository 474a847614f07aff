#pragma once
#include <string>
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

/// The match settings every mode reads (map, equipment budget, AI seats, time scale, allowed move sets,
/// equipment editing, rolling feet). The match-flow subsystem's local and networked holders implement it and
/// install themselves in MoveSetServices::gameSettings, the one current holder of the process (absent outside
/// a match set-up). Every member reads or writes its value directly, with no check and no notification.
class IGameSettingsManager {
public:
    virtual ~IGameSettingsManager() = default;
    /// Scene name of the map the match is fought on ("map_...").
    virtual std::string SelectedMap() const = 0;
    virtual void SetSelectedMap(const std::string& map) = 0;
    /// The equipment-point limit; 0 or less means no limit.
    virtual int EquipmentPoints() const = 0;
    virtual void SetEquipmentPoints(int points) = 0;
    /// Computer-controlled seats the same-device lobby adds (0 to 3).
    virtual int AiAmount() const = 0;
    virtual void SetAiAmount(int amount) = 0;
    /// The match time scale; 0 or less (the "1.00x" option stores -1) means normal speed.
    virtual float TimeScaleMin() const = 0;
    virtual void SetTimeScaleMin(float timeScale) = 0;
    virtual AllowedMovesetTypes GetAllowedMovesetTypes() const = 0;
    virtual void SetAllowedMovesetTypes(AllowedMovesetTypes types) = 0;
    /// Whether fighters may change their equipment away from the move set's default equipment.
    virtual bool AllowEquipmentEdit() const = 0;
    virtual void SetAllowEquipmentEdit(bool allow) = 0;
    /// Switches rolling-feet locomotion for the match.
    virtual void SetRollingFeet(bool rollingFeet) = 0;
    /// Whether fighters move on rolling feet in this match.
    virtual bool GetRollingFeet() const = 0;
    /// Ends the holder (destroys its scene object).
    virtual void DestroyGameSettingsManager() = 0;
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
