#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Rigidbody;
}

namespace bw {

class PlayerHealth;

/// Turns the fighter: each physics step its body yaws by the turn input times rotationSpeed, or, with
/// useTargetRotation, the shorter way towards targetRotation until it is within 1 degree. The body is the
/// fighter's hip ball, which the hip's ball joint follows.
class RotatePlayer : public engine::Cloneable<RotatePlayer> {
public:
    static constexpr float kDefaultRotationSpeed = 100.0f;

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<PlayerHealth> player;
    int playerNum = 0;
    /// Degrees per second at full input.
    float rotationSpeed = kDefaultRotationSpeed;
    /// Turn inputs, added; a sum of 0.1 or less turns nothing.
    float rotationInputLeft = 0.0f;
    float rotationInputRight = 0.0f;
    bool useTargetRotation = false;
    /// Wanted world yaw in degrees.
    float targetRotation = 0.0f;

    void SetRotationInputLeft(float speed) { rotationInputLeft = speed; }
    void SetRotationInputRight(float speed) { rotationInputRight = speed; }
    void SetRotationInput(float speed) { rotationInputLeft = speed; }
    void SetUseTargetRotation(bool value) { useTargetRotation = value; }
    /// The angle brought into 0..360.
    static float NormalizeAngle(float angle);
    /// The turn this step would make, -1..1 times the inputs, from a current yaw (degrees).
    float TurnFor(float currentYaw) const;

    void Start() override;
    void FixedUpdate() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
