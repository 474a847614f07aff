/*
 * Awake sets up the trigger for map damage contacts, and from then on OnTriggerEnter handles one
 * entering collider at a time: it finds the damageable, destroys it with this part's damage
 * origin, then shows a pooled effect and plays a sound. Organs and bones are destroyed without
 * either.
 */
#include "src/combat/damaging_map_part.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "src/combat/combat_layers.h"
#include "src/combat/combat_services.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/combat/sound_manager.h"
#include "src/core/prefab_pool.h"

namespace bw {

void DamagingMapPart::Awake() {
    CombatLayers::SetTriggerKind(*gameObject(), CombatLayers::kMapDamageContact,
                                 engine::Collider::kAllContacts);
}

void DamagingMapPart::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* object = other->gameObject();
    IWeaponDamageable* damageable = object->GetComponent<IWeaponDamageable>();
    // The collider may sit on a child of the damageable object, so the parent is tried too, one
    // level up and no further.
    if (!damageable)
        if (engine::GameObject* parent = object->ParentObject())
            damageable = parent->GetComponent<IWeaponDamageable>();
    if (!damageable) return;
    damageable->Destory(DamageOrigin{environmentSoundType});
    if (damageable->IsOrgan() || damageable->IsBone()) return;

    const engine::Vector3 point = other->ClosestPoint(transform()->position());
    if (PrefabPool* pool = prefabPoolParticles.get()) {
        if (PrefabPoolObject* effect = pool->GetPrefabPoolObjectFromPool()) {
            effect->Enable();
            if (effect->gameObject) effect->gameObject->transform()->SetPosition(point);
            if (engine::ParticleSystem* ps = effect->particleSystem.get()) {
                ps->Clear();
                ps->Play();
                // The effect stays until its longest-lived starting particle can have died: at
                // time 10 with a maximum lifetime of 2, removeAtTime is 12. Without a particle
                // system there is nothing to wait for.
                effect->removeAtTime = float(engine::Time::time() + ps->main.startLifetime.constantMax);
            } else {
                effect->remove = true;
            }
        }
    }
    if (SoundManager* sounds = CombatServices::soundManager.get())
        sounds->PlaySoundForEnvironment(point, environmentSoundType);
}

void DamagingMapPart::OnCloned(const engine::CloneMap& map) {
    prefabPoolParticles = map.Remap(prefabPoolParticles);
}

}  // namespace bw
