/*
 * Maps joints to their rotation axes and copies equipment lists.
 */
#include "src/movesets/move_class_helpers.h"

namespace bw::MoveClassHelpers {

std::string GetAxesForJointType(JointType joint) {
    switch (joint) {
        case JointType::ELBOW_RIGHT:
        case JointType::ELBOW_LEFT:
            return "y";
        case JointType::KNEE_RIGHT:
        case JointType::KNEE_LEFT:
            return "x";
        default:
            return "xyz";
    }
}

// The copies drop any entry kept by SetEquipment, so they resolve their item from equipmentTypeInt
// through the shared catalogue.
std::vector<EquippedEquipment> CloneEquipmentList(const std::vector<EquippedEquipment>& list) {
    std::vector<EquippedEquipment> out;
    out.reserve(list.size());
    for (const EquippedEquipment& e : list) out.push_back(e.DeepCopy());
    return out;
}

}  // namespace bw::MoveClassHelpers
