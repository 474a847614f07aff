#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
}

namespace bw {

class Armour;

/// One of the fighter's collision groups: colliders of the outside group never touch the local group. The
/// fighter's own groups never switch collisions back on.
class IgnoreCollision : public engine::Cloneable<IgnoreCollision> {
public:
    /// The outside group.
    std::vector<engine::Ref<engine::Collider>> ignoreColliders;
    /// The local group.
    std::vector<engine::Ref<engine::Collider>> localColliders;

    /// Every outside collider against every local one (when the component is created).
    void IgnoreCollisions();
    /// The new colliders join the local group's side: each against every local collider.
    void IgnoreWithLocalCollider(const std::vector<engine::Ref<engine::Collider>>& newColliders);
    /// Each against every outside collider.
    void IgnoreWithOutsideColliders(const std::vector<engine::Ref<engine::Collider>>& newColliders);
    /// Local armour joins the local group, outside armour the outside group, and the two never touch.
    void IgnoreArmour(const std::vector<engine::Ref<Armour>>& localArmours,
                      const std::vector<engine::Ref<Armour>>& outsideArmours);

    void Awake() override { IgnoreCollisions(); }
    void OnCloned(const engine::CloneMap& map) override;
};

/// Switches collisions off between its object's collider and each of a list.
class IgnoreCollisionWithColliders : public engine::Cloneable<IgnoreCollisionWithColliders> {
public:
    std::vector<engine::Ref<engine::Collider>> ignoreColliders;
    /// The object's own collider, taken when the component is created.
    engine::Ref<engine::Collider> localCollider;

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
