#pragma once
#include <string>
#include <vector>

#include "src/movesets/equipped_equipment.h"
#include "src/movesets/move_set.h"

namespace bw {

/// The checks a lobby seat must pass before it may declare itself ready, read against the match settings
/// (MoveSetServices::gameSettings) and the networked match settings
/// (MoveSetServices::gameSettingsMultiplayer). A null move set passes every move-set check.
namespace GameSettingsHelper {

/// The four checks below in order, stopping at the first that fails.
bool CheckCanPlayerReady(const MoveSet* moveSet, const std::vector<EquippedEquipment>& equipment);
/// Basic: built-in only; Community: built-in or community; All: any.
bool CheckPlayerUsesAllowedMoveset(const MoveSet* moveSet);
/// False exactly when the limit is above 0 and the equipment costs more than it.
bool CheckCanPlayerReadyByEquipmentPoints(const std::vector<EquippedEquipment>& equipment);
/// With equipment editing off, the equipment must be the move set's default equipment.
bool CheckPlayerUsesDefaultEquipmentOrEditingAllowed(const MoveSet* moveSet,
                                                     const std::vector<EquippedEquipment>& equipment);
/// Same count as the default equipment and every entry Equals some default entry (each matched on its own).
bool CheckPlayerUsesDefaultEquipment(const MoveSet* moveSet, const std::vector<EquippedEquipment>& equipment);
/// False as soon as an entry's kind is disabled in the networked match.
bool CheckPlayerUsesAllowedEquipment(const std::vector<EquippedEquipment>& equipment);
/// The sum of the catalogue points of the entries; entries without a catalogue entry count 0.
int CountEquippedEquipmentPoints(const std::vector<EquippedEquipment>& equipment);
/// Removes, in place, every entry whose kind the networked match disables; returns the same list.
std::vector<EquippedEquipment>& FilterDisabledEquipmentFromList(std::vector<EquippedEquipment>& equipment);
/// "0.25x", "0.50x", "0.75x" for those values (within 0.0001), else "1.00x".
std::string GetTextForTimeScaleValue(float timeScale);

}  // namespace GameSettingsHelper
}  // namespace bw
