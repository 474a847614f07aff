#pragma once
#include <array>
#include <optional>
#include <string>

#include "engine/math/vector3.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace bw {

/// The fighter's skeleton as authored content: the sixteen joint bones in one hierarchy, T-pose rest with
/// identity local rotations, so keyframe (0, 0, 0) is the rest pose. The animated and the physical skeleton
/// are both built from it, bone for bone with the same names:
///   <root> -> "ActualBoxer" -> "Armature" -> HIP -> SPINE1 -> SPINE2 -> {NECK, SCAPULA_LEFT -> SHOULDER_LEFT
///   -> ELBOW_LEFT -> WRIST_LEFT, SCAPULA_RIGHT -> ... -> WRIST_RIGHT}; HIP -> HIP_JOINT_LEFT -> KNEE_LEFT,
///   and right.
/// The fighter faces +Z, its right is +X; the root stands on the floor. There are no ankle bones: the knee
/// bone carries the foot.
struct FighterSkeleton {
    struct Bone {
        JointType joint;
        /// None for the hip, which hangs below "Armature".
        std::optional<JointType> parent;
        /// Rest position in the parent bone's frame, in metres.
        engine::Vector3 localPosition;
    };

    /// The animated skeleton with its PlayerAnimator, root "PlayerModelAnimation" (as a copy, "...(Clone)").
    static constexpr const char* kAnimatedTemplate = "Fighter/PlayerModelAnimation";
    /// The bare bone tree, root "Skeleton", for the physical body to build its bodies on.
    static constexpr const char* kSkeletonTemplate = "Fighter/Skeleton";

    /// The bones in the hierarchy's pre-order (each parent before its children).
    static const std::array<Bone, kJointTypeCount>& Bones();
    /// A new bone tree under a new root object of that name (under parent when given).
    static engine::GameObject* Build(const std::string& rootName, engine::Transform* parent = nullptr);
    /// Registers both templates with engine::Templates; safe to call more than once.
    static void RegisterTemplates();
};

}  // namespace bw
