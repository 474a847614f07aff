/*
 * Builds the hittable anatomy of a fighter's physical skeleton from one table of organs, vessels,
 * muscles and bones. AuthorDamageableParts turns each row into a child object of its bone with a
 * collider and a WeaponDamageablePart, adds right-side copies, links organs to the bones guarding
 * them, and fills the fighter's equipment list. The parts leave that step with id -1.
 * NumberDamageableParts must therefore run after it, to hand out ids, index the parts in the
 * multiplayer relay and stop them colliding with their own body. AddBodyPart and ClearBodyParts
 * handle the separate per-bone components and leave the parts alone.
 */
#include "content/combat/fighter_combat_parts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/combat/equipment_templates.h"
#include "content/combat/fighter_wound_paint.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/ignore_collision.h"
#include "src/combat/particle_spawner.h"
#include "src/combat/weapon_damageable_body_part.h"
#include "src/combat/weapon_damageable_part.h"
#include "src/combat/weapon_damageable_part_multiplayer_handler.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/player_health.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Vector3;
using J = JointType;

// The capsule's letter is the local axis it runs along: arm bones extend along X, legs and the
// trunk along Y.
enum class Shape { Sphere, Box, CapsuleX, CapsuleY };
// MakePart derives the flags, the organ type, the collider mode and the blood effect from this.
// LethalVessel differs from Vessel only in also setting lethal.
enum class Kind { LethalOrgan, LethalVessel, Vessel, Muscle, Bone };

/// One damageable part, in its bone's rest frame (metres; the fighter faces +Z, its left is -X). Parts of
/// the left side are mirrored to the right.
struct PartSpec {
    // For a mirrored row this is the left joint, or a midline joint that Mirror returns unchanged.
    J bone;
    // Must be unique in the table, because AuthorDamageableParts finds a part's row again by name.
    // A mirrored row needs "_Left" in its name, or both sides would be called the same.
    const char* name;
    Kind kind;
    Shape shape;
    // The right-side copy uses the same values with x negated.
    Vector3 center;
    /// Sphere: (radius); box: size; capsule: (radius, full length).
    Vector3 size;
    // Copied to the part for every kind; rows that are not lethal leave it Unknown.
    DeathReason reason = DeathReason::Unknown;
    /// The bone (a part of Kind::Bone on the same bone) that must break first.
    const char* protectingBone = nullptr;
    /// A muscle serving only the joint to this child bone (when its bone drives several).
    std::optional<J> servesJoint = std::nullopt;
    /// Blood lost per second once a vessel is cut.
    double bleedPerSecond = 0.0666;
    /// Also made for the right side.
    bool mirrored = false;
};

// Built on the first call and shared afterwards, so pointers to its rows stay valid. Guarding is a
// link by name, not a matter of enclosure: the skull (radius 0.09) does surround the brain (radius
// 0.065, centre 0.01 higher), but the ribs are only a plate in front, from z 0.0725 to 0.0975.
const std::vector<PartSpec>& Parts() {
    using R = DeathReason;
    // Rows are filled by position, so one that sets bleedPerSecond or mirrored must also spell out
    // the fields before it; this is the filler for servesJoint.
    constexpr auto none = std::nullopt;
    // clang-format off
    static const std::vector<PartSpec> parts = {
        // Head and neck: the skull guards the brain, the neck bone the cervical spine.
        {J::NECK,   "Skull",         Kind::Bone,         Shape::Sphere,   {0.0f, 0.17f, 0.01f},    {0.09f, 0, 0}},
        {J::NECK,   "Brain",         Kind::LethalOrgan,  Shape::Sphere,   {0.0f, 0.18f, 0.01f},    {0.065f, 0, 0},        R::Brain, "Skull"},
        {J::NECK,   "NeckBone",      Kind::Bone,         Shape::Box,      {0.0f, 0.03f, -0.015f},  {0.035f, 0.1f, 0.035f}},
        {J::NECK,   "CervicalSpine", Kind::LethalOrgan,  Shape::CapsuleY, {0.0f, 0.03f, -0.015f},  {0.01f, 0.08f, 0},     R::Spine, "NeckBone"},
        {J::NECK,   "Carotid_Left",  Kind::Vessel,       Shape::CapsuleY, {-0.025f, 0.035f, 0.02f}, {0.012f, 0.09f, 0},   R::Unknown, nullptr, none, 0.12, true},
        // Chest: the ribs guard heart, lungs and aorta.
        {J::SPINE2, "Ribs",          Kind::Bone,         Shape::Box,      {0.0f, 0.13f, 0.085f},   {0.26f, 0.2f, 0.025f}},
        {J::SPINE2, "Heart",         Kind::LethalOrgan,  Shape::Sphere,   {-0.03f, 0.12f, 0.035f}, {0.045f, 0, 0},        R::Heart, "Ribs"},
        {J::SPINE2, "Lung_Left",     Kind::LethalOrgan,  Shape::Sphere,   {-0.085f, 0.15f, 0.02f}, {0.055f, 0, 0},        R::Lung, "Ribs", none, 0.0666, true},
        {J::SPINE2, "Aorta",         Kind::LethalVessel, Shape::CapsuleY, {0.01f, 0.17f, 0.0f},    {0.018f, 0.12f, 0},    R::Aorta, "Ribs"},
        {J::SPINE2, "Trapezius",     Kind::Muscle,       Shape::Box,      {0.0f, 0.22f, -0.06f},   {0.2f, 0.05f, 0.05f},  R::Unknown, nullptr, J::NECK},
        // Belly and lower back: liver and kidneys lie open, the vertebrae guard the spinal cord.
        {J::SPINE1, "Vertebrae",     Kind::Bone,         Shape::Box,      {0.0f, 0.08f, -0.065f},  {0.05f, 0.2f, 0.05f}},
        {J::SPINE1, "SpinalCord",    Kind::LethalOrgan,  Shape::CapsuleY, {0.0f, 0.08f, -0.065f},  {0.012f, 0.18f, 0},    R::Spine, "Vertebrae"},
        {J::SPINE1, "Liver",         Kind::LethalOrgan,  Shape::Sphere,   {0.055f, 0.1f, 0.03f},   {0.045f, 0, 0},        R::Liver},
        {J::SPINE1, "Kidney_Left",   Kind::LethalOrgan,  Shape::Sphere,   {-0.05f, 0.06f, -0.04f}, {0.03f, 0, 0},         R::Kidney, nullptr, none, 0.0666, true},
        {J::SPINE1, "Abdominals",    Kind::Muscle,       Shape::Box,      {0.0f, 0.07f, 0.07f},    {0.14f, 0.12f, 0.03f}},
        // Hips.
        {J::HIP,    "Pelvis",        Kind::Bone,         Shape::Box,      {0.0f, -0.03f, 0.0f},    {0.24f, 0.1f, 0.12f}},
        {J::HIP,    "Glute_Left",    Kind::Muscle,       Shape::Sphere,   {-0.07f, -0.05f, -0.07f}, {0.05f, 0, 0},        R::Unknown, nullptr, J::HIP_JOINT_LEFT, 0.0666, true},
        // Arms.
        {J::SCAPULA_LEFT,  "Deltoid_Left",        Kind::Muscle, Shape::Sphere,   {-0.07f, 0.015f, 0.0f},     {0.04f, 0, 0},     R::Unknown, nullptr, none, 0.0666, true},
        {J::SHOULDER_LEFT, "Humerus_Left",        Kind::Bone,   Shape::CapsuleX, {-0.14f, 0.0f, 0.0f},       {0.018f, 0.26f, 0}, R::Unknown, nullptr, none, 0.0666, true},
        {J::SHOULDER_LEFT, "Bicep_Left",          Kind::Muscle, Shape::CapsuleX, {-0.14f, 0.0f, 0.028f},     {0.022f, 0.16f, 0}, R::Unknown, nullptr, none, 0.0666, true},
        {J::SHOULDER_LEFT, "BrachialArtery_Left", Kind::Vessel, Shape::CapsuleX, {-0.14f, -0.015f, -0.025f}, {0.01f, 0.2f, 0},   R::Unknown, nullptr, none, 0.08, true},
        {J::ELBOW_LEFT,    "Ulna_Left",           Kind::Bone,   Shape::CapsuleX, {-0.13f, 0.0f, 0.0f},       {0.015f, 0.24f, 0}, R::Unknown, nullptr, none, 0.0666, true},
        {J::ELBOW_LEFT,    "Forearm_Left",        Kind::Muscle, Shape::CapsuleX, {-0.13f, 0.0f, 0.022f},     {0.018f, 0.16f, 0}, R::Unknown, nullptr, none, 0.0666, true},
        {J::ELBOW_LEFT,    "RadialArtery_Left",   Kind::Vessel, Shape::CapsuleX, {-0.17f, -0.015f, 0.0f},    {0.009f, 0.14f, 0}, R::Unknown, nullptr, none, 0.04, true},
        // Legs.
        {J::HIP_JOINT_LEFT, "Femur_Left",         Kind::Bone,   Shape::CapsuleY, {0.0f, -0.22f, 0.0f},       {0.022f, 0.4f, 0},  R::Unknown, nullptr, none, 0.0666, true},
        {J::HIP_JOINT_LEFT, "Quadriceps_Left",    Kind::Muscle, Shape::CapsuleY, {0.0f, -0.2f, 0.04f},       {0.033f, 0.28f, 0}, R::Unknown, nullptr, none, 0.0666, true},
        {J::HIP_JOINT_LEFT, "FemoralArtery_Left", Kind::Vessel, Shape::CapsuleY, {0.025f, -0.15f, 0.0f},     {0.011f, 0.25f, 0}, R::Unknown, nullptr, none, 0.12, true},
        {J::KNEE_LEFT,      "Tibia_Left",         Kind::Bone,   Shape::CapsuleY, {0.0f, -0.22f, 0.01f},      {0.018f, 0.38f, 0}, R::Unknown, nullptr, none, 0.0666, true},
        {J::KNEE_LEFT,      "TibialArtery_Left",  Kind::Vessel, Shape::CapsuleY, {0.0f, -0.2f, -0.025f},     {0.009f, 0.2f, 0},  R::Unknown, nullptr, none, 0.04, true},
    };
    // clang-format on
    return parts;
}

/// The right-side twin of a left-side joint.
J Mirror(J joint) {
    // Only left joints change. A midline joint comes back as it is, so the right lung stays on
    // SPINE2 and differs from the left one only by its x, 0.085 instead of -0.085.
    switch (joint) {
        case J::SCAPULA_LEFT:
            return J::SCAPULA_RIGHT;
        case J::SHOULDER_LEFT:
            return J::SHOULDER_RIGHT;
        case J::ELBOW_LEFT:
            return J::ELBOW_RIGHT;
        case J::WRIST_LEFT:
            return J::WRIST_RIGHT;
        case J::HIP_JOINT_LEFT:
            return J::HIP_JOINT_RIGHT;
        case J::KNEE_LEFT:
            return J::KNEE_RIGHT;
        default:
            return joint;
    }
}

// Names without "_Left" pass through unchanged, which lets callers use it on any part: "Lung_Left"
// gives "Lung_Right", while "Ribs" stays "Ribs".
std::string MirrorName(const std::string& name) {
    const size_t at = name.rfind("_Left");
    return at == std::string::npos ? name : name.substr(0, at) + "_Right";
}

// Relies on the rig's objects being named exactly like the JointType values. Callers must handle a
// null result for a bone that is not found.
GameObject* BoneOf(GameObject& physicalRoot, J joint) {
    return Generic::FindChildObject(physicalRoot.transform(), EnumName(joint));
}

// Reads size according to the shape: a sphere uses x alone, a capsule x as radius and y as full
// length, a box all three.
engine::Collider* AddCollider(GameObject& g, Shape shape, Vector3 size, bool trigger) {
    engine::Collider* c = nullptr;
    switch (shape) {
        case Shape::Sphere: {
            auto* s = g.AddComponent<engine::SphereCollider>();
            s->SetRadius(size.x);
            c = s;
            break;
        }
        case Shape::Box: {
            auto* b = g.AddComponent<engine::BoxCollider>();
            b->SetSize(size);
            c = b;
            break;
        }
        case Shape::CapsuleX:
        case Shape::CapsuleY: {
            auto* k = g.AddComponent<engine::CapsuleCollider>();
            k->SetRadius(size.x);
            k->SetHeight(size.y);
            // Direction 0 is the X axis and 1 the Y axis.
            k->SetDirection(shape == Shape::CapsuleX ? 0 : 1);
            c = k;
            break;
        }
    }
    // The switch covers all four shapes, so c is set here; a new Shape needs its own case or this
    // dereferences null.
    c->SetIsTrigger(trigger);
    return c;
}

/// A short spurt of blood drops, shown when the part is destroyed.
GameObject* AddBloodFlow(GameObject& part) {
    GameObject* flow = GameObject::Create("BloodFlow", part.transform());
    auto* ps = flow->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 1.0f;
    // Looping means the flow goes on until something stops it, not just for the one-second
    // duration.
    ps->main.loop = true;
    ps->main.startLifetime = engine::MinMaxCurve(0.4f, 0.7f);
    ps->main.startSpeed = engine::MinMaxCurve(0.8f, 1.6f);
    ps->main.startSize = engine::MinMaxCurve(0.012f, 0.025f);
    ps->main.startColor = engine::Color(0.45f, 0.0f, 0.0f, 1.0f);
    ps->main.gravityModifier = 1.0f;
    // Well above what the flow needs: 60 drops a second living at most 0.7 s make about 42 at
    // once.
    ps->main.maxParticles = 120;
    ps->main.playOnAwake = false;
    // Drops already in the air keep their own path instead of moving along with the limb.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 60.0f;
    ps->shape.angle = 15.0f;
    ps->shape.radius = 0.005f;
    // Drops that land leave blood marks.
    ps->collision.enabled = true;
    // A drop loses its whole lifetime at its first hit, so it vanishes where it lands.
    ps->collision.lifetimeLoss = 1.0f;
    flow->AddComponent<ParticleSpawner>();
    return flow;
}

// Makes one side of a row; right selects the mirrored bone, name, position and served joint.
// Returns null if the rig lacks the bone, and the caller then skips the part.
WeaponDamageablePart* MakePart(GameObject& physicalRoot, const PartSpec& spec, bool right) {
    const J boneJoint = right ? Mirror(spec.bone) : spec.bone;
    GameObject* bone = BoneOf(physicalRoot, boneJoint);
    if (!bone) return nullptr;
    const std::string name = right ? MirrorName(spec.name) : std::string(spec.name);
    GameObject* g = GameObject::Create(name, bone->transform());
    Vector3 center = spec.center;
    // Flipping the centre is enough, since all the shapes are symmetric about it. The left humerus
    // spans x -0.27 to -0.01, the right one 0.01 to 0.27.
    if (right) center.x = -center.x;
    g->transform()->SetLocalPosition(center);
    // Bones get solid colliders; organs, vessels and muscles get triggers.
    AddCollider(*g, spec.shape, spec.size, spec.kind != Kind::Bone);

    auto* part = g->AddComponent<WeaponDamageablePart>();
    // Any negative id means not numbered yet; NumberDamageableParts replaces it.
    part->id = -1;
    part->bleedPerSecond = spec.bleedPerSecond;
    part->deathReason = spec.reason;
    switch (spec.kind) {
        case Kind::LethalOrgan:
            part->lethal = true;
            part->organType = OrganType::Organ;
            break;
        case Kind::LethalVessel:
            part->lethal = true;
            part->bloodVessel = true;
            part->organType = OrganType::BloodVessel;
            break;
        case Kind::Vessel:
            part->bloodVessel = true;
            part->organType = OrganType::BloodVessel;
            break;
        case Kind::Muscle:
            part->organType = OrganType::Muscle;
            break;
        case Kind::Bone:
            part->organType = OrganType::Bone;
            break;
    }
    // Organs and vessels bleed visibly; muscles and bones get no particle object.
    if (spec.kind != Kind::Muscle && spec.kind != Kind::Bone) part->bloodFlowParticles = AddBloodFlow(*g);
    // Ties the muscle to one child joint, as with the glute on HIP, which serves only the hip
    // joint of its own side. Without a served joint, or if its object is not found, the link is
    // left untouched.
    if (spec.servesJoint)
        if (GameObject* child = BoneOf(physicalRoot, right ? Mirror(*spec.servesJoint) : *spec.servesJoint))
            part->jointStrengthLinkedGameObject = child;
    return part;
}

/// The flesh colliders on a bone's own "Mesh..." children.
void FleshOf(GameObject* bone, std::vector<engine::Ref<engine::Collider>>& out) {
    if (!bone) return;
    for (engine::Transform* t : bone->transform()->children()) {
        GameObject* g = t->gameObject();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. It keeps the damageable parts, which are children of the same bones, out of the
        // flesh lists.
        const bool flesh = g->name().rfind("Mesh", 0) == 0;
        const bool hand = g->name().rfind("Hand_", 0) == 0;
        if (flesh)
            for (engine::Collider* c : g->GetComponents<engine::Collider>()) out.emplace_back(c);
        // A hand's colliders sit one level deeper, on its "MeshHand" child.
        if (hand)
            if (engine::Transform* mesh = t->Find("MeshHand"))
                for (engine::Collider* c : mesh->gameObject()->GetComponents<engine::Collider>())
                    out.emplace_back(c);
    }
}

/// The torso is the local group, the arms the outside group: chest armour joins the torso, bicep armour
/// the arms, and the two never touch.
void AddCollisionGroups(GameObject& physicalRoot) {
    auto* groups = physicalRoot.AddComponent<IgnoreCollision>();
    // The legs belong to neither group.
    for (J j : {J::HIP, J::SPINE1, J::SPINE2, J::NECK})
        FleshOf(BoneOf(physicalRoot, j), groups->localColliders);
    for (J j : {J::SCAPULA_LEFT, J::SHOULDER_LEFT, J::ELBOW_LEFT, J::WRIST_LEFT, J::SCAPULA_RIGHT,
                J::SHOULDER_RIGHT, J::ELBOW_RIGHT, J::WRIST_RIGHT})
        FleshOf(BoneOf(physicalRoot, j), groups->ignoreColliders);
}

}  // namespace

// Creates new objects on each call, so run it once per rig. The rig's bones and flesh meshes must
// exist beforehand, as everything here is looked up by name.
void FighterCombatParts::AuthorDamageableParts(GameObject& physicalRoot) {
    // Holds only the parts actually made, so the linking pass below never meets a null.
    std::vector<WeaponDamageablePart*> made;
    for (const PartSpec& spec : Parts()) {
        if (WeaponDamageablePart* p = MakePart(physicalRoot, spec, false)) made.push_back(p);
        if (spec.mirrored)
            if (WeaponDamageablePart* p = MakePart(physicalRoot, spec, true)) made.push_back(p);
    }
    // Protecting bones are found by name on the same bone object as the part.
    for (WeaponDamageablePart* part : made) {
        const PartSpec* spec = nullptr;
        // Comparing with the mirrored name as well leads a right-side part back to its left-side
        // row.
        for (const PartSpec& s : Parts())
            if (part->name() == s.name || part->name() == MirrorName(s.name)) spec = &s;
        if (!spec || !spec->protectingBone) continue;
        // A right-side part looks for the right-side guard. For "Lung_Right" the guard is "Ribs",
        // which mirroring leaves unchanged, so both lungs share it.
        const std::string boneName =
            part->name() == spec->name ? spec->protectingBone : MirrorName(spec->protectingBone);
        // Runs after all parts are made, so a guard may stand anywhere in the table. If it was not
        // made, protectingBone is not set.
        if (engine::Transform* bone = part->transform()->parent()->Find(boneName))
            part->protectingBone = bone->gameObject()->GetComponent<WeaponDamageablePart>();
    }
    AddCollisionGroups(physicalRoot);
    FighterWoundPaint::Author(physicalRoot);

    // The physical skeleton is expected to hang directly under the fighter root that carries
    // PlayerHealth. Without a parent or that component, the equipment list is simply not filled.
    engine::Transform* rootTransform = physicalRoot.transform()->parent();
    if (!rootTransform) return;
    GameObject* root = rootTransform->gameObject();
    if (PlayerHealth* health = root->GetComponent<PlayerHealth>()) {
        const auto names = EquipmentTemplates::TemplateNames();
        health->equipmentList.assign(names.begin(), names.end());
    }
}

void FighterCombatParts::AddBodyPart(GameObject& bone) {
    // Calling it again on the same bone adds nothing.
    if (!bone.GetComponent<WeaponDamageableBodyPart>()) bone.AddComponent<WeaponDamageableBodyPart>();
}

// Removes WeaponDamageableBodyPart and BladePaintable components from the whole fighter; the game
// objects themselves remain.
void FighterCombatParts::ClearBodyParts(GameObject& fighterRoot) {
    for (auto* p : fighterRoot.GetComponentsInChildren<WeaponDamageableBodyPart>(true))
        engine::DestroyImmediate(p);
    for (auto* p : fighterRoot.GetComponentsInChildren<BladePaintable>(true)) engine::DestroyImmediate(p);
}

// Existing ids are kept and new parts are numbered after the highest one. With ids 0, 4, -1 and
// -1, next starts at 5, the new parts get 5 and 6, and the relay table has 7 slots, of which 1 to
// 3 stay empty.
void FighterCombatParts::NumberDamageableParts(GameObject& fighterRoot) {
    const std::vector<WeaponDamageablePart*> parts =
        fighterRoot.GetComponentsInChildren<WeaponDamageablePart>(true);
    int next = 0;
    for (const WeaponDamageablePart* p : parts) next = std::max(next, p->id + 1);
    for (WeaponDamageablePart* p : parts)
        if (p->id < 0) p->id = next++;
    auto* relay = fighterRoot.GetComponent<WeaponDamageablePartMultiplayerHandler>();
    if (!relay) relay = fighterRoot.AddComponent<WeaponDamageablePartMultiplayerHandler>();
    // Sized only after numbering, when next is one past the highest id, so each id is a valid
    // index.
    relay->weaponDamageableParts.assign(size_t(next), {});
    for (WeaponDamageablePart* p : parts) {
        // If two parts share an id, the first one found keeps the slot.
        if (!relay->weaponDamageableParts[size_t(p->id)]) relay->weaponDamageableParts[size_t(p->id)] = p;
        p->weaponDamageablePartMultiplayerHandler = relay;
    }

    // A part never touches its own body: neither its bones (solid) nor its organs (triggers).
    PlayerHealth* health = fighterRoot.GetComponent<PlayerHealth>();
    // Without PlayerHealth or a physical player, the whole fighter counts as the body.
    GameObject* physical = health && health->physicalPlayer ? health->physicalPlayer.get() : &fighterRoot;
    const std::vector<engine::Collider*> body = physical->GetComponentsInChildren<engine::Collider>(true);
    std::vector<engine::Collider*> partColliders;
    for (WeaponDamageablePart* p : parts)
        for (engine::Collider* c : p->GetComponents<engine::Collider>()) partColliders.push_back(c);
    for (size_t i = 0; i < partColliders.size(); ++i) {
        engine::Collider* mine = partColliders[i];
        for (engine::Collider* other : body) {
            if (other == mine) continue;
            // Pairs of two parts are made once, from the earlier one.
            const auto at = std::find(partColliders.begin(), partColliders.end(), other);
            // The body list includes the part colliders too, so each such pair turns up twice.
            // With parts A and B at 0 and 1, A handles A-B, and B skips A because 0 is less than
            // 1.
            if (at != partColliders.end() && size_t(at - partColliders.begin()) < i) continue;
            engine::Physics::IgnoreCollision(mine, other, true);
            // Recorded on the health component as well, so the list of ignored pairs stays
            // available after this call.
            if (health) health->ignoreColliderPairs.push_back({mine, other});
        }
    }
}

}  // namespace bw
