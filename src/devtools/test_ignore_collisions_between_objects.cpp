/*
 * Update acts on two flags set from outside and keeps each ignored pair of lists, so that a reset
 * can find the same colliders again.
 */
#include "src/devtools/test_ignore_collisions_between_objects.h"

#include "engine/physics/physics.h"

namespace bw {

namespace {

// Colliders that went are skipped.
void SetIgnored(const std::vector<engine::Ref<engine::Collider>>& a,
                const std::vector<engine::Ref<engine::Collider>>& b, bool ignore) {
    // Every collider of one list is paired with every one of the other: 2 and 3 colliders make 6
    // calls.
    for (const auto& x : a)
        for (const auto& y : b)
            if (x && y) engine::Physics::IgnoreCollision(x.get(), y.get(), ignore);
}

}  // namespace

void TestIgnoreCollisionsBetweenObjects::Update() {
    if (activateIgnore) {
        activateIgnore = false;
        SetIgnored(collidersList1, collidersList2, true);
        existingIgnores.push_back({std::move(collidersList1), std::move(collidersList2)});
        collidersList1 = {};
        collidersList2 = {};
    }
    // With both flags set in one frame, the pairs just ignored are switched back on here.
    if (reset) {
        reset = false;
        for (const auto& group : existingIgnores) SetIgnored(group.colliders1, group.colliders2, false);
        existingIgnores = {};
    }
}

}  // namespace bw
