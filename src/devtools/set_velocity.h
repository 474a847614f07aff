#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Holds a body at a set velocity, each physics step; one of 0.05 m/s or less leaves the body alone.
class SetVelocity : public engine::Cloneable<SetVelocity> {
public:
    static constexpr float kThreshold = 0.05f;

    /// Set in the scene.
    engine::Ref<engine::Rigidbody> objectRigidbody;
    engine::Vector3 velocityToSet;

    void FixedUpdate() override;

private:
    SceneReference missing_;
};

}  // namespace bw
