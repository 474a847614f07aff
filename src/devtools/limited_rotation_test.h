#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Follows its target's world rotation with pitch and roll held within 10 degrees.
class LimitedRotationTest : public engine::Cloneable<LimitedRotationTest> {
public:
    /// Set in the scene.
    engine::Ref<engine::Transform> target;

    /// The rotation's Euler angles in degrees, each in [0, 360) after the replay writer's range rule.
    static engine::Vector3 EulerInRange(const engine::Quaternion& rotation);
    /// The limited angles: each above 180 brought down by 360, then x and z clamped to [-10, 10].
    static engine::Vector3 Limit(const engine::Quaternion& rotation);

    void Update() override;

private:
    SceneReference missing_;
};

}  // namespace bw
