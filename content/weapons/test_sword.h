#pragma once

namespace engine {
class GameObject;
}

namespace bw {

class Hand;
class PlayerHealth;

/// The fighter body's test weapon: a sword whose item root carries the rigid body, with the handle object
/// (capsule along its Z, the Handle) as a direct child, the hold point beside it, a guard the hands may not
/// pass, and a blade along +Z. The combat library brings the full catalogue; this one has no Weapon.
struct TestSword {
    static constexpr const char* kTemplate = "Weapons/TestSword";
    /// The two-handed variant with a longer grip.
    static constexpr const char* kTwoHandedTemplate = "Weapons/TestLongsword";

    static engine::GameObject* Build(bool twoHanded);
    static void RegisterTemplates();

    /// Puts the item into the hand the way equipment placement does: the hold point on the hand's grip point,
    /// turned as the hand holds it, collisions with the fighter's own body off, then the grip. False when
    /// the hand refuses it.
    static bool PutInHand(engine::GameObject& item, Hand& hand, PlayerHealth& fighter);
};

}  // namespace bw
