#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace bw {

/// Measures how far its object rises (and strays) and how fast it gets. Readings are absolute values of
/// world coordinates, so they mean heights above y = 0 (and distances from the x = 0 and z = 0 planes) only.
class JumpHeightCalculator : public engine::Cloneable<JumpHeightCalculator> {
public:
    engine::Vector3 startposition, maxPosition, maxPositionChange;
    /// Set in the scene; never cleared here, so every frame it stays set starts the measurement again.
    bool reset = false;
    engine::Ref<engine::Rigidbody> rigidbody;
    float currentVelocity = 0, maxVelocity = 0;

    void Start() override;
    void Update() override;
};

}  // namespace bw
