#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/damage_origin.h"

namespace bw {

class WeaponDamageablePart;

/// The networked relay on a fighter's root: the server reports each destroyed part (and each stopped blood
/// flow) to the clients by the part's id, and clients replay the effects. Clients never set destroyed, never
/// kill and never weaken joints: the server simulates.
class WeaponDamageablePartMultiplayerHandler
    : public engine::Cloneable<WeaponDamageablePartMultiplayerHandler> {
public:
    /// All the fighter's parts in id order; fixed when the fighter template is prepared.
    std::vector<engine::Ref<WeaponDamageablePart>> weaponDamageableParts;

    /// On the server: sends DestroyOnClient(id, origin). Elsewhere nothing.
    void Destroyed(int id, DamageOrigin damageOrigin);
    /// On the server: sends StopDestroyOnClient(id). Elsewhere nothing.
    void StopDestroyVisuals(int id);
    /// Client side of the remote call: the part's destroy effects and bleeding.
    void DestroyOnClient(int id, DamageOrigin damageOrigin);
    /// Client side of the remote call: the part's blood flow stops.
    void StopDestroyOnClient(int id);

    void OnCloned(const engine::CloneMap& map) override;

private:
    WeaponDamageablePart* PartOf(int id) const;
};

}  // namespace bw
