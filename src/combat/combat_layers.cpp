/*
 * Restricts combat contacts on two levels: Setup closes a whole layer, SetTriggerKind filters the
 * single triggers of one object.
 */
#include "src/combat/combat_layers.h"

#include "engine/core/game_object.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "src/combat/weapon_damageable_part.h"

namespace bw {

// The layer number is defined in two places; changing one alone stops the build.
static_assert(CombatLayers::kBrokenBone == WeaponDamageablePart::kBrokenBoneLayer);

void CombatLayers::Setup() {
    engine::LayerMask::SetLayerName(kBrokenBone, "BrokenBone");
    // Includes the layer itself, so broken bones ignore each other too.
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics::IgnoreLayerCollision(kBrokenBone, layer, true);
}

void CombatLayers::SetTriggerKind(engine::GameObject& object, uint32_t kind, uint32_t meets) {
    for (engine::Collider* c : object.GetComponents<engine::Collider>())
        if (c->isTrigger()) c->SetContactFilter(kind, meets);
}

}  // namespace bw
