#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace bw {

/// Every equipment item (weapon, shield, armour), on the object that carries the item's rigid body. Its
/// contacts make the collision sound.
class Equipment : public engine::Cloneable<Equipment> {
public:
    /// The item's body, taken when it starts.
    engine::Ref<engine::Rigidbody> thisRigidBody;
    /// When present, its local position becomes the body's centre of mass. May be absent.
    engine::Ref<engine::Transform> CenterOfMass;
    /// The item is a visual copy on the animated body; such a copy is not recorded for replays.
    bool animationOnly = false;

    void SetAnimationOnly() { animationOnly = true; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
