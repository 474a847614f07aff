#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Passes through whatever it touches: on first contact with a collider it ignores that collider from then
/// on and goes back to its pose and velocities of the step before, as if the contact had not happened.
class TestIgnoreCollision : public engine::Cloneable<TestIgnoreCollision> {
public:
    engine::Vector3 lastPosition, lastVelocity, lastAngularVelocity;
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    SceneReference missing_;
};

}  // namespace bw
