/*
 * Holds the bone table and builds object trees from it. Build walks the table once and hangs each
 * bone under its already made parent, so a row must come after its parent's row. Both templates go
 * through Build, which keeps bone names and rest offsets the same in each; the animated one adds
 * only a PlayerAnimator on the root.
 */
#include "content/fighter/fighter_skeleton.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "src/core/enum_descriptor.h"
#include "src/fighter/player_animator.h"

namespace bw {

namespace {

using J = JointType;
using engine::Vector3;

// About 1.8 m tall with the hips at 1 m; arms straight out to the sides.
constexpr std::array<FighterSkeleton::Bone, kJointTypeCount> kBones{{
    {J::HIP, std::nullopt, Vector3(0.0f, 1.0f, 0.0f)},
    {J::SPINE1, J::HIP, Vector3(0.0f, 0.12f, 0.0f)},
    {J::SPINE2, J::SPINE1, Vector3(0.0f, 0.16f, 0.0f)},
    {J::NECK, J::SPINE2, Vector3(0.0f, 0.26f, 0.0f)},
    {J::SCAPULA_LEFT, J::SPINE2, Vector3(-0.05f, 0.2f, 0.0f)},
    {J::SHOULDER_LEFT, J::SCAPULA_LEFT, Vector3(-0.13f, 0.0f, 0.0f)},
    {J::ELBOW_LEFT, J::SHOULDER_LEFT, Vector3(-0.28f, 0.0f, 0.0f)},
    {J::WRIST_LEFT, J::ELBOW_LEFT, Vector3(-0.26f, 0.0f, 0.0f)},
    {J::SCAPULA_RIGHT, J::SPINE2, Vector3(0.05f, 0.2f, 0.0f)},
    {J::SHOULDER_RIGHT, J::SCAPULA_RIGHT, Vector3(0.13f, 0.0f, 0.0f)},
    {J::ELBOW_RIGHT, J::SHOULDER_RIGHT, Vector3(0.28f, 0.0f, 0.0f)},
    {J::WRIST_RIGHT, J::ELBOW_RIGHT, Vector3(0.26f, 0.0f, 0.0f)},
    {J::HIP_JOINT_LEFT, J::HIP, Vector3(-0.1f, -0.06f, 0.0f)},
    {J::KNEE_LEFT, J::HIP_JOINT_LEFT, Vector3(0.0f, -0.44f, 0.0f)},
    {J::HIP_JOINT_RIGHT, J::HIP, Vector3(0.1f, -0.06f, 0.0f)},
    {J::KNEE_RIGHT, J::HIP_JOINT_RIGHT, Vector3(0.0f, -0.44f, 0.0f)},
}};

}  // namespace

const std::array<FighterSkeleton::Bone, kJointTypeCount>& FighterSkeleton::Bones() {
    return kBones;
}

engine::GameObject* FighterSkeleton::Build(const std::string& rootName, engine::Transform* parent) {
    engine::GameObject* root =
        parent ? engine::GameObject::Create(rootName, parent) : engine::GameObject::Create(rootName);
    engine::GameObject* boxer = engine::GameObject::Create("ActualBoxer", root->transform());
    engine::GameObject* armature = engine::GameObject::Create("Armature", boxer->transform());
    // Indexed by joint value, not by table row, because the two orders differ.
    std::array<engine::Transform*, kJointTypeCount> made{};
    for (const Bone& bone : kBones) {
        // A parent listed later than its child would still be null here.
        engine::Transform* under = bone.parent ? made[size_t(*bone.parent)] : armature->transform();
        // The enum's name becomes the object's name, and the fighter template finds bones by it.
        engine::GameObject* g = engine::GameObject::Create(EnumName(bone.joint), under);
        // Only positions are set, so offsets simply add up along a chain: a knee rests at 1.0 -
        // 0.06 - 0.44 = 0.5 m above the root.
        g->transform()->SetLocalPosition(bone.localPosition);
        made[size_t(bone.joint)] = g->transform();
    }
    return root;
}

void FighterSkeleton::RegisterTemplates() {
    engine::Templates::Register(kSkeletonTemplate, [] { return Build("Skeleton"); });
    engine::Templates::Register(kAnimatedTemplate, [] {
        engine::GameObject* root = Build("PlayerModelAnimation");
        root->AddComponent<PlayerAnimator>();
        return root;
    });
}

}  // namespace bw
