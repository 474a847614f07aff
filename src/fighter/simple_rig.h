#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace bw {

/// The base of the editor's posing rigs: a bone and the handle the user drags. The posing rigs add their
/// chains and solving on top.
class SimpleRig : public engine::Component {
public:
    engine::Ref<engine::Transform> boneBase;
    engine::Ref<engine::Transform> target;

    virtual void Initialize() {}
    /// Places the target where the rig's bones are.
    virtual void CalculateTargetPosition() {}
};

}  // namespace bw
