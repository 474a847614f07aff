/*
 * Narrows each collision down to a damageable organ and destroys it, asking the blade first when
 * it is a bone. Start switches this off on peers that are only network clients.
 */
#include "src/combat/blade_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "src/combat/blade.h"
#include "src/combat/combat_services.h"
#include "src/combat/i_weapon_damageable.h"

namespace bw {

void BladeCollider::Start() {
    if (CombatServices::NetworkClientOnly()) disableLocalLogic = true;
}

void BladeCollider::OnCollisionEnter(const engine::Collision& collision) {
    if (disableLocalLogic || !collision.collider) return;
    engine::GameObject* object = collision.collider->gameObject();
    IWeaponDamageable* damageable = object->GetComponent<IWeaponDamageable>();
    // The collider may belong to a child of the damageable, so the parent is tried too.
    if (!damageable)
        if (engine::GameObject* parent = object->ParentObject())
            damageable = parent->GetComponent<IWeaponDamageable>();
    if (!damageable || !damageable->IsOrgan()) return;
    // Without a blade the test counts as failed: bones stay, other organs still go.
    if (damageable->IsBone() &&
        !(blade && blade->CheckBoneBreak(damageable, collision.collider, collision.impulse.magnitude())))
        return;
    damageable->Destory();
}

void BladeCollider::OnCloned(const engine::CloneMap& map) {
    blade = map.Remap(blade);
}

}  // namespace bw
