#pragma once

namespace engine {
class Transform;
}

namespace bw {

class RigManager;

/// The move-set editor's posing rigs on the preview fighter's animated skeleton. Chain directions follow
/// the T-pose (arms X and negativeX, legs negativeY, spine and neck Y), so every rig has a correction.
///
///   "RigManager"                RigManager; every handle below it (never under a bone), tagged "Rig"
///     "HipTarget"               SimplePositionAndRotationRig on HIP (the editor only turns it)
///     "Spine1Target", "Spine2Target", "NeckTarget"     SimpleLookAtRig, Y
///     "ScapulaRightTarget", "ScapulaLeftTarget"         SimpleLookAtRig, X / negativeX
///     "WristRightTarget", "WristLeftTarget"             SimpleThreePointIKRig shoulder, elbow, wrist:
///                                                       turns the wrist, a hand of the two-handed grip
///       with hints "ElbowRightHint", "ElbowLeftHint"   RigHint, behind the elbow (no twist at rest)
///     "FootRightTarget", "FootLeftTarget"               SimpleThreePointIKRig hip joint, knee, "footPoint"
///                                                       (a point on the knee bone: there is no ankle)
///       with hints "KneeRightHint", "KneeLeftHint"     in front of the knee
///     "TwoHandTarget"           TwoHandPositionRig carrying both wrist handles, off at first (the
///                               manager's twoHandedRig, not among its simpleRigs)
/// The scapula rigs move the arm rigs' handles back onto the bones (targetChildRigs); the spine rigs those
/// of everything above them. Handles are small spheres on kHandleLayer, which collides with nothing.
struct MoveEditorRigs {
    static constexpr int kHandleLayer = 13;
    static constexpr const char* kHandleLayerName = "EditorHandles";
    /// Metres from the knee to the foot point along the leg.
    static constexpr float kFootLength = 0.46f;

    /// Names the handle layer and clears its collision row; safe to call more than once.
    static void SetupLayers();
    /// The rig manager and its rigs for the animated skeleton below skeletonRoot (bones found by name), in
    /// the skeleton's current pose, which must be the rest pose. Inactive until the editor switches it on.
    static RigManager* Build(engine::Transform& skeletonRoot);
};

}  // namespace bw
