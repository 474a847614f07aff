/*
 * Assembles the complete fighter: two skeletons of the same bones under one root, a physical one
 * with colliders, joints and hands, and an animated one that has only meshes and a PlayerAnimator.
 * One table of flesh pieces dresses both. The helpers add their solid colliders to one shared
 * list, from which Build makes the pairs the fighter must ignore within itself. Build wires
 * everything while the root is inactive, switches it on, and only then runs
 * GenerateActiveRigidbody over the prepared bones and joints. RegisterTemplates sets up physics
 * and layers before it offers Build as a template.
 */
#include "content/fighter/fighter_template.h"

#include <string>
#include <vector>

#include "content/fighter/fighter_skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/text_mesh.h"
#include "src/combat/sound_material.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/generate_active_rigidbody.h"
#include "src/fighter/hand.h"
#include "src/fighter/hidden_until_stance.h"
#include "src/fighter/navigation_layers.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/fighter/rotate_player.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using J = JointType;

// Chooses the mesh in MeshFor and the collider in AddFlesh, so a new shape needs a case in both.
enum class Shape { Capsule, Box, Sphere };
/// Along which bone axis a capsule lies.
enum class Along { X, Y };

/// One piece of flesh: a collider with a mesh to look at, on a child of its bone.
struct Flesh {
    // A bone may carry more than one piece: the neck bone holds neck and head, a knee bone holds
    // shin and foot.
    J bone;
    // Becomes the child object's name. Build looks up "MeshSpine2" by it, and the UV atlas finds
    // its cells by the same names.
    const char* name;
    Shape shape;
    // Applied as the piece's local position, so mesh and collider both stay centred on their own
    // object.
    Vector3 center;
    /// Capsule: (radius, full height, -); box: size; sphere: (radius, -, -).
    Vector3 size;
    // Read for capsules only.
    Along along = Along::Y;
};

// Metres, in the bone's rest frame (the fighter faces +Z, its left arm points to -X).
const std::vector<Flesh>& Pieces() {
    // The sizes follow the skeleton's offsets, so change them together. An upper arm capsule 0.3
    // long, centred at 0.14, runs from -0.01 to 0.29 and covers the 0.28 m bone with 1 cm over at
    // each end. A foot box centred 0.47 below the knee with half height 0.03 ends at 0.5, which is
    // the floor, since the knee rests 0.5 m up.
    static const std::vector<Flesh> pieces = {
        {J::HIP, "MeshHip", Shape::Capsule, {0.0f, -0.03f, 0.0f}, {0.11f, 0.36f, 0}, Along::X},
        {J::SPINE1, "MeshSpine1", Shape::Capsule, {0.0f, 0.08f, 0.0f}, {0.1f, 0.3f, 0}, Along::X},
        {J::SPINE2, "MeshSpine2", Shape::Capsule, {0.0f, 0.13f, 0.0f}, {0.12f, 0.38f, 0}, Along::X},
        {J::NECK, "MeshNeck", Shape::Capsule, {0.0f, 0.04f, 0.0f}, {0.045f, 0.12f, 0}, Along::Y},
        {J::NECK, "MeshHead", Shape::Sphere, {0.0f, 0.17f, 0.01f}, {0.105f, 0, 0}},
        {J::SCAPULA_LEFT, "MeshScapulaLeft", Shape::Sphere, {-0.07f, 0.0f, 0.0f}, {0.055f, 0, 0}},
        {J::SCAPULA_RIGHT, "MeshScapulaRight", Shape::Sphere, {0.07f, 0.0f, 0.0f}, {0.055f, 0, 0}},
        {J::SHOULDER_LEFT,
         "MeshUpperArmLeft",
         Shape::Capsule,
         {-0.14f, 0.0f, 0.0f},
         {0.05f, 0.3f, 0},
         Along::X},
        {J::SHOULDER_RIGHT,
         "MeshUpperArmRight",
         Shape::Capsule,
         {0.14f, 0.0f, 0.0f},
         {0.05f, 0.3f, 0},
         Along::X},
        {J::ELBOW_LEFT,
         "MeshForearmLeft",
         Shape::Capsule,
         {-0.13f, 0.0f, 0.0f},
         {0.042f, 0.28f, 0},
         Along::X},
        {J::ELBOW_RIGHT,
         "MeshForearmRight",
         Shape::Capsule,
         {0.13f, 0.0f, 0.0f},
         {0.042f, 0.28f, 0},
         Along::X},
        {J::HIP_JOINT_LEFT, "MeshThighLeft", Shape::Capsule, {0.0f, -0.22f, 0.0f}, {0.075f, 0.46f, 0}},
        {J::HIP_JOINT_RIGHT, "MeshThighRight", Shape::Capsule, {0.0f, -0.22f, 0.0f}, {0.075f, 0.46f, 0}},
        {J::KNEE_LEFT, "MeshShinLeft", Shape::Capsule, {0.0f, -0.22f, 0.0f}, {0.055f, 0.42f, 0}},
        {J::KNEE_RIGHT, "MeshShinRight", Shape::Capsule, {0.0f, -0.22f, 0.0f}, {0.055f, 0.42f, 0}},
        {J::KNEE_LEFT, "MeshFootLeft", Shape::Box, {0.0f, -0.47f, 0.05f}, {0.1f, 0.06f, 0.25f}},
        {J::KNEE_RIGHT, "MeshFootRight", Shape::Box, {0.0f, -0.47f, 0.05f}, {0.1f, 0.06f, 0.25f}},
    };
    return pieces;
}

/// The hand's box, its grip point and the pick-up trigger, in the wrist's frame (sign: -1 left, +1 right).
constexpr float kHandReach = 0.07f;
/// The grip frames are turned so their -Y runs along the wrist's Z: equipment placement moves an item
/// along the grip frame's Y by its start hold, and the hold points turn items back by the same amount.
const Vector3 kGripTurn{-90.0f, 0.0f, 0.0f};
const Vector3 kHandBox{0.1f, 0.045f, 0.085f};

/// The rolling-feet ball under each foot: its bottom is the sole's.
constexpr float kRollerRadius = 0.04f;

const std::shared_ptr<engine::Material>& BodyMaterial() {
    // Made on the first call and then shared by the flesh and hands of both bodies and of later
    // fighters, so changing this material itself changes them together.
    static const std::shared_ptr<engine::Material> m = [] {
        auto material = std::make_shared<engine::Material>("Standard");
        material->name = "FighterBody";
        material->SetColor({0.86f, 0.64f, 0.5f, 1.0f});
        return material;
    }();
    return m;
}

std::shared_ptr<engine::Mesh> MeshFor(const Flesh& f) {
    switch (f.shape) {
        case Shape::Capsule:
            // AddFlesh gives the collider the same radius and height, so what is seen matches what
            // is hit.
            return engine::Primitives::Capsule(f.size.x, f.size.y, 16, 6);
        case Shape::Box:
            return engine::Primitives::Box(f.size);
        case Shape::Sphere:
            return engine::Primitives::Sphere(f.size.x, 16, 10);
    }
    return nullptr;
}

GameObject* Bone(GameObject& skeleton, J joint) {
    // Both skeletons use the same bone names, so the object passed in decides which body is
    // searched. Callers use the result unchecked: the skeleton must already hold the joint.
    return Generic::FindChildObject(skeleton.transform(), EnumName(joint));
}

/// Puts the flesh on a skeleton; with colliders on the physical one. Returns the colliders made.
std::vector<engine::Collider*> AddFlesh(GameObject& skeleton, bool colliders) {
    std::vector<engine::Collider*> made;
    for (const Flesh& f : Pieces()) {
        GameObject* bone = Bone(skeleton, f.bone);
        GameObject* piece = GameObject::Create(f.name, bone->transform());
        piece->transform()->SetLocalPosition(f.center);
        // Capsule meshes and colliders run along their object's Y; a capsule along the bone's X is turned.
        if (f.shape == Shape::Capsule && f.along == Along::X)
            piece->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
        piece->AddComponent<engine::MeshFilter>()->SetSharedMesh(MeshFor(f));
        piece->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(BodyMaterial());
        // The animated body's pieces end here with a mesh and renderer, and the returned list
        // stays empty.
        if (!colliders) continue;
        // Flesh sounds as flesh whichever side of a contact reports it first.
        piece->AddComponent<SoundMaterial>()->soundMaterialType = SoundMaterialType::Player;
        switch (f.shape) {
            case Shape::Capsule: {
                auto* c = piece->AddComponent<engine::CapsuleCollider>();
                c->SetRadius(f.size.x);
                c->SetHeight(f.size.y);
                // Direction 1 is the object's Y axis. Pieces lying along X are already turned as
                // objects, so their colliders need no direction of their own.
                c->SetDirection(1);
                made.push_back(c);
                break;
            }
            case Shape::Box: {
                auto* c = piece->AddComponent<engine::BoxCollider>();
                c->SetSize(f.size);
                made.push_back(c);
                break;
            }
            case Shape::Sphere: {
                auto* c = piece->AddComponent<engine::SphereCollider>();
                c->SetRadius(f.size.x);
                made.push_back(c);
                break;
            }
        }
    }
    return made;
}

// Builds a hand under the wrist: a solid box on a child, the grip point, and a trigger sphere on
// the hand object itself. Only the box joins the collider list, so the trigger is left out of the
// ignored pairs.
Hand* AddHand(GameObject& physical, J wrist, bool left, std::vector<engine::Collider*>& colliders) {
    GameObject* bone = Bone(physical, wrist);
    // The arms point outwards along X, so this sign mirrors every offset: the left grip lies at
    // -0.07, the right at +0.07.
    const float side = left ? -1.0f : 1.0f;
    GameObject* handObject = GameObject::Create(left ? "Hand_Left" : "Hand_Right", bone->transform());
    GameObject* mesh = GameObject::Create("MeshHand", handObject->transform());
    // With a box 0.1 long the hand covers 0.01 to 0.11 m beyond the wrist, so the grip at 0.07
    // lies inside it.
    mesh->transform()->SetLocalPosition(Vector3(side * 0.06f, 0.0f, 0.0f));
    mesh->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Box(kHandBox));
    mesh->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(BodyMaterial());
    auto* box = mesh->AddComponent<engine::BoxCollider>();
    box->SetSize(kHandBox);
    mesh->AddComponent<SoundMaterial>()->soundMaterialType = SoundMaterialType::Player;
    colliders.push_back(box);

    GameObject* grip = GameObject::Create("GripPoint", handObject->transform());
    grip->transform()->SetLocalPosition(Vector3(side * kHandReach, 0.0f, 0.0f));
    grip->transform()->SetLocalEulerAngles(kGripTurn);
    GameObject* placeholder = GameObject::Create("HandPlaceholder", grip->transform());
    // Undoes the grip's turn, so the placeholder's axes line up with the hand's again.
    placeholder->transform()->SetLocalRotation(Quaternion::Inverse(Quaternion::Euler(kGripTurn)));

    auto* trigger = handObject->AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    // Centred on the grip point; the radius of 0.06 makes it reach a little beyond the box.
    trigger->SetCenter(Vector3(side * kHandReach, 0.0f, 0.0f));
    trigger->SetRadius(0.06f);

    auto* hand = handObject->AddComponent<Hand>();
    hand->handSide = left ? BodySide::Left : BodySide::Right;
    hand->equipmentPosition = left ? EquipmentPosition::HandLeft : EquipmentPosition::HandRight;
    hand->spawnPosition = grip->transform();
    hand->handColliders.emplace_back(box);
    hand->placeholder = placeholder;
    return hand;
}

/// A ball under a foot with the joint the rig connects to the knee, and its mover.
engine::ConfigurableJoint* AddRollerBall(GameObject& physical, GameObject& knee, bool left,
                                         std::vector<engine::Collider*>& colliders) {
    GameObject* ball =
        GameObject::Create(left ? "RollerBall_Left" : "RollerBall_Right", physical.transform());
    // The ball is a child of the body's root, not of the knee, so its place is worked out in world
    // space. With the root on the floor at height 0 the knee is at 0.5, the sole point at 0, and
    // the ball's centre at 0.04.
    const Vector3 sole = knee.transform()->TransformPoint(Vector3(0.0f, -0.5f, 0.04f));
    ball->transform()->SetPosition(Vector3(sole.x, sole.y + kRollerRadius, sole.z));
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    rb->SetMass(0.5f);
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(kRollerRadius);
    colliders.push_back(sphere);
    auto* joint = ball->AddComponent<engine::ConfigurableJoint>();
    // Locking the three linear axes holds the ball's centre in place against the body it gets
    // connected to; rotation is not restricted here, as the ball has to roll.
    joint->SetXMotion(engine::ConfigurableJointMotion::Locked);
    joint->SetYMotion(engine::ConfigurableJointMotion::Locked);
    joint->SetZMotion(engine::ConfigurableJointMotion::Locked);
    ball->AddComponent<BallMovement>();
    return joint;
}

/// What the rig leaves "as it was": the joints' shapes for the bones the rules do not shape, and the elbows'
/// secondary axes (the rules give the elbows axis Y; the secondary must not be parallel to it).
void AuthorJointShapes(GameObject& physical) {
    using M = engine::ConfigurableJointMotion;
    auto limit = [](float degrees) {
        engine::SoftJointLimit l;
        l.limit = degrees;
        return l;
    };
    // Puts a joint on the parent bone and connects it to the child's body. The shape callback runs
    // last, on a joint that already has its body and anchor.
    auto author = [&](J parent, J child, auto&& shape) {
        GameObject* p = Bone(physical, parent);
        GameObject* c = Bone(physical, child);
        auto* rb = c->GetComponent<engine::Rigidbody>();
        // A body that is already there keeps its own mass. Working outwards from the spine,
        // scapula and shoulder get theirs as children before they become parents of the next
        // joint.
        if (!rb) {
            rb = c->AddComponent<engine::Rigidbody>();
            rb->SetMass(20.0f);
        }
        auto* j = p->AddComponent<engine::ConfigurableJoint>();
        j->SetConnectedBody(rb);
        // The pivot is the child's origin seen from the parent: for the right elbow, 0.28 m along
        // the upper arm.
        j->SetAnchor(c->transform()->localPosition());
        shape(*j);
    };
    for (bool left : {true, false}) {
        const J spine = J::SPINE2;
        const J scapula = left ? J::SCAPULA_LEFT : J::SCAPULA_RIGHT;
        const J shoulder = left ? J::SHOULDER_LEFT : J::SHOULDER_RIGHT;
        const J elbow = left ? J::ELBOW_LEFT : J::ELBOW_RIGHT;
        author(spine, scapula, [&](engine::ConfigurableJoint& j) {
            j.SetAngularXMotion(M::Limited);
            j.SetAngularYMotion(M::Limited);
            j.SetAngularZMotion(M::Limited);
            // X takes separate low and high limits, while Y and Z take one number that holds both
            // ways.
            j.SetLowAngularXLimit(limit(-30));
            j.SetHighAngularXLimit(limit(30));
            j.SetAngularYLimit(limit(30));
            j.SetAngularZLimit(limit(30));
        });
        author(scapula, shoulder, [&](engine::ConfigurableJoint& j) {
            j.SetAngularXMotion(M::Limited);
            j.SetAngularYMotion(M::Limited);
            j.SetAngularZMotion(M::Limited);
            // The shoulder has far more room than the scapula: 90 degrees each way about X and 150
            // about the other axes, against 30.
            j.SetLowAngularXLimit(limit(-90));
            j.SetHighAngularXLimit(limit(90));
            j.SetAngularYLimit(limit(150));
            j.SetAngularZLimit(limit(150));
        });
        author(shoulder, elbow, [&](engine::ConfigurableJoint& j) {
            j.SetSecondaryAxis(Vector3(1, 0, 0));
            // Zero is the straight arm of the rest pose. The high limit and the angular motions
            // are left to the rig.
            j.SetLowAngularXLimit(limit(0));
        });
    }
    // Knees get the same stop at the straight leg; the joint sits on the hip joint bone and
    // connects to the knee.
    for (J knee : {J::KNEE_LEFT, J::KNEE_RIGHT})
        author(knee == J::KNEE_LEFT ? J::HIP_JOINT_LEFT : J::HIP_JOINT_RIGHT, knee,
               [&](engine::ConfigurableJoint& j) { j.SetLowAngularXLimit(limit(0)); });
}

}  // namespace

GameObject* FighterTemplate::Build() {
    GameObject* root = GameObject::Create("Player");
    // Keeps PlayerHealth and the other components from starting up while their references are
    // still empty; the root is switched on once the fields are filled.
    root->SetActive(false);
    auto* health = root->AddComponent<PlayerHealth>();
    root->AddComponent<HiddenUntilStance>();

    // Both skeletons stand at the same spot under the root, so in the rest pose each animated bone
    // coincides with its physical twin.
    GameObject* physical = FighterSkeleton::Build("PlayerModelPhysics", root->transform());
    GameObject* animated = FighterSkeleton::Build("PlayerModelAnimation", root->transform());
    auto* animator = animated->AddComponent<PlayerAnimator>();
    animator->physicalPlayer = physical;

    std::vector<engine::Collider*> colliders = AddFlesh(*physical, true);
    AddFlesh(*animated, false);
    Hand* left = AddHand(*physical, J::WRIST_LEFT, true, colliders);
    Hand* right = AddHand(*physical, J::WRIST_RIGHT, false, colliders);
    for (bool l : {true, false}) {
        GameObject* wrist = Bone(*animated, l ? J::WRIST_LEFT : J::WRIST_RIGHT);
        GameObject* grip =
            GameObject::Create(l ? "GripPosition_Left" : "GripPosition_Right", wrist->transform());
        // Same offset and turn as the physical hand's "GripPoint", so both grip frames agree
        // whenever the two wrists do.
        grip->transform()->SetLocalPosition(Vector3((l ? -1.0f : 1.0f) * kHandReach, 0.0f, 0.0f));
        grip->transform()->SetLocalEulerAngles(kGripTurn);
    }
    GameObject* hip = Bone(*physical, J::HIP);
    engine::ConfigurableJoint* rollerLeft =
        AddRollerBall(*physical, *Bone(*physical, J::KNEE_LEFT), true, colliders);
    engine::ConfigurableJoint* rollerRight =
        AddRollerBall(*physical, *Bone(*physical, J::KNEE_RIGHT), false, colliders);

    GameObject* sphere = GameObject::Create("HipSphere", physical->transform());
    // Starting exactly at the hip means the locked joint below has no distance to pull together on
    // the first step.
    sphere->transform()->SetPosition(hip->transform()->position());
    auto* sphereBody = sphere->AddComponent<engine::Rigidbody>();
    sphereBody->SetMass(kHipSphereMass);
    sphereBody->SetUseGravity(false);
    // Pitch and roll frozen make the ball the world's upright for the hip's drive; the yaw is frozen too, so
    // the drive's reaction cannot spin the light ball: only RotatePlayer turns it.
    sphereBody->SetConstraints(engine::FreezeRotation);
    sphere->AddComponent<RotatePlayer>();
    auto* keeper = sphere->AddComponent<engine::ConfigurableJoint>();
    keeper->SetXMotion(engine::ConfigurableJointMotion::Locked);
    keeper->SetYMotion(engine::ConfigurableJointMotion::Locked);
    keeper->SetZMotion(engine::ConfigurableJointMotion::Locked);

    // These markers hang from physical bones, so they follow the simulated body and not the
    // animation.
    GameObject* cameraPoint = GameObject::Create("CameraPoint", Bone(*physical, J::SPINE2)->transform());
    cameraPoint->transform()->SetLocalPosition(Vector3(0.0f, 0.2f, 0.0f));
    GameObject* cameraPosition = GameObject::Create("CameraPositionPoint", hip->transform());
    cameraPosition->transform()->SetLocalPosition(Vector3(0.0f, 0.5f, 0.0f));
    GameObject* label = GameObject::Create("PlayerName", hip->transform());
    // The hip is at 1.0 m, so the name floats at 1.95, about 13 cm above the top of the head at
    // 1.815.
    label->transform()->SetLocalPosition(Vector3(0.0f, 0.95f, 0.0f));
    auto* text = label->AddComponent<engine::TextMesh>();
    text->characterSize = 0.15f;
    text->faceCamera = false;

    // Has to come before the rig's Build, which works on the joints and bodies it finds here.
    AuthorJointShapes(*physical);
    // The service is optional: without one the fighter is built with no damageable parts. It runs
    // after the flesh and hands exist, so it can find them by name.
    if (IFighterBodyAuthoring* authoring = FighterServices::bodyAuthoring.get())
        authoring->AuthorDamageableParts(*physical);

    health->physicalPlayer = physical;
    health->playerAnimator = animator;
    health->leftHand = left;
    health->rightHand = right;
    health->cameraPoint = cameraPoint;
    health->cameraPositionPoint = cameraPosition;
    health->playerNameTextMesh = text;
    // Keeps other fighters' paths away; an AI switches it on and carries it along under its hips.
    GameObject* obstacle = GameObject::Create("NavigationObstacle", root->transform());
    // The obstacle sits on a layer of its own and is not in the collider list, so the ignored
    // pairs do not cover it.
    obstacle->SetLayer(NavigationLayers::kRaycastOnly);
    auto* obstacleShape = obstacle->AddComponent<engine::CapsuleCollider>();
    obstacleShape->SetRadius(kNavigationObstacleRadius);
    obstacleShape->SetHeight(1.8f);
    // Half the height, so the capsule stands on the floor and reaches up to 1.8 m.
    obstacleShape->SetCenter(Vector3(0.0f, 0.9f, 0.0f));
    obstacle->SetActive(false);
    health->navigationObstacle = obstacle;
    // Depends on the piece's name in the flesh table; renaming it there leaves nothing for this
    // lookup to find.
    health->playerTextureObject = Bone(*physical, J::SPINE2)->transform()->Find("MeshSpine2")->gameObject();
    // Starting k after i lists each pair once and never a collider with itself. 17 flesh pieces, 2
    // hands and 2 roller balls make 21 colliders, so 21 * 20 / 2 = 210 pairs.
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t k = i + 1; k < colliders.size(); ++k)
            health->ignoreColliderPairs.push_back({colliders[i], colliders[k]});

    root->SetActive(true);

    // The rig is a one-time builder. It gets the parts made above, and its bodies and joints stay
    // behind when it is removed.
    auto* rig = root->AddComponent<GenerateActiveRigidbody>();
    rig->hipSphere = sphere;
    rig->rollerBladeLeft = rollerLeft;
    rig->rollerBladeRight = rollerRight;
    rig->handLeft = left;
    rig->handRight = right;
    // Despite the field's name, this is the physical skeleton's tree.
    rig->animationMeshRoot = Generic::FindChildObject(physical->transform(), "ActualBoxer");
    rig->Build();
    // Removed at once rather than later, so the fighter handed back no longer carries the builder.
    engine::DestroyImmediate(rig);

    // Waits for the rig because AuthorJointShapes gives bodies to scapulas, shoulders, elbows and
    // knees, but not to the hip.
    keeper->SetConnectedBody(hip->GetComponent<engine::Rigidbody>());
    return root;
}

// These settings belong to the whole physics world, so they affect everything simulated beside the
// fighters too.
void FighterTemplate::SetUpWorld() {
    engine::Physics::SetDefaultSolverIterations(kSolverIterations);
    engine::Physics::SetJointWarmStarting(kJointWarmStarting);
}

// The solver settings and layers come first, so they are in place before the first fighter is
// built. Registering only stores the builder function.
void FighterTemplate::RegisterTemplates() {
    SetUpWorld();
    FighterSkeleton::RegisterTemplates();
    NavigationLayers::Setup();
    engine::Templates::Register(kTemplate, [] { return Build(); });
}

}  // namespace bw
