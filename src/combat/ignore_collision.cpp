/*
 * Switches physics collisions off pair by pair between two collider lists. Both components do this
 * in Awake from their stored lists, and the group component can do the same later for colliders
 * that arrive afterwards, such as armour. Newcomers are not added to the stored lists, so a caller
 * that wants two late arrivals to ignore each other must pass them together.
 */
#include "src/combat/ignore_collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/combat/armour.h"

namespace bw {

namespace {

// Visits every pair, so 3 colliders against 4 make up to 12 calls. Empty references are skipped,
// and an empty list on either side does nothing.
void IgnoreAll(const std::vector<engine::Ref<engine::Collider>>& a,
               const std::vector<engine::Ref<engine::Collider>>& b) {
    for (const auto& x : a)
        for (const auto& y : b)
            if (x && y) engine::Physics::IgnoreCollision(x.get(), y.get(), true);
}

std::vector<engine::Ref<engine::Collider>> CollidersOf(const std::vector<engine::Ref<Armour>>& armours) {
    std::vector<engine::Ref<engine::Collider>> out;
    for (const auto& armour : armours)
        if (armour) out.insert(out.end(), armour->colliders.begin(), armour->colliders.end());
    return out;
}

}  // namespace

void IgnoreCollision::IgnoreCollisions() {
    IgnoreAll(ignoreColliders, localColliders);
}

void IgnoreCollision::IgnoreWithLocalCollider(
    const std::vector<engine::Ref<engine::Collider>>& newColliders) {
    IgnoreAll(localColliders, newColliders);
}

void IgnoreCollision::IgnoreWithOutsideColliders(
    const std::vector<engine::Ref<engine::Collider>>& newColliders) {
    IgnoreAll(ignoreColliders, newColliders);
}

void IgnoreCollision::IgnoreArmour(const std::vector<engine::Ref<Armour>>& localArmours,
                                   const std::vector<engine::Ref<Armour>>& outsideArmours) {
    // Three passes are needed: outside armour against the local body, local armour against the
    // outside body, then armour against armour, which neither stored list covers.
    const auto local = CollidersOf(localArmours);
    const auto outside = CollidersOf(outsideArmours);
    IgnoreWithLocalCollider(outside);
    IgnoreWithOutsideColliders(local);
    IgnoreAll(local, outside);
}

void IgnoreCollision::OnCloned(const engine::CloneMap& map) {
    for (auto& c : ignoreColliders) c = map.Remap(c);
    for (auto& c : localColliders) c = map.Remap(c);
}

void IgnoreCollisionWithColliders::Awake() {
    localCollider = GetComponent<engine::Collider>();
    if (!localCollider) return;
    for (const auto& c : ignoreColliders)
        if (c) engine::Physics::IgnoreCollision(localCollider.get(), c.get(), true);
}

void IgnoreCollisionWithColliders::OnCloned(const engine::CloneMap& map) {
    for (auto& c : ignoreColliders) c = map.Remap(c);
    localCollider = map.Remap(localCollider);
}

}  // namespace bw
