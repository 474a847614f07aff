#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/movesets/equipped_equipment.h"
#include "src/movesets/fighter_joint.h"
#include "src/movesets/move_set.h"

namespace bw {

/// The move-set store and the source of the built-in move sets. The members here are the ones the animator,
/// the editor and the fighter root use; the store itself adds its operations alongside.
namespace MoveSetHelpers {

/// Largest hip rotation in degrees that the animator and the editor allow.
inline constexpr float hipRotationMax = 10.0f;

/// A newly constructed move set.
std::shared_ptr<MoveSet> CreateNewMoveSet();

/// Whether the move has a keyframe of the joint's type (at executionTime within the double tolerance, when
/// given).
bool MoveForJointExistsInList(const Move& move, const FighterJoint& joint,
                              std::optional<double> executionTime = {});
bool MoveForJointExistsInList(const Move& move, JointType joint, std::optional<double> executionTime = {});

/// The action itself, or with invert the mirrored one: "Action8" <-> "Action5", "Action1" <-> "Action3".
std::string GetInputActionForBasicMove(std::string_view action, bool invert);

/// A new list of the entries whose kind exists in the catalogue and may sit at their position, the first
/// entry for a position winning.
std::vector<EquippedEquipment> VerifyEquippedEquipmentList(const std::vector<EquippedEquipment>& list);

}  // namespace MoveSetHelpers
}  // namespace bw
