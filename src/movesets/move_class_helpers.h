#pragma once
#include <string>
#include <vector>

#include "src/movesets/equipped_equipment.h"
#include "src/movesets/move_set_enums.h"

namespace bw::MoveClassHelpers {

/// The axes the editor lets the user rotate: "y" for the elbows, "x" for the knees, "xyz" otherwise.
std::string GetAxesForJointType(JointType joint);
/// New records with the same four stored values.
std::vector<EquippedEquipment> CloneEquipmentList(const std::vector<EquippedEquipment>& list);

}  // namespace bw::MoveClassHelpers
