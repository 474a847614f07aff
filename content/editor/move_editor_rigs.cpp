/*
 * Builds the handles that pose a skeleton, one rig component per target handle. Build makes the
 * manager, then for each rig a sphere handle, the bones it drives and its chain direction, and
 * collects them in simpleRigs in creation order, from the hip outwards. It then links rigs to
 * those whose handles must follow when they turn, has the manager compute the target positions,
 * and switches the manager off. The two-hand rig differs: it drives the two wrist handles instead
 * of bones, so it can only be made after them.
 */
#include "content/editor/move_editor_rigs.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/editor/rig_hint.h"
#include "src/editor/rig_manager.h"
#include "src/fighter/simple_rig.h"
#include "src/fighter/two_hand_position_rig.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using J = JointType;
using D = JointChainDirection;

constexpr float kTargetRadius = 0.035f;
constexpr float kHintRadius = 0.025f;

std::shared_ptr<engine::Material> HandleMaterial(const engine::Color& color) {
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetColor("_Color", color);
    return material;
}

/// A picking sphere on the handle layer, tagged for picking, under the manager.
GameObject* Handle(const std::string& name, Transform& manager, float radius,
                   const std::shared_ptr<engine::Material>& material) {
    GameObject* handle = GameObject::Create(name, &manager);
    handle->SetLayer(MoveEditorRigs::kHandleLayer);
    handle->SetTag("Rig");
    // The sphere mesh spans 1 unit and the collider's radius is 0.5, so scaling by twice the
    // radius makes both match it: 0.035 gives scale 0.07, and 0.5 * 0.07 = 0.035.
    handle->transform()->SetLocalScale(Vector3::one * (2 * radius));
    handle->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        engine::Primitives::SharedMesh(engine::PrimitiveType::Sphere));
    handle->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
    handle->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    return handle;
}

// Bones are matched by the joint's enum name, so the skeleton's object names must equal those
// names. A missing bone is logged and gives null, and Build goes on with that null in the rig.
Transform* Bone(Transform& root, JointType joint) {
    GameObject* bone = Generic::FindChildObject(&root, EnumName(joint));
    if (!bone) engine::Log::Error("The editor's rigs find no bone " + std::string(EnumName(joint)));
    return bone ? bone->transform() : nullptr;
}

}  // namespace

void MoveEditorRigs::SetupLayers() {
    engine::LayerMask::SetLayerName(kHandleLayer, kHandleLayerName);
    // The row includes the handle layer itself, so handles do not push one another either.
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics::IgnoreLayerCollision(kHandleLayer, layer, true);
}

RigManager* MoveEditorRigs::Build(Transform& skeletonRoot) {
    SetupLayers();
    GameObject* managerObject = GameObject::Create("RigManager");
    managerObject->SetLayer(kHandleLayer);
    Transform& manager = *managerObject->transform();
    auto* rigs = managerObject->AddComponent<RigManager>();
    const auto targetMaterial = HandleMaterial(engine::Color(1.0f, 0.55f, 0.1f, 1));
    const auto hintMaterial = HandleMaterial(engine::Color(0.2f, 0.8f, 1.0f, 1));

    // Common to the rigs in simpleRigs: the handle the component sits on is its target. Being
    // generic, it returns the concrete rig type, so callers can go on to set that type's own
    // fields.
    const auto add = [&](auto* rig, JointType joint, D direction) {
        rig->boneBase = Bone(skeletonRoot, joint);
        rig->jointTypeBase = joint;
        rig->target = rig->transform();
        rig->jointChainDirection = direction;
        rigs->simpleRigs.emplace_back(rig);
        return rig;
    };
    const auto lookAt = [&](const char* name, JointType joint, D direction) {
        auto* rig = add(Handle(name, manager, kTargetRadius, targetMaterial)->AddComponent<SimpleLookAtRig>(),
                        joint, direction);
        // The inverse chain correction: at rest (the body facing +Z) the rig gives the bone no turn.
        rig->rotationOffset = Quaternion::Inverse(*LookAtChainCorrection(direction));
        return rig;
    };
    // The tip comes as a Transform besides its joint type because a foot's tip is a made point
    // with no joint of its own; the feet pass the knee as tip joint too.
    const auto limb = [&](const char* name, const char* hintName, JointType base, JointType mid,
                          Transform* tip, JointType tipJoint, D direction, Vector3 hintOffset, bool hand) {
        auto* rig =
            add(Handle(name, manager, kTargetRadius, targetMaterial)->AddComponent<SimpleThreePointIKRig>(),
                base, direction);
        GameObject* hint = Handle(hintName, manager, kHintRadius, hintMaterial);
        // The link runs both ways: the hint knows its rig, and the rig holds the hint's transform.
        hint->AddComponent<RigHint>()->simpleRig = rig;
        rig->hint = hint->transform();
        rig->boneMid = Bone(skeletonRoot, mid);
        rig->boneTip = tip;
        rig->jointTypeMid = mid;
        rig->jointTypeTip = tipJoint;
        rig->targetHintOffset = hintOffset;
        rig->targetCanRotate = hand;
        rig->isHand = hand;
        // Kept last, when the bones, joint types, hint and flags are all in place.
        rig->Initialize();
        return rig;
    };
    const auto footPoint = [&](JointType knee) -> Transform* {
        Transform* bone = Bone(skeletonRoot, knee);
        if (!bone) return nullptr;
        GameObject* point = GameObject::Create("footPoint", bone);
        // As a child of the knee bone the point turns with the lower leg; local -Y is the chain
        // direction the leg rigs are given.
        point->transform()->SetLocalPosition(Vector3(0, -kFootLength, 0));
        return point->transform();
    };

    auto* hip = add(Handle("HipTarget", manager, kTargetRadius, targetMaterial)
                        ->AddComponent<SimplePositionAndRotationRig>(),
                    J::HIP, D::Y);
    hip->targetCanRotate = true;
    auto* spine1 = lookAt("Spine1Target", J::SPINE1, D::Y);
    auto* spine2 = lookAt("Spine2Target", J::SPINE2, D::Y);
    auto* neck = lookAt("NeckTarget", J::NECK, D::Y);
    auto* scapulaRight = lookAt("ScapulaRightTarget", J::SCAPULA_RIGHT, D::X);
    auto* scapulaLeft = lookAt("ScapulaLeftTarget", J::SCAPULA_LEFT, D::negativeX);
    // Arm hints behind the elbow and leg hints in front of the knee: the rest pose then needs no twist, and
    // the elbows and knees bend the way their joint limits allow.
    auto* wristRight =
        limb("WristRightTarget", "ElbowRightHint", J::SHOULDER_RIGHT, J::ELBOW_RIGHT,
             Bone(skeletonRoot, J::WRIST_RIGHT), J::WRIST_RIGHT, D::X, Vector3(0, 0, -0.5f), true);
    auto* wristLeft =
        limb("WristLeftTarget", "ElbowLeftHint", J::SHOULDER_LEFT, J::ELBOW_LEFT,
             Bone(skeletonRoot, J::WRIST_LEFT), J::WRIST_LEFT, D::negativeX, Vector3(0, 0, -0.5f), true);
    auto* footRight = limb("FootRightTarget", "KneeRightHint", J::HIP_JOINT_RIGHT, J::KNEE_RIGHT,
                           footPoint(J::KNEE_RIGHT), J::KNEE_RIGHT, D::negativeY, Vector3(0, 0, 0.5f), false);
    auto* footLeft = limb("FootLeftTarget", "KneeLeftHint", J::HIP_JOINT_LEFT, J::KNEE_LEFT,
                          footPoint(J::KNEE_LEFT), J::KNEE_LEFT, D::negativeY, Vector3(0, 0, 0.5f), false);

    GameObject* twoHand = Handle("TwoHandTarget", manager, kTargetRadius, targetMaterial);
    auto* grip = twoHand->AddComponent<TwoHandPositionRig>();
    // These are the wrist rigs' handles, not skeleton bones, so the arms still follow through
    // their own rigs.
    grip->boneBase = wristRight->transform();
    grip->boneBase2 = wristLeft->transform();
    grip->target = twoHand->transform();
    grip->SetActive(false);
    rigs->twoHandedRig = grip;

    // Whatever hangs below a turned bone leaves its handles behind: put them back.
    const std::vector<SimpleRig*> arms{scapulaRight, wristRight, scapulaLeft, wristLeft};
    scapulaRight->targetChildRigs.emplace_back(wristRight);
    scapulaLeft->targetChildRigs.emplace_back(wristLeft);
    for (SimpleRig* rig : arms) spine2->targetChildRigs.emplace_back(rig);
    spine2->targetChildRigs.emplace_back(neck);
    spine1->targetChildRigs.emplace_back(spine2);
    // The lists are copied, not shared, so each must be complete before the next takes it over:
    // spine2 has 5 entries (two scapulas, two wrists, neck), spine1 gets those and spine2, 6, and
    // the hip those, spine1 and both feet, 9.
    for (const auto& rig : spine2->targetChildRigs) spine1->targetChildRigs.push_back(rig);
    for (const auto& rig : spine1->targetChildRigs) hip->targetChildRigs.push_back(rig);
    hip->targetChildRigs.emplace_back(spine1);
    hip->targetChildRigs.emplace_back(footRight);
    hip->targetChildRigs.emplace_back(footLeft);

    // Runs on the finished rigs and child lists, and before the manager is switched off.
    rigs->RecalculateTargetPosition();
    managerObject->SetActive(false);
    return rigs;
}

}  // namespace bw
