#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/collision.h"
#include "src/combat/equipment.h"
#include "src/fighter/grabbable.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace bw {

class Blade;

/// One edge segment of a blade, from one blade painter.
struct WeaponSection {
    engine::Ref<engine::Transform> point0;
    engine::Ref<engine::Transform> point1;
};

/// A bladed equipment item: the blade trigger, the solid blade colliders (tagged "BladeCollider"), the reach
/// the AI reads, and the sleep state that lets a loose weapon's painters rest. Its solid blade destroys
/// organs and breaks bones on hard contact; every contact makes the collision sound.
class Weapon : public engine::Cloneable<Weapon, Equipment>, public IGrabbableWeapon {
public:
    engine::Ref<Blade> bladeTrigger;
    /// The blade's solid colliders, whose collisions the large-blade trigger switches off and on.
    std::vector<engine::Ref<engine::Collider>> bladeColliders;
    /// Set when the weapon starts on a client-only peer.
    bool disableLocalLogic = false;
    /// The longest and shortest useful reach, metres (the AI reads them).
    float weaponMaxDistance = 1.8f;
    float weaponMinDistance = 1.4f;
    /// Reused buffer for one collision's contacts.
    std::vector<engine::ContactPoint> contacts;
    std::string bladeColliderTagName = "BladeCollider";
    /// The blade's edge sections; built when first asked for.
    std::optional<std::vector<WeaponSection>> weaponSections;
    bool weaponIsAsleep = false;

    Weapon() { contacts.reserve(128); }

    const std::vector<WeaponSection>& GetWeaponSections();
    /// Switches collisions between each collider given and each blade collider off (ignore) or back on.
    void IgnoreCollision(const std::vector<engine::Ref<engine::Collider>>& colliders, bool ignore);
    /// Asleep when no hand holds the weapon (it has no parent) and no replay plays back.
    void CheckAsleep() override;
    void SetAsleep(bool value);

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
