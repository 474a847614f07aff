#pragma once
#include "engine/core/ref.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class GameObject;
}

namespace bw {

class Hand;
class JointStrength;

/// One animated joint of a fighter, found and filled by the move animator when it discovers the joints.
struct FighterJoint {
    /// The animated bone.
    engine::Ref<engine::GameObject> joint;
    /// The physics bone of the same name.
    engine::Ref<engine::GameObject> physicsJoint;
    JointType jointType = JointType::HIP;
    /// The hand on this joint; empty for joints without one.
    engine::Ref<Hand> hand;
    engine::Ref<JointStrength> jointStrength;
};

}  // namespace bw
