#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/movesets/equipment_types.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace bw {

/// A body part that offers an equipment slot; the base of Hand.
class Bodypart : public engine::Cloneable<Bodypart> {
public:
    /// The part's rigid body; for a hand, the wrist body.
    engine::Ref<engine::Rigidbody> bodypartRigidbody;
    /// The grip point: where the handle sits in the hand. Its local position is used as a point in the wrist
    /// body's frame, so the hand object sits on the wrist bone without offset or turn.
    engine::Ref<engine::Transform> spawnPosition;
    EquipmentPosition equipmentPosition = EquipmentPosition::HandLeft;

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
