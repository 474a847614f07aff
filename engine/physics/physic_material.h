#pragma once

namespace engine {

/// How two colliders' friction or bounciness combine; the pair uses the larger mode of the two
/// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Surface properties of a collider. Bullet has one friction coefficient: dynamicFriction is it;
/// staticFriction is kept for callers that read it.
class PhysicMaterial {
public:
    PhysicMaterial() = default;
    PhysicMaterial(float dynamic, float statics, float bounce)
        : dynamicFriction(dynamic), staticFriction(statics), bounciness(bounce) {}

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    /// The combined value of a pair under the rule above.
    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
};

}  // namespace engine
