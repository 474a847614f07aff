#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace bw {

/// Two collider lists whose collisions were switched off together.
struct TestIgnoreCollisionsBetweenObjectsGroup {
    std::vector<engine::Ref<engine::Collider>> colliders1, colliders2;
};

/// Switches collisions between two lists of colliders off (activateIgnore, repeatable with new lists) and
/// every recorded pair back on (reset); both flags clear themselves.
class TestIgnoreCollisionsBetweenObjects : public engine::Cloneable<TestIgnoreCollisionsBetweenObjects> {
public:
    std::vector<TestIgnoreCollisionsBetweenObjectsGroup> existingIgnores;
    /// Set in the scene.
    std::vector<engine::Ref<engine::Collider>> collidersList1, collidersList2;
    bool activateIgnore = false, reset = false;

    void Update() override;
};

}  // namespace bw
