#pragma once
#include "src/fighter/fighter_services.h"

namespace bw {

/// What combat authors on the fighter template: the damageable parts of every bone (organs with their death
/// reasons behind their protecting bones, bones, muscles serving the joints of their bone's children, blood
/// vessels), the flesh parts, the part numbers with the network relay, the collision groups the body mounts
/// sort armour into, and the fighter's equipment list of the thirty item templates. The composition root
/// installs it as FighterServices::bodyAuthoring.
///
/// Bones are solid colliders inside the flesh (they stop a blade until they break); organs, muscles and
/// vessels are triggers, which a blade's trigger finds at any speed. Every part collider ignores the rest of
/// its own body. Part objects are named in mixed case, so the rig builder never takes them for bones.
class FighterCombatParts final : public IFighterBodyAuthoring {
public:
    /// The organs, bones, muscles and vessels below the physical body's bones, the collision groups, and
    /// the fighter root's equipment list.
    void AuthorDamageableParts(engine::GameObject& physicalRoot) override;
    /// A flesh part on a bone that has none.
    void AddBodyPart(engine::GameObject& bone) override;
    /// Removes the flesh parts and paint components below the fighter's root.
    void ClearBodyParts(engine::GameObject& fighterRoot) override;
    /// Gives each negative id the next free one, fills the root's relay list in id order, and makes every
    /// part collider ignore the rest of the fighter's body.
    void NumberDamageableParts(engine::GameObject& fighterRoot) override;
};

}  // namespace bw
