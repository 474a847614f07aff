#pragma once
#include <cstdint>

#include "engine/physics/collider.h"

namespace engine {
class GameObject;
}

namespace bw {

/// The physics layers combat uses and what they meet (the layer collision matrix is authored here).
struct CombatLayers {
    /// Destroyed bones move here. A broken bone collides with nothing, blades' triggers included: the blade
    /// passes on into what the bone protected, and the limb keeps its flesh to collide with.
    static constexpr int kBrokenBone = 11;

    /// Names the layers and sets their rows of the collision matrix. Safe to call more than once.
    static void Setup();

    /// Contact kinds of combat's triggers (engine::Collider::SetContactFilter). Organ, vessel and muscle
    /// triggers meet only what acts on them, the blades' triggers and damaging map parts: the bones, flesh,
    /// hands and other organs around them no longer pair with them at all.
    static constexpr uint32_t kOrganContact = engine::Collider::kFirstContactKind;
    static constexpr uint32_t kBladeContact = kOrganContact << 1;
    static constexpr uint32_t kMapDamageContact = kOrganContact << 2;
    static constexpr uint32_t kOrganMeets = kBladeContact | kMapDamageContact;
    /// Puts the object's trigger colliders in the kind.
    static void SetTriggerKind(engine::GameObject& object, uint32_t kind, uint32_t meets);
};

}  // namespace bw
