#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Shows whether two blade strokes cut a target: green blade rays when the target lies between the two
/// blades' planes, and a ray from the target that turns red for good once the second stroke's end entered
/// the target's bounds (no clean cut).
class TestIfObjectWasCut : public engine::Cloneable<TestIfObjectWasCut> {
public:
    /// Set in the scene.
    engine::Ref<engine::Transform> blade1, line1Start, line1End, blade2, line2Start, line2End;
    /// Set in the scene: an object with a collider.
    engine::Ref<engine::GameObject> cutTarget;
    /// Only ever goes from true to false.
    bool cleanCut = true;

    void Update() override;

private:
    SceneReference missing_;
};

}  // namespace bw
