/*
 * Carries destruction from the server to the clients as a part id and an origin. The sending
 * methods go through CombatServices::network, and the receiving ones look the id up and show the
 * effects on that part. Since the id is an index into weaponDamageableParts, the list needs the
 * same order on every peer.
 */
#include "src/combat/weapon_damageable_part_multiplayer_handler.h"

#include "engine/core/log.h"
#include "src/combat/combat_services.h"
#include "src/combat/weapon_damageable_part.h"

namespace bw {

void WeaponDamageablePartMultiplayerHandler::Destroyed(int id, DamageOrigin damageOrigin) {
    if (CombatServices::NetworkServer() && CombatServices::network)
        CombatServices::network->DestroyOnClient(*this, id, damageOrigin);
}

void WeaponDamageablePartMultiplayerHandler::StopDestroyVisuals(int id) {
    if (CombatServices::NetworkServer() && CombatServices::network)
        CombatServices::network->StopDestroyOnClient(*this, id);
}

WeaponDamageablePart* WeaponDamageablePartMultiplayerHandler::PartOf(int id) const {
    // With 20 parts, ids 0 to 19 are valid; -1 or 20 gives null, which the callers ignore.
    if (id < 0 || size_t(id) >= weaponDamageableParts.size()) return nullptr;
    return weaponDamageableParts[size_t(id)].get();
}

void WeaponDamageablePartMultiplayerHandler::DestroyOnClient(int id, DamageOrigin damageOrigin) {
    if (!CombatServices::NetworkClientActive()) {
        engine::Log::Error("RPC DestroyOnClient called on server.");
        return;
    }
    // A host is server and client at once and has already shown the effects in
    // WeaponDamageablePart::Destory, so it stops here.
    if (CombatServices::NetworkServer()) return;
    if (WeaponDamageablePart* part = PartOf(id)) {
        part->PlayDestroyVisuals(damageOrigin);
        part->ActivateBleed();
    }
}

void WeaponDamageablePartMultiplayerHandler::StopDestroyOnClient(int id) {
    if (!CombatServices::NetworkClientActive()) {
        engine::Log::Error("RPC StopDestroyOnClient called on server.");
        return;
    }
    if (CombatServices::NetworkServer()) return;
    if (WeaponDamageablePart* part = PartOf(id)) part->StopDestroyVisuals();
}

void WeaponDamageablePartMultiplayerHandler::OnCloned(const engine::CloneMap& map) {
    for (auto& p : weaponDamageableParts) p = map.Remap(p);
}

}  // namespace bw
