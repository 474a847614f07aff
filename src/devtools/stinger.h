#pragma once
#include "engine/core/ref.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "src/devtools/enemy_health.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// A flying test enemy that homes in on the object tagged "PlayerHead", gently while it closes in, fully
/// while it moves away, and brakes above `maximumSpeed`. Dead and slow on a blade it sticks to the blade by
/// a weak fixed joint until that breaks.
class Stinger : public engine::Cloneable<Stinger, EnemyHealth> {
public:
    /// The stuck stinger's joint: force (N) and torque (N m) that break it, and its light mass (kg).
    static constexpr float kJointBreakForce = 4, kJointBreakTorque = 4, kStuckMass = 0.01f;
    /// Drag and angular drag while a blade touches it.
    static constexpr float kBladeDrag = 20;

    engine::Ref<engine::Rigidbody> thisRigidBody;
    float defaultDrag = 0, defaultAngularDrag = 0;
    /// m/s.
    float maximumSpeed = 15;
    /// Homing force per second of smoothed frame time (N s).
    float speedForce = 300;
    engine::Ref<engine::Joint> joint;

    void Start() override;
    void FixedUpdate() override;
    void Defeated() override;
    void SetCollidingBlade(engine::GameObject* blade) override;

private:
    SceneReference missingBody_, missingHead_;
};

}  // namespace bw
