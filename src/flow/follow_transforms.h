#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/ui/toggle.h"

namespace bw {

/// A marker that follows other objects: x from one, z from another, and the lowest of several heights
/// plus offsets.y (the x and z of offsets are not used). An optional checkbox shows and hides it.
class FollowTransforms : public engine::Cloneable<FollowTransforms> {
public:
    engine::Ref<engine::Transform> xTargetTransform;
    engine::Ref<engine::Transform> zTargetTransform;
    std::vector<engine::Ref<engine::Transform>> yTargetTransforms;
    engine::Vector3 offsets;
    engine::Ref<engine::Toggle> enabledCheckbox;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int checkboxListener_ = 0;
};

}  // namespace bw
