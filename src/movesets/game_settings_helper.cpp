/*
 * Decides whether a seat's move set and equipment fit the match settings, and formats the time
 * scale for display. The settings are fetched from MoveSetServices on each call, and where they
 * are absent the checks that depend on them pass. CheckCanPlayerReady chains the separate checks,
 * several of which log why they refuse. The checks change nothing; only
 * FilterDisabledEquipmentFromList alters the list it is given.
 */
#include "src/movesets/game_settings_helper.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/core/generic.h"
#include "src/movesets/movesets_services.h"

namespace bw::GameSettingsHelper {
namespace {

// Null stands for both no networked settings and an empty list, so callers have one case to test.
// Otherwise the pointer leads to the list the settings object returned and is meant for use at
// once, not for keeping.
const std::vector<EquipmentType>* DisabledTypes() {
    IGameSettingsManagerMultiplayer* settings = MoveSetServices::gameSettingsMultiplayer.get();
    if (!settings || settings->disabledEquipmentTypes().empty()) return nullptr;
    return &settings->disabledEquipmentTypes();
}

// An entry without a catalogue item, such as type -1, never counts as disabled.
bool IsDisabled(const EquippedEquipment& e, const std::vector<EquipmentType>& disabled) {
    const EquipmentTypeItem* item = e.equipmentEntry();
    return item && std::find(disabled.begin(), disabled.end(), item->equipmentType) != disabled.end();
}

}  // namespace

bool CheckCanPlayerReady(const MoveSet* moveSet, const std::vector<EquippedEquipment>& equipment) {
    return CheckPlayerUsesAllowedMoveset(moveSet) && CheckCanPlayerReadyByEquipmentPoints(equipment) &&
           CheckPlayerUsesDefaultEquipmentOrEditingAllowed(moveSet, equipment) &&
           CheckPlayerUsesAllowedEquipment(equipment);
}

bool CheckPlayerUsesAllowedMoveset(const MoveSet* moveSet) {
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    if (!moveSet || !settings) return true;
    switch (settings->GetAllowedMovesetTypes()) {
        case AllowedMovesetTypes::Basic:
            // A set with both flags passes under Community and All but not here, because Basic
            // also demands that communityMoveset is off.
            if (moveSet->defaultMoveset && !moveSet->communityMoveset) return true;
            engine::Log::Info("Player is not using basic moveset");
            return false;
        case AllowedMovesetTypes::Community:
            if (moveSet->defaultMoveset) return true;
            engine::Log::Info("Player is not using basic or community moveset");
            return false;
        case AllowedMovesetTypes::All:
            return true;
    }
    // Reached only for a value outside the enum, which is treated like All.
    return true;
}

bool CheckCanPlayerReadyByEquipmentPoints(const std::vector<EquippedEquipment>& equipment) {
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    if (!settings) return true;
    int limit = settings->EquipmentPoints();
    // A cost equal to the limit passes. Longsword 15, Scutum 24 and GreatHelmet 15 make 54: a
    // limit of 54 accepts them, 53 refuses them, and 0 switches the check off.
    return !(limit > 0 && CountEquippedEquipmentPoints(equipment) > limit);
}

bool CheckPlayerUsesDefaultEquipmentOrEditingAllowed(const MoveSet* moveSet,
                                                     const std::vector<EquippedEquipment>& equipment) {
    if (!moveSet) return true;
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    if (settings && !settings->AllowEquipmentEdit())
        return CheckPlayerUsesDefaultEquipment(moveSet, equipment);
    return true;
}

bool CheckPlayerUsesDefaultEquipment(const MoveSet* moveSet,
                                     const std::vector<EquippedEquipment>& equipment) {
    if (!moveSet) return true;
    const std::vector<EquippedEquipment>& defaults = moveSet->defaultEquipment;
    // Order plays no part. With defaults A and B, the list B, A passes, and so does A, A, since
    // each entry only needs some equal default; A alone fails on the count.
    bool same = equipment.size() == defaults.size() &&
                std::all_of(equipment.begin(), equipment.end(), [&](const EquippedEquipment& e) {
                    return std::any_of(defaults.begin(), defaults.end(),
                                       [&](const EquippedEquipment& d) { return e.Equals(d); });
                });
    if (!same) engine::Log::Info("Player is not using default equipment");
    return same;
}

bool CheckPlayerUsesAllowedEquipment(const std::vector<EquippedEquipment>& equipment) {
    const std::vector<EquipmentType>* disabled = DisabledTypes();
    if (!disabled) return true;
    for (const EquippedEquipment& e : equipment) {
        if (IsDisabled(e, *disabled)) {
            engine::Log::Info("Player is using equipment that is disabled");
            return false;
        }
    }
    return true;
}

int CountEquippedEquipmentPoints(const std::vector<EquippedEquipment>& equipment) {
    int sum = 0;
    for (const EquippedEquipment& e : equipment) {
        if (const EquipmentTypeItem* item = e.equipmentEntry()) sum += item->equipmentPoints;
    }
    return sum;
}

std::vector<EquippedEquipment>& FilterDisabledEquipmentFromList(std::vector<EquippedEquipment>& equipment) {
    const std::vector<EquipmentType>* disabled = DisabledTypes();
    if (!disabled) return equipment;
    // Runs from the back so that an erase shifts only entries already examined. Going forward,
    // removing index 1 would move the old index 2 into its place and the loop would step over it.
    for (size_t i = equipment.size(); i-- > 0;)
        if (IsDisabled(equipment[i], *disabled)) equipment.erase(equipment.begin() + std::ptrdiff_t(i));
    return equipment;
}

// Values that match no step, such as 0.3 or 2, also read "1.00x", as do zero, negative numbers and
// NaN.
std::string GetTextForTimeScaleValue(float timeScale) {
    if (timeScale > 0.0f) {
        if (Generic::FloatEquals(timeScale, 0.25f)) return "0.25x";
        if (Generic::FloatEquals(timeScale, 0.5f)) return "0.50x";
        if (Generic::FloatEquals(timeScale, 0.75f)) return "0.75x";
    }
    return "1.00x";
}

}  // namespace bw::GameSettingsHelper
