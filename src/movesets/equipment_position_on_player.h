#pragma once
#include "engine/core/ref.h"
#include "src/movesets/equipment_types.h"

namespace engine {
class Transform;
}

namespace bw {

class Hand;

/// One mount point on a fighter's body, built by the fighter root when it finds its body parts.
struct EquipmentPositionOnPlayer {
    /// On the physical body (true) or on the animated body (false).
    bool physics = false;
    EquipmentPosition equipmentPosition = EquipmentPosition::HandLeft;
    /// The hand for hand positions on the physical body, else empty.
    engine::Ref<Hand> hand;
    /// Where an item is attached.
    engine::Ref<engine::Transform> spawnPosition;
    BodySide bodySide = BodySide::Left;
};

}  // namespace bw
