#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
}

namespace bw {

class Weapon;

/// A trigger around a large blade that lets it pass into flesh: while the blade is inside flesh, collisions
/// between the weapon's solid blade colliders and that flesh are off; the physics step after the blade has
/// left all flesh switches them back on. Organs keep colliding, so the solid blade still hits them.
class LargeBladeTrigger : public engine::Cloneable<LargeBladeTrigger> {
public:
    /// The weapon whose blade colliders are switched; when absent at start, the Weapon on the parent.
    engine::Ref<Weapon> weapon;
    /// The last trigger event was an entry into flesh.
    bool bladePenetrating = false;
    /// Colliders whose collisions with the blade are switched off.
    std::vector<engine::Ref<engine::Collider>> penetratingColliders;
    /// Flesh objects the blade is inside now.
    std::vector<engine::Ref<engine::GameObject>> penetratedObjects;
    bool disableLocalLogic = false;

    LargeBladeTrigger() {
        penetratingColliders.reserve(32);
        penetratedObjects.reserve(32);
    }

    void HandleTriggerEnter(engine::Collider* other);
    void HandleTriggerExit(engine::Collider* other);

    void Start() override;
    /// Restores the collisions once the blade is inside no flesh.
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override { HandleTriggerEnter(other); }
    void OnTriggerExit(engine::Collider* other) override { HandleTriggerExit(other); }
    void OnCloned(const engine::CloneMap& map) override;
};

/// A further trigger of the same large blade; forwards its entries and exits.
class LargeBladeTriggerChild : public engine::Cloneable<LargeBladeTriggerChild> {
public:
    /// When absent at start, the LargeBladeTrigger on the parent object.
    engine::Ref<LargeBladeTrigger> largeBladeTrigger;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override { largeBladeTrigger = map.Remap(largeBladeTrigger); }
};

}  // namespace bw
