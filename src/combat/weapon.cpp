/*
 * Handles a bladed weapon's contacts, edge sections and sleep state. A collision is examined for a
 * tagged blade contact, which may destroy the organ or bone it hit, and is then passed on for
 * sound. Start turns this handling off on a client-only peer. Sections are gathered from the
 * blade's painters once and kept until cloning drops them.
 */
#include "src/combat/weapon.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/combat/blade.h"
#include "src/combat/blade_painter.h"
#include "src/combat/combat_services.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/combat/sound_manager.h"

namespace bw {

void Weapon::Start() {
    if (CombatServices::NetworkClientOnly()) disableLocalLogic = true;
    GetWeaponSections();
    Equipment::Start();
}

const std::vector<WeaponSection>& Weapon::GetWeaponSections() {
    // An empty list is cached too, so a blade assigned after the first call adds no sections.
    if (weaponSections) return *weaponSections;
    weaponSections.emplace();
    if (Blade* blade = bladeTrigger.get())
        for (const auto& painter : blade->GetAllBladePainters())
            if (painter) weaponSections->push_back(WeaponSection{painter->position0, painter->position1});
    return *weaponSections;
}

void Weapon::OnCollisionEnter(const engine::Collision& collision) {
    if (disableLocalLogic) return;
    collision.GetContacts(contacts);
    const engine::ContactPoint* bladeContact = nullptr;
    // Only the first contact on a tagged collider counts, so one collision destroys at most one
    // target.
    for (const engine::ContactPoint& c : contacts)
        if (c.thisCollider && c.thisCollider->gameObject()->CompareTag(bladeColliderTagName)) {
            bladeContact = &c;
            break;
        }
    if (bladeContact && bladeContact->otherCollider) {
        engine::Collider* other = bladeContact->otherCollider;
        engine::GameObject* object = other->gameObject();
        IWeaponDamageable* damageable = object->GetComponent<IWeaponDamageable>();
        // The search goes up one level only, for colliders that sit on a child of the damageable
        // object.
        if (!damageable)
            if (engine::GameObject* parent = object->ParentObject())
                damageable = parent->GetComponent<IWeaponDamageable>();
        if (damageable && damageable->IsOrgan()) {
            // Organs other than bone go at any speed; bone needs a blade whose CheckBoneBreak
            // accepts the impact speed.
            if (!damageable->IsBone())
                damageable->Destory();
            else if (Blade* blade = bladeTrigger.get();
                     blade &&
                     blade->CheckBoneBreak(damageable, other, collision.relativeVelocity.magnitude()))
                damageable->Destory();
        }
    }
    if (SoundManager* sounds = CombatServices::soundManager.get())
        sounds->PlaySoundForCollision(collision, gameObject(), std::nullopt);
}

void Weapon::IgnoreCollision(const std::vector<engine::Ref<engine::Collider>>& colliders, bool ignore) {
    for (const auto& c : colliders)
        for (const auto& b : bladeColliders)
            if (c && b) engine::Physics::IgnoreCollision(c.get(), b.get(), ignore);
}

void Weapon::CheckAsleep() {
    const bool held = gameObject()->ParentObject() != nullptr;
    SetAsleep(!held && !CombatServices::ReplayPlayingBack());
}

void Weapon::SetAsleep(bool value) {
    // Only changes reach the blade, so repeated CheckAsleep calls cost little.
    if (value == weaponIsAsleep) return;
    weaponIsAsleep = value;
    if (Blade* blade = bladeTrigger.get()) blade->SetAsleep(value);
}

void Weapon::OnCloned(const engine::CloneMap& map) {
    Equipment::OnCloned(map);
    bladeTrigger = map.Remap(bladeTrigger);
    for (auto& c : bladeColliders) c = map.Remap(c);
    // Copied sections would still refer to the source's painter points; the next request rebuilds
    // them from the remapped blade.
    weaponSections.reset();
}

}  // namespace bw
