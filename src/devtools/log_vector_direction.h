#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Logs the angle between a direction (start to target) and a base object's up, and draws the direction:
/// blue within 90 degrees of up, red beyond, with a green ray of the direction limited to 90 degrees.
class LogVectorDirection : public engine::Cloneable<LogVectorDirection> {
public:
    /// Set in the scene.
    engine::Ref<engine::Transform> baseObject, startObject, targetObject;

    /// The angle in degrees between d and up; 0 when either is (near) zero.
    static float AngleToUp(const engine::Vector3& d, const engine::Vector3& up);

    void Update() override;

private:
    SceneReference missing_;
};

}  // namespace bw
