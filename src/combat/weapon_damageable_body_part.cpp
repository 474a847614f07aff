/*
 * Ties a flesh part to its fighter at start and turns its contacts into flesh collision sounds.
 * Client-only peers set disableLocalLogic in Start, and from then on contacts there return before
 * reaching the sound manager.
 */
#include "src/combat/weapon_damageable_body_part.h"

#include "src/combat/combat_services.h"
#include "src/combat/sound_manager.h"
#include "src/fighter/player_health.h"

namespace bw {

void WeaponDamageableBodyPart::Start() {
    if (CombatServices::NetworkClientOnly()) disableLocalLogic = true;
    player = gameObject()->GetComponentInParent<PlayerHealth>(true);
}

void WeaponDamageableBodyPart::OnCollisionEnter(const engine::Collision& collision) {
    if (disableLocalLogic) return;
    if (SoundManager* sounds = CombatServices::soundManager.get())
        sounds->PlaySoundForCollision(collision, gameObject(), SoundMaterialType::Player);
}

void WeaponDamageableBodyPart::OnCloned(const engine::CloneMap& map) {
    // The copied references are redirected through the clone map.
    player = map.Remap(player);
    for (auto& p : bladePaintables_) p = map.Remap(p);
}

}  // namespace bw
