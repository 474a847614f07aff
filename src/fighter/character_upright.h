#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Rigidbody;
}

namespace bw {

/// Pushes a rigid body back to upright with a pair of opposite vertical forces above and below it, plus an
/// extra lift on the upper one, and optionally damps its spin.
class CharacterUpright : public engine::Cloneable<CharacterUpright> {
public:
    engine::Ref<engine::Rigidbody> rigidbody;
    bool keepUpright = true;
    /// Size of the righting pair, newtons.
    float uprightForce = 10.0f;
    /// Distance of the force points above and below the body, local units.
    float uprightOffset = 1.45f;
    /// Extra lift added to the upper force, newtons.
    float additionalUpwardForce = 10.0f;
    /// Angular damping rate per second; 0 switches damping off.
    float dampenAngularForce = 0.0f;

    void Awake() override;
    void FixedUpdate() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
