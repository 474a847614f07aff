#pragma once
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "src/fighter/configurable_joint_script.h"
#include "src/fighter/simple_rig.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

/// The joint the editor turns without the posing rig: its bones in both skeletons and the script that makes
/// the physical bone follow the animated one.
class SelectedJoint {
public:
    bw::JointType JointType = bw::JointType::HIP;
    engine::Ref<engine::GameObject> PhysicsJoint;
    engine::Ref<engine::GameObject> AnimationJoint;
    engine::Ref<ConfigurableJointScript> JointScript;
};

/// The rig handle the editor moves with the posing rig: a rig's target, or its hint.
class SelectedRigTarget {
public:
    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<SimpleRig> Rig;
    bool isHint = false;

    /// The rotation gizmo may turn it: a target whose rig lets the target's rotation drive the tip.
    bool canRotate() const { return Rig && Rig->targetCanRotate && !isHint; }
};

}  // namespace bw
