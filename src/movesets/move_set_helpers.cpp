#include "src/movesets/move_set_helpers.h"

#include <algorithm>

#include "src/core/generic.h"

namespace bw::MoveSetHelpers {

std::shared_ptr<MoveSet> CreateNewMoveSet() {
    return std::make_shared<MoveSet>();
}

bool MoveForJointExistsInList(const Move& move, const FighterJoint& joint,
                              std::optional<double> executionTime) {
    return MoveForJointExistsInList(move, joint.jointType, executionTime);
}

bool MoveForJointExistsInList(const Move& move, JointType joint, std::optional<double> executionTime) {
    return std::any_of(move.jointMoveList.begin(), move.jointMoveList.end(), [&](const auto& k) {
        return k && k->joint == joint &&
               (!executionTime || Generic::DoubleEquals(k->executionTime, *executionTime));
    });
}

std::string GetInputActionForBasicMove(std::string_view action, bool invert) {
    if (invert) {
        if (action == "Action8") return "Action5";
        if (action == "Action5") return "Action8";
        if (action == "Action1") return "Action3";
        if (action == "Action3") return "Action1";
    }
    return std::string(action);
}

std::vector<EquippedEquipment> VerifyEquippedEquipmentList(const std::vector<EquippedEquipment>& list) {
    std::vector<EquippedEquipment> out;
    for (const EquippedEquipment& e : list) {
        const EquipmentTypeItem* item = e.equipmentEntry();
        if (!item || !item->AllowsPosition(e.position())) continue;
        bool taken = std::any_of(out.begin(), out.end(),
                                 [&](const auto& kept) { return kept.positionInt == e.positionInt; });
        if (!taken) out.push_back(e);
    }
    return out;
}

}  // namespace bw::MoveSetHelpers
