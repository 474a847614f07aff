#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/simple_rig.h"

namespace bw {

/// Moves both hand bones of a two-handed weapon with one handle: while active the hands hang under the
/// target, so dragging or turning it moves them together; inactive, they are free and keep their pose.
class TwoHandPositionRig : public engine::Cloneable<TwoHandPositionRig, SimpleRig> {
public:
    /// The second hand's bone (boneBase is the first).
    engine::Ref<engine::Transform> boneBase2;

    void Initialize() override { SimpleRig::Initialize(); }
    /// The target between the hands, looking from the first hand to the second.
    void CalculateTargetPosition() override;
    /// On: shows the rig and seats both hands under the target. Off: hides it and frees the hands.
    void SetActive(bool active);

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
