/*
 * Keeps a count of flesh contacts and holds the weapon's collisions with that flesh off while any
 * contact remains. Entries and exits, its own or those forwarded by child triggers, fill and drain
 * the list of penetrated objects, and the physics step restores collisions once that list is
 * empty. Nothing is restored in the exit handler itself.
 */
#include "src/combat/large_blade_trigger.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "src/combat/combat_services.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/combat/weapon.h"
#include "src/core/generic.h"

namespace bw {

void LargeBladeTrigger::Start() {
    if (!weapon)
        if (engine::GameObject* parent = gameObject()->ParentObject())
            weapon = parent->GetComponent<Weapon>();
    penetratingColliders.reserve(32);
    penetratedObjects.reserve(32);
    if (CombatServices::NetworkClientOnly()) disableLocalLogic = true;
}

void LargeBladeTrigger::HandleTriggerEnter(engine::Collider* other) {
    if (disableLocalLogic || !other) return;
    engine::GameObject* object = other->gameObject();
    IWeaponDamageable* damageable = object->GetComponent<IWeaponDamageable>();
    if (!damageable)
        if (engine::GameObject* parent = object->ParentObject())
            damageable = parent->GetComponent<IWeaponDamageable>();
    // Organs are turned away before any state changes, so they neither switch collisions off nor
    // delay the moment they come back on.
    if (!damageable || damageable->IsOrgan()) return;
    bladePenetrating = true;
    std::vector<engine::Ref<engine::Collider>> colliders;
    // Takes all colliders on the touched object, not just the one that entered, so the blade is
    // not stopped by a sibling shape.
    for (engine::Collider* c : object->GetComponents<engine::Collider>()) colliders.emplace_back(c);
    if (weapon) weapon->IgnoreCollision(colliders, true);
    penetratingColliders.insert(penetratingColliders.end(), colliders.begin(), colliders.end());
    // Adds one entry per trigger entry, without removing duplicates: an object with two colliders
    // inside is listed twice, and each exit erases one entry, so it counts as left only after the
    // second exit.
    penetratedObjects.emplace_back(object);
}

void LargeBladeTrigger::HandleTriggerExit(engine::Collider* other) {
    if (disableLocalLogic || !other) return;
    bladePenetrating = false;
    engine::GameObject* object = other->gameObject();
    if (!Generic::GetParentWithComponent<IWeaponDamageable>(object)) return;
    auto it = std::find_if(penetratedObjects.begin(), penetratedObjects.end(),
                           [&](const engine::Ref<engine::GameObject>& g) { return g.get() == object; });
    if (it != penetratedObjects.end()) penetratedObjects.erase(it);
}

void LargeBladeTrigger::FixedUpdate() {
    if (disableLocalLogic) return;
    // Flesh that went away sends no exit; it no longer holds the blade's collisions off.
    std::erase_if(penetratedObjects, [](const engine::Ref<engine::GameObject>& g) { return !g; });
    // Restoring waits for the last flesh: leaving A while still inside B keeps A's colliders
    // ignored too, until B is left as well.
    if (!penetratedObjects.empty() || penetratingColliders.empty()) return;
    if (weapon) weapon->IgnoreCollision(penetratingColliders, false);
    penetratingColliders.clear();
}

void LargeBladeTrigger::OnCloned(const engine::CloneMap& map) {
    weapon = map.Remap(weapon);
    // A clone has had no contacts of its own, so the source's contact records must not carry over.
    penetratingColliders.clear();
    penetratedObjects.clear();
    bladePenetrating = false;
}

void LargeBladeTriggerChild::Start() {
    if (!largeBladeTrigger)
        if (engine::GameObject* parent = gameObject()->ParentObject())
            largeBladeTrigger = parent->GetComponent<LargeBladeTrigger>();
}

void LargeBladeTriggerChild::OnTriggerEnter(engine::Collider* other) {
    if (largeBladeTrigger) largeBladeTrigger->HandleTriggerEnter(other);
}

void LargeBladeTriggerChild::OnTriggerExit(engine::Collider* other) {
    if (largeBladeTrigger) largeBladeTrigger->HandleTriggerExit(other);
}

}  // namespace bw
