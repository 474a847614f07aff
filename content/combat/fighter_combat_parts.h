#pragma once

namespace engine {
class GameObject;
}

namespace bw {

/// What combat authors on the fighter template: the damageable parts of every bone (organs with their death
/// reasons behind their protecting bones, bones, muscles serving the joints of their bone's children, blood
/// vessels), the flesh parts, the part numbers with the network relay, the collision groups the body mounts
/// sort armour into, and the equipment placement with the thirty item templates.
///
/// Bones are solid colliders inside the flesh (they stop a blade until they break); organs, muscles and
/// vessels are triggers, which a blade's trigger finds at any speed. Every part collider ignores the rest of
/// its own body. Part objects are named in mixed case, so the rig builder never takes them for bones.
struct FighterCombatParts {
    /// Installs the authoring into FighterTemplate and the rig builder's hooks; safe to call more than once.
    static void Install();

    /// The organs, bones, muscles and vessels below the physical body's bones, the collision groups, and
    /// the fighter root's EquipmentPlacer and equipment list.
    static void AuthorDamageableParts(engine::GameObject& physicalRoot);
    /// A flesh part on a bone that has none.
    static void AddBodyPart(engine::GameObject& bone);
    /// Removes the flesh parts and paint components below the fighter's root.
    static void ClearBodyParts(engine::GameObject& fighterRoot);
    /// Gives each negative id the next free one, fills the root's relay list in id order, and makes every
    /// part collider ignore the rest of the fighter's body.
    static void NumberDamageableParts(engine::GameObject& fighterRoot);
};

}  // namespace bw
