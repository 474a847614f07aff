/*
 * Builds the physical body in several passes over the object tree, since later passes need what
 * earlier ones made. Prepare settles the references, Clear optionally strips an old rig,
 * BuildBodies gives the bones their rigid bodies, and BuildJoints then connects each bone to its
 * direct child bones. The last steps adjust the bodies, number the parts and collect renderers.
 * Names decide nearly everything: which objects count as bones, which row of a table applies, and
 * which animated bone a physical one follows.
 */
#include "src/fighter/generate_active_rigidbody.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/configurable_joint_script.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/hand.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"

namespace bw {

namespace {

using engine::ConfigurableJoint;
using engine::ConfigurableJointMotion;
using engine::GameObject;
using engine::Vector3;

bool Has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

bool IsBone(const std::string& name) {
    // A name counts as a bone when it has no lowercase ASCII letter: "HIP_JOINT" and "SPINE1"
    // pass, "Armature" does not. Digits, underscores and even an empty name pass as well.
    return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string Lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

engine::SoftJointLimit Limit(float degrees) {
    engine::SoftJointLimit l;
    l.limit = degrees;
    return l;
}

engine::JointDrive Drive(float spring, float damper) {
    engine::JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = damper;
    d.maximumForce = GenerateActiveRigidbody::kNoForceBound;
    return d;
}

// Y and Z share one motion, so a hinge is written as Limited for x and Locked for the other two.
void SetAngular(ConfigurableJoint& j, ConfigurableJointMotion x, ConfigurableJointMotion yz) {
    j.SetAngularXMotion(x);
    j.SetAngularYMotion(yz);
    j.SetAngularZMotion(yz);
}

/// Angular motions, limits and axes of the joint to a child, by the table of the rig.
void ApplyJointShape(ConfigurableJoint& j, const std::string& parent, const std::string& child) {
    using M = ConfigurableJointMotion;
    // Only the first matching row runs, and a setter it does not call leaves the joint's present
    // value alone. A child that matches no row, such as a shoulder below the spine, keeps its
    // angular motions, limits and axes entirely.
    if (parent == "HIP" && Has(child, "HIP_JOINT") && !Has(child, "SPINE")) {
        SetAngular(j, M::Limited, M::Limited);
        j.SetLowAngularXLimit(Limit(-120));
        j.SetHighAngularXLimit(Limit(120));
        j.SetAngularYLimit(Limit(120));
        j.SetAngularZLimit(Limit(120));
        j.SetAxis(Vector3(1, 0, 0));
        j.SetSecondaryAxis(Vector3(0, 1, 0));
    } else if (parent == "HIP" && !Has(child, "SPINE") && !Has(child, "HIP_JOINT")) {
        // The remaining children of the hip get axes only; their motions and limits stay as they
        // were.
        j.SetAxis(Vector3(1, 0, 0));
        j.SetSecondaryAxis(Vector3(0, 1, 0));
    } else if (Has(child, "SPINE") || Has(child, "NECK")) {
        SetAngular(j, M::Limited, M::Limited);
        j.SetLowAngularXLimit(Limit(-20));
        j.SetHighAngularXLimit(Limit(45));
        j.SetAngularYLimit(Limit(45));
        j.SetAngularZLimit(Limit(45));
    } else if (Has(child, "WRIST")) {
        SetAngular(j, M::Limited, M::Limited);
        j.SetLowAngularXLimit(Limit(-180));
        j.SetHighAngularXLimit(Limit(180));
        j.SetAngularYLimit(Limit(120));
        j.SetAngularZLimit(Limit(120));
    } else if (Has(child, "KNEE")) {
        // A knee is a hinge about x. Only its upper limit is written, so the lower one stays as
        // the joint had it.
        SetAngular(j, M::Limited, M::Locked);
        j.SetHighAngularXLimit(Limit(160));
    } else if (Has(child, "ELBOW") && !Has(child, "RIGHT")) {
        // The two elbows bend in opposite directions about y: this one up to 160 degrees, the
        // right one from -160 to 0. An elbow with no side in its name also lands here.
        SetAngular(j, M::Limited, M::Locked);
        j.SetHighAngularXLimit(Limit(160));
        j.SetAxis(Vector3(0, 1, 0));
    } else if (Has(child, "ELBOW")) {
        SetAngular(j, M::Limited, M::Locked);
        j.SetLowAngularXLimit(Limit(-160));
        j.SetHighAngularXLimit(Limit(0));
        j.SetAxis(Vector3(0, 1, 0));
    }
}

}  // namespace

float GenerateActiveRigidbody::MassFor(const std::string& boneName, bool bodyExisted, float existingMass) {
    // These rows override the mass of an existing body too: a knee that had 30 ends up with 10.
    if (Has(boneName, "KNEE") || Has(boneName, "SHOULDER")) return 10.0f;
    if (Has(boneName, "ANKLE") || Has(boneName, "ELBOW")) return 5.0f;
    if (Has(boneName, "WRIST")) return 2.5f;
    return bodyExisted ? existingMass : 20.0f;
}

float GenerateActiveRigidbody::SpringFor(const std::string& childName) {
    if (Has(childName, "HIP_JOINT") || Has(childName, "KNEE")) return 4500.0f;
    // SPINE1 has to be tested before SPINE, because "SPINE1" contains both; in the other order it
    // would get 6000 instead of 7000.
    if (Has(childName, "SPINE1")) return 7000.0f;
    if (Has(childName, "SPINE")) return 6000.0f;
    if (Has(childName, "NECK")) return 1000.0f;
    if (Has(childName, "SHOULDER") || Has(childName, "ELBOW")) return 2000.0f;
    if (Has(childName, "WRIST")) return 1000.0f;
    return 4000.0f;
}

std::vector<float> GenerateActiveRigidbody::StrengthListFor(const std::string& childName) {
    // The list depends on the child's name alone, and the first match wins, so a name with both
    // HIP_JOINT and SPINE takes this row.
    if (Has(childName, "HIP_JOINT")) return {40.0f, 30.0f, 20.0f, 1.0f};
    if (Has(childName, "KNEE") || Has(childName, "SPINE")) return {20.0f, 10.0f, 5.0f, 1.0f};
    return {10.0f, 5.0f, 2.5f, 1.0f};
}

// An object is visited before its children, and mainObject itself is not passed to visit. The
// animated skeleton is skipped with everything below it, which keeps bodies and joints off the
// bones that are only to be followed. Directly under "ActualBoxer" only "Armature" is entered.
void GenerateActiveRigidbody::Walk(const std::function<void(GameObject&)>& visit, bool rememberAnimation) {
    std::function<void(GameObject&)> walk = [&](GameObject& object) {
        const bool actualBoxer = object.name() == "ActualBoxer";
        for (engine::Transform* t : object.transform()->children()) {
            GameObject& child = *t->gameObject();
            if (child.name() == "PlayerModelAnimation") {
                if (rememberAnimation) animationObject = &child;
                continue;
            }
            if (actualBoxer && child.name() != "Armature") continue;
            visit(child);
            walk(child);
        }
    };
    if (GameObject* root = mainObject.get()) walk(*root);
}

void GenerateActiveRigidbody::Prepare() {
    // The walks and the component searches start from mainObject, so each build or clear action
    // calls Prepare before anything else.
    mainObject = gameObject();
    playerHealth = GetComponent<PlayerHealth>();
    // Found up front so the hip's follower finds its bone whatever the order of the two skeletons.
    if (!animationObject)
        animationObject = Generic::FindChildObject(mainObject->transform(), "PlayerModelAnimation");
}

void GenerateActiveRigidbody::Clear() {
    Walk(
        [](GameObject& object) {
            if (!IsBone(object.name())) return;
            // Joints go before bodies on each bone. As the walk reaches parents first, a joint on
            // a parent is also gone before the body of the child it connects to.
            for (auto* j : object.GetComponents<ConfigurableJoint>()) engine::DestroyImmediate(j);
            for (auto* f : object.GetComponents<ConfigurableJointScript>()) engine::DestroyImmediate(f);
            for (auto* b : object.GetComponents<engine::Rigidbody>()) engine::DestroyImmediate(b);
        },
        true);
    // Only this fighter's strength components and body parts: the build also runs while other fighters
    // stand in the scene.
    for (JointStrength* s : mainObject->GetComponentsInChildren<JointStrength>(true))
        engine::DestroyImmediate(s);
    if (IFighterBodyAuthoring* authoring = FighterServices::bodyAuthoring.get())
        authoring->ClearBodyParts(*mainObject);
}

void GenerateActiveRigidbody::BuildBodies() {
    Walk(
        [this](GameObject& object) {
            if (IsBone(object.name())) BuildBody(object);
        },
        true);
}

void GenerateActiveRigidbody::BuildBody(GameObject& bone) {
    const std::string& name = bone.name();
    engine::Rigidbody* rb = bone.GetComponent<engine::Rigidbody>();
    // Recorded before a body is added, because MassFor treats the two cases differently: a "HIP"
    // with an existing mass of 35 keeps 35, while one without a body gets 20.
    const bool existed = rb != nullptr;
    if (!rb) {
        rb = bone.AddComponent<engine::Rigidbody>();
        rb->SetMass(20.0f);
    }
    if (name == "HIP") BuildBallJoint(bone);
    if (rollerBladeLeft && Has(name, "KNEE") && Has(name, "LEFT"))
        rollerBladeLeft->SetConnectedBody(rb);
    else if (rollerBladeRight && Has(name, "KNEE") && Has(name, "RIGHT"))
        rollerBladeRight->SetConnectedBody(rb);
    rb->SetMass(MassFor(name, existed, rb->mass()));
    // Both hands must be set; if one is missing, neither receives its wrist body. A wrist without
    // LEFT in its name goes to the right hand.
    if (Has(name, "WRIST") && handLeft && handRight)
        (Has(name, "LEFT") ? handLeft : handRight)->bodypartRigidbody = rb;
    if (IFighterBodyAuthoring* authoring = FighterServices::bodyAuthoring.get();
        authoring && !Has(name, "WRIST"))
        authoring->AddBodyPart(bone);
}

void GenerateActiveRigidbody::BuildBallJoint(GameObject& hip) {
    engine::GameObject* sphere = hipSphere.get();
    engine::Rigidbody* sphereBody = sphere ? sphere->GetComponent<engine::Rigidbody>() : nullptr;
    auto* j = hip.AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(sphereBody);
    j->SetAnchor(hip.transform()->localPosition());
    j->SetAutoConfigureConnectedAnchor(true);
    // With every motion free, the joint does not hold the hip in place; the angular drives do the
    // work. The limits below would matter only once a motion is switched to Limited.
    j->SetXMotion(ConfigurableJointMotion::Free);
    j->SetYMotion(ConfigurableJointMotion::Free);
    j->SetZMotion(ConfigurableJointMotion::Free);
    SetAngular(*j, ConfigurableJointMotion::Free, ConfigurableJointMotion::Free);
    j->SetAngularXDrive(Drive(kBallSpring, kBallDamper));
    j->SetAngularYZDrive(Drive(kBallSpring, kBallDamper));
    j->SetLowAngularXLimit(Limit(-90));
    j->SetHighAngularXLimit(Limit(90));
    j->SetAngularYLimit(Limit(90));
    j->SetAngularZLimit(Limit(90));
    if (PlayerHealth* health = playerHealth.get()) health->ballHolderjoint = j;

    auto* follower = hip.AddComponent<ConfigurableJointScript>();
    follower->hj = j;
    if (GameObject* animated = animationObject.get())
        if (GameObject* bone = Generic::FindChildObject(animated->transform(), "HIP"))
            follower->target = bone->transform();
    // Negating x, y and z but not w gives the inverse of a unit rotation, so the ball joint is
    // driven by the opposite of the animated hip's local rotation.
    follower->invertFirst = follower->invertSecond = follower->invertThird = true;
}

void GenerateActiveRigidbody::BuildJoints() {
    // This is a separate walk after all bodies are built, because BuildJoint connects to the
    // child's rigid body and the child is visited after its parent.
    Walk(
        [this](GameObject& object) {
            if (!IsBone(object.name()) || !object.activeInHierarchy()) return;
            try {
                BuildJointsOf(object);
            } catch (const std::exception& e) {
                // A failure is logged with the bone's name and ends that bone's joints only; the
                // walk goes on with the others.
                engine::Log::Info(object.name());
                engine::Log::Error(e.what());
            }
        },
        false);
}

void GenerateActiveRigidbody::BuildJointsOf(GameObject& parent) {
    const bool actualBoxer = parent.name() == "ActualBoxer";
    for (engine::Transform* t : parent.transform()->children()) {
        GameObject& child = *t->gameObject();
        if (child.name() == "PlayerModelAnimation") continue;
        if (actualBoxer && child.name() != "Armature") continue;
        // Only direct children are paired. A bone below a non-bone object therefore gets no joint
        // to the bone above that object.
        if (!IsBone(child.name()) || !child.activeInHierarchy()) continue;
        BuildJoint(parent, child);
    }
}

void GenerateActiveRigidbody::BuildJoint(GameObject& parent, GameObject& child) {
    const std::string& name = child.name();
    ConfigurableJoint* joint = nullptr;
    // A joint that already leads to a body on an object with the child's name is reused, with its
    // anchor and whatever ApplyJointShape does not set. Matching by name also keeps the hip's ball
    // joint from being taken for a child's joint, as long as the sphere has a different name.
    for (ConfigurableJoint* j : parent.GetComponents<ConfigurableJoint>())
        if (j->connectedBody() && j->connectedBody()->gameObject()->name() == name) {
            joint = j;
            break;
        }
    if (!joint) {
        joint = parent.AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(child.GetComponent<engine::Rigidbody>());
        joint->SetAutoConfigureConnectedAnchor(true);
        // The joint sits on the parent, and the child's local position is already in the parent's
        // frame, so the pivot falls on the child's origin.
        joint->SetAnchor(child.transform()->localPosition());
    }

    ConfigurableJointScript* follower = nullptr;
    // Physical and animated bones are matched by equal names. A follower found this way keeps its
    // own joint reference and component choices.
    for (ConfigurableJointScript* f : parent.GetComponents<ConfigurableJointScript>())
        if (f->target && f->target->gameObject()->name() == name) {
            follower = f;
            break;
        }
    if (!follower) {
        follower = parent.AddComponent<ConfigurableJointScript>();
        follower->hj = joint;
        if (GameObject* animated = animationObject.get())
            if (GameObject* bone = Generic::FindChildObject(animated->transform(), name))
                follower->target = bone->transform();
        // ApplyJointShape turns an elbow's main axis to y, so the bone's y component must feed the
        // joint's x, and its x the joint's y.
        if (Has(name, "ELBOW")) {
            follower->firstRotation = "y";
            follower->secondRotation = "x";
        }
    }

    // Locking all linear motion keeps the bones attached at the pivot, whatever an existing joint
    // allowed.
    joint->SetXMotion(ConfigurableJointMotion::Locked);
    joint->SetYMotion(ConfigurableJointMotion::Locked);
    joint->SetZMotion(ConfigurableJointMotion::Locked);
    ApplyJointShape(*joint, parent.name(), name);

    const float spring = SpringFor(name);
    // Damping scales with the spring: a knee gets 0.09 x 4500 = 405, a wrist 0.05 x 1000 = 50.
    const float damper = (Has(name, "WRIST") ? jointDampenerModifierWrists : jointDampenerModifier) * spring;
    joint->SetAngularXDrive(Drive(spring, damper));
    joint->SetAngularYZDrive(Drive(spring, damper));

    // The component goes on the parent, so a bone with several children carries several of them;
    // joint and jointName tell which child each belongs to.
    auto* strength = parent.AddComponent<JointStrength>();
    strength->joint = joint;
    strength->jointName = name;
    strength->strengthPercentsForDamageInstances = StrengthListFor(name);
}

void GenerateActiveRigidbody::UpdateRigidbodies() {
    // Searches the tree directly instead of using Walk, so bodies on objects that are not bones
    // get the same settings.
    for (engine::Rigidbody* rb : mainObject->GetComponentsInChildren<engine::Rigidbody>()) {
        rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    }
}

void GenerateActiveRigidbody::NumberParts() {
    if (IFighterBodyAuthoring* authoring = FighterServices::bodyAuthoring.get())
        authoring->NumberDamageableParts(*mainObject);
}

void GenerateActiveRigidbody::FillSharedMaterialRenderers() {
    PlayerHealth* health = playerHealth.get();
    if (!health) return;
    // Emptied before the root is checked, so without a mesh root the list ends up empty rather
    // than stale.
    health->shareMaterialRenderers.clear();
    GameObject* root = animationMeshRoot.get();
    if (!root) return;
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) {
        if (r->gameObject() == root) continue;
        const std::string name = Lower(r->gameObject()->name());
        const GameObject* parent = r->gameObject()->ParentObject();
        // Names are compared in lower case, so "Head_Mesh" and "BALL" both pass. The wrist test
        // below looks at the direct parent only.
        if (!Has(name, "mesh") && !Has(name, "ball")) continue;
        if (parent && Has(Lower(parent->name()), "wrist")) continue;
        health->shareMaterialRenderers.emplace_back(r);
    }
}

void GenerateActiveRigidbody::DOSHIT() {
    Prepare();
    // Clearing also removes joints already on the bones, so BuildJoint has none to reuse and
    // creates each one anew.
    Clear();
    BuildBodies();
    BuildJoints();
    UpdateRigidbodies();
    NumberParts();
    FillSharedMaterialRenderers();
}

void GenerateActiveRigidbody::Build() {
    Prepare();
    BuildBodies();
    BuildJoints();
    UpdateRigidbodies();
    NumberParts();
    FillSharedMaterialRenderers();
}

void GenerateActiveRigidbody::ClearActiveRagdoll() {
    Prepare();
    Clear();
}

void GenerateActiveRigidbody::UpdateRigidbodiesAction() {
    Prepare();
    UpdateRigidbodies();
}

bool GenerateActiveRigidbody::CreateFighterJoints() {
    Prepare();
    PlayerAnimator* animator = nullptr;
    bool inAnimation = false;
    bool ok = true;
    // Walk cannot serve here because it skips the animated skeleton, the very part this needs.
    // This walk skips "PlayerModelPhysics" instead and collects bones only while inside
    // "PlayerModelAnimation".
    std::function<void(GameObject&)> walk = [&](GameObject& object) {
        const bool actualBoxer = object.name() == "ActualBoxer";
        for (engine::Transform* t : object.transform()->children()) {
            // Once a name has failed, this check stops the loops of all the outer calls as well.
            if (!ok) return;
            GameObject& child = *t->gameObject();
            if (child.name() == "PlayerModelPhysics") continue;
            if (actualBoxer && child.name() != "Armature") continue;
            if (child.name() == "PlayerModelAnimation") {
                animationObject = &child;
                animator = child.GetComponent<PlayerAnimator>();
                // The old list is dropped before the new one is known to be complete; after a
                // failure it holds just the joints found up to the bad name.
                if (animator) animator->FighterJoints.clear();
                playerAnimator = animator;
                const bool was = inAnimation;
                inAnimation = true;
                walk(child);
                // Restored so that siblings after the animated skeleton are not collected as its
                // bones.
                inAnimation = was;
                continue;
            }
            if (inAnimation && animator && IsBone(child.name())) {
                std::optional<JointType> type = EnumFromName<JointType>(child.name(), true);
                if (!type) {
                    engine::Log::Error("Requested value '" + child.name() + "' was not found in JointType");
                    ok = false;
                    return;
                }
                FighterJoint joint;
                joint.joint = &child;
                joint.jointType = *type;
                animator->FighterJoints.push_back(std::move(joint));
            }
            walk(child);
        }
    };
    walk(*mainObject);
    return ok;
}

void GenerateActiveRigidbody::OnCloned(const engine::CloneMap& map) {
    hipSphere = map.Remap(hipSphere);
    rollerBladeLeft = map.Remap(rollerBladeLeft);
    rollerBladeRight = map.Remap(rollerBladeRight);
    handLeft = map.Remap(handLeft);
    handRight = map.Remap(handRight);
    animationMeshRoot = map.Remap(animationMeshRoot);
    mainObject = map.Remap(mainObject);
    animationObject = map.Remap(animationObject);
    playerAnimator = map.Remap(playerAnimator);
    playerHealth = map.Remap(playerHealth);
}

}  // namespace bw
