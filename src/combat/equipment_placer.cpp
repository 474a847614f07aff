/*
 * Turns a list of equipment records into item objects parented to mounts on a fighter.
 * FindBodyparts builds the mount list from the hands and from named bones: physical mounts for
 * simulated items, visual ones for copies on the animated body. SetEquipment removes the old
 * items, then makes up to one copy per kind of mount for each record, which PlaceHold and
 * PlaceArmour shift and turn to fit. Collision exceptions come last, since they need the copies to
 * exist. HandleChildren stands apart and sets collision detection over an object tree.
 */
#include "src/combat/equipment_placer.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/combat/armour.h"
#include "src/combat/combat_services.h"
#include "src/combat/equipment.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/combat/ignore_collision.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/core/validation_helpers.h"
#include "src/fighter/handle.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

using engine::Quaternion;
using engine::Vector3;

struct BoneMount {
    const char* bone;
    EquipmentPosition position;
    BodySide side;
};

// Rows 6 to 16 of the mount table; each gives a physical and then a visual mount.
constexpr BoneMount kBoneMounts[] = {
    {"HIP_JOINT_RIGHT", EquipmentPosition::ThighRight, BodySide::Right},
    {"HIP_JOINT_LEFT", EquipmentPosition::ThighLeft, BodySide::Left},
    {"KNEE_RIGHT", EquipmentPosition::LegRight, BodySide::Right},
    {"KNEE_LEFT", EquipmentPosition::LegLeft, BodySide::Left},
    {"SPINE2", EquipmentPosition::Chest, BodySide::Center},
    {"SPINE1", EquipmentPosition::Stomach, BodySide::Center},
    {"HIP", EquipmentPosition::Hip, BodySide::Center},
    {"ELBOW_RIGHT", EquipmentPosition::ArmRight, BodySide::Right},
    {"ELBOW_LEFT", EquipmentPosition::ArmLeft, BodySide::Left},
    {"SHOULDER_RIGHT", EquipmentPosition::BicepRight, BodySide::Right},
    {"SHOULDER_LEFT", EquipmentPosition::BicepLeft, BodySide::Left},
};

engine::Transform* AnimatedBody(PlayerHealth& player) {
    return player.playerAnimator ? player.playerAnimator->transform() : nullptr;
}

engine::Transform* PhysicalBody(PlayerHealth& player) {
    return player.physicalPlayer ? player.physicalPlayer->transform() : nullptr;
}

// Adds nothing when the body or the named bone is missing, and SetEquipment then makes no copy for
// that mount. The hand stays unset, which tells these mounts from the ones FindBodyparts makes for
// hands.
void AddMount(PlayerHealth& player, engine::Transform* body, const char* bone, bool physics,
              EquipmentPosition position, BodySide side) {
    if (!body) return;
    engine::GameObject* found = Generic::FindChildObject(body, bone);
    if (!found) return;
    EquipmentPositionOnPlayer mount;
    mount.physics = physics;
    mount.equipmentPosition = position;
    mount.spawnPosition = engine::Ref<engine::Transform>(found->transform());
    mount.bodySide = side;
    player.equipmentPositionsOnPlayer.push_back(mount);
}

/// The template whose name, after its last '/', is the type's name ("Equipment/Katana" for Katana).
const std::string* TemplateOf(const PlayerHealth& player, EquipmentType type) {
    const std::string wanted(EnumName(type));
    for (const std::string& name : player.equipmentList) {
        const size_t slash = name.rfind('/');
        // In "Equipment/Katana" the last slash is at index 9, so the leaf starts at 10. A name
        // without a slash is compared whole.
        const std::string_view leaf =
            slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
        if (leaf == wanted) return &name;
    }
    return nullptr;
}

// The first match wins, so the order in which FindBodyparts adds mounts decides between
// duplicates. The pointer refers into the player's mount list and must not be used after that list
// is cleared or grows.
const EquipmentPositionOnPlayer* MountOf(const PlayerHealth& player, EquipmentPosition position,
                                         bool physics) {
    for (const EquipmentPositionOnPlayer& m : player.equipmentPositionsOnPlayer)
        if (m.equipmentPosition == position && m.physics == physics) return &m;
    return nullptr;
}

/// Euler degrees of a rotation, each in 0..360.
Vector3 Euler360(const Quaternion& q) {
    return q.eulerAngles();
}

/// Lets every hand of the fighter that grips the item go before the item goes.
void ReleaseFromHands(PlayerHealth& player, engine::GameObject& item) {
    engine::GameObject* root = player.gameObject();
    for (Hand* hand : root->GetComponentsInChildren<Hand>(true)) {
        IGrabbable* held = hand->currentlyGrabbedItem.get();
        if (!held) continue;
        // An item counts as held when the gripped body is on the item's object or below it. A hand
        // that grips something else keeps its hold.
        engine::Rigidbody* body = held->GetRigidbody();
        if (body && body->transform()->IsChildOf(item.transform())) hand->SetJointToNoHold();
    }
}

/// Like the body's own colliders, a fighter's physical items never touch its body (its flesh, bones and
/// organs) or each other: a fighter does not cut itself, and its armour does not push its own limbs. The
/// hands' pick-up triggers still meet them, so a free hand can take hold of its fighter's item by touch.
void IgnoreOwnBody(PlayerHealth& player, const std::vector<engine::GameObject*>& copies) {
    if (copies.empty() || !player.physicalPlayer) return;
    // Copies mounted under the physical body are found by this search too, which is how two items
    // come to ignore each other. Pairs within one copy are skipped below, so an item's own parts
    // are not made to ignore one another.
    std::vector<engine::Collider*> body;
    for (engine::Collider* c : player.physicalPlayer->GetComponentsInChildren<engine::Collider>(true))
        if (!c->isTrigger() || c->GetComponent<IWeaponDamageable>()) body.push_back(c);
    for (engine::GameObject* copy : copies)
        for (engine::Collider* mine : copy->GetComponentsInChildren<engine::Collider>(true))
            for (engine::Collider* other : body)
                if (!other->transform()->IsChildOf(copy->transform()))
                    engine::Physics::IgnoreCollision(mine, other, true);
}

}  // namespace

// Both lists are rebuilt from nothing, so a repeated call leaves no duplicate mounts, but mount
// pointers obtained earlier become invalid.
void EquipmentPlacer::FindBodyparts(PlayerHealth& player) {
    player.equipmentPositionsOnPlayer.clear();
    player.ignoreCollisions.clear();
    if (player.physicalPlayer)
        for (IgnoreCollision* c : player.physicalPlayer->GetComponentsInChildren<IgnoreCollision>(true))
            player.ignoreCollisions.emplace_back(c);

    // Only hands on active objects are taken, unlike the IgnoreCollision search above, which
    // includes inactive ones. Each hand supplies its own spawn point, so no bone name is needed
    // for the physical hand mounts.
    for (Hand* hand : player.gameObject()->GetComponentsInChildren<Hand>(false)) {
        EquipmentPositionOnPlayer mount;
        mount.physics = true;
        mount.equipmentPosition = hand->equipmentPosition;
        mount.hand = engine::Ref<Hand>(hand);
        mount.spawnPosition = hand->spawnPosition;
        mount.bodySide = hand->handSide;
        player.equipmentPositionsOnPlayer.push_back(mount);
        if (hand->handSide == BodySide::Left)
            player.leftHand = engine::Ref<Hand>(hand);
        else
            player.rightHand = engine::Ref<Hand>(hand);
    }

    engine::Transform* physical = PhysicalBody(player);
    engine::Transform* animated = AnimatedBody(player);
    AddMount(player, animated, "GripPosition_Left", false, EquipmentPosition::HandLeft, BodySide::Left);
    AddMount(player, animated, "GripPosition_Right", false, EquipmentPosition::HandRight, BodySide::Right);
    AddMount(player, physical, "NECK", true, EquipmentPosition::Helmet, BodySide::Center);
    AddMount(player, animated, "NECK", false, EquipmentPosition::Helmet, BodySide::Center);
    for (const BoneMount& row : kBoneMounts) {
        AddMount(player, physical, row.bone, true, row.position, row.side);
        AddMount(player, animated, row.bone, false, row.position, row.side);
    }
}

// Gives a physical mount only, or null when the position has none. An empty mount list is filled
// first, so callers need not run FindBodyparts themselves.
const EquipmentPositionOnPlayer* EquipmentPlacer::FindEquipmentPositionOnPlayer(PlayerHealth& player,
                                                                                EquipmentPosition position) {
    if (player.equipmentPositionsOnPlayer.empty()) FindBodyparts(player);
    return MountOf(player, position, true);
}

// The offset is added to the item's present local position, so SetEquipment sets that to zero
// beforehand; a second call would shift the item again. Without a hold position the item stays as
// it is.
void EquipmentPlacer::PlaceHold(engine::GameObject& item, Handle& handle,
                                const EquipmentPositionOnPlayer& mount, const EquippedEquipment& record) {
    engine::Transform* hold = handle.holdPosition.get();
    if (!hold) return;
    engine::Transform& t = *item.transform();
    const Vector3 e = Euler360(hold->localRotation());
    const Vector3 h = hold->localPosition();
    const float k = t.localScale().x;
    // The right side mirrors the hold by negating the y angle: (10, 30, 5) becomes (10, -30, 5). A
    // centre mount keeps the rotation the item already has.
    if (mount.bodySide == BodySide::Left)
        t.SetLocalRotation(Quaternion::Euler(e.x, e.y, e.z));
    else if (mount.bodySide == BodySide::Right)
        t.SetLocalRotation(Quaternion::Euler(e.x, -e.y, e.z));
    // The recorded shift counts only if it passes validation against the handle's two limits;
    // otherwise the plain hold position is used.
    float a = h.z;
    if (ValidationHelpers::ValidateEquipmentStartHoldPosition(record.equipmentStartHoldPosition,
                                                              handle.StartHoldPositionLimit(true),
                                                              handle.StartHoldPositionLimit(false)))
        a = h.z + record.equipmentStartHoldPosition;
    // Multiplying on the right makes this a half turn about the item's own up axis. The sign flips
    // after the recorded shift is added, so both are reversed together: 0.3 + 0.05 becomes -0.35.
    if (record.equipmentStartHoldType() == EquipmentStartHandleRotation::Reverse) {
        t.SetRotation(t.rotation() * Quaternion::AngleAxis(180.0f, Vector3::up));
        a = -a;
    }
    // The hold's y, z and x go to the item's x, y and z. With h = (0.1, 0.2, 0.3), k = 2 and no
    // shift or reversal, a right mount adds (0.4, 0.6, 0.2), the other sides (-0.4, 0.6, 0.2).
    const float s = mount.bodySide == BodySide::Right ? 1.0f : -1.0f;
    t.SetLocalPosition(t.localPosition() + Vector3(h.y * s * k, a * k, h.x * k));
}

void EquipmentPlacer::PlaceArmour(engine::GameObject& item, const Armour& armour,
                                  const EquipmentPositionOnPlayer& mount) {
    engine::Transform* wear = armour.wearPosition.get();
    if (!wear) return;
    engine::Transform& t = *item.transform();
    const Vector3 w = Euler360(wear->localRotation());
    const Vector3 p = wear->localPosition();
    const float k = t.localScale().x;
    // Unlike a hold, the wear offset keeps its axes. With p = (0.1, 0.2, 0.3) and k = 2, the left
    // side adds (0.2, 0.4, 0.6) and the right (-0.2, 0.4, 0.6). The centre uses the left offset
    // but leaves the rotation alone.
    switch (mount.bodySide) {
        case BodySide::Left:
            t.SetLocalRotation(Quaternion::Euler(w.x, w.y, w.z));
            t.SetLocalPosition(t.localPosition() + p * k);
            break;
        case BodySide::Right:
            t.SetLocalRotation(Quaternion::Euler(w.x, -w.y, w.z));
            t.SetLocalPosition(t.localPosition() + Vector3(-p.x * k, p.y * k, p.z * k));
            break;
        case BodySide::Center:
            t.SetLocalPosition(t.localPosition() + p * k);
            break;
    }
}

void EquipmentPlacer::SetEquipment(PlayerHealth& player,
                                   const std::vector<EquippedEquipment>& equippedEquipment,
                                   bool multiplayerSpawn) {
    const std::vector<EquippedEquipment> cleaned =
        MoveSetHelpers::VerifyEquippedEquipmentList(equippedEquipment);
    player.currentlyEquippedEquipment = cleaned;
    std::vector<engine::Ref<Armour>> localArmour;
    std::vector<engine::Ref<Armour>> outsideArmour;
    if (player.equipmentPositionsOnPlayer.empty()) FindBodyparts(player);

    // The old items are let go by their hands and leave the simulation at once; the objects themselves go
    // at the end of the frame.
    for (const auto& item : player.currentlyEquippedEquipmentList) {
        engine::GameObject* g = item.get();
        if (!g) continue;
        ReleaseFromHands(player, *g);
        g->SetActive(false);
        engine::Destroy(g);
    }
    player.currentlyEquippedEquipmentList.clear();

    // Physical copies are made only while the physical body is active in the hierarchy; visual
    // ones do not depend on it.
    const bool physicalActive = player.physicalPlayer && player.physicalPlayer->activeInHierarchy();
    std::vector<engine::GameObject*> physicalCopies;
    for (const EquippedEquipment& record : cleaned) {
        const std::string* templateName = TemplateOf(player, EquipmentType(record.equipmentTypeInt));
        // A type with no template is skipped, though its record stays in
        // currentlyEquippedEquipment.
        if (!templateName) continue;
        const EquipmentPosition position = record.position();
        const EquipmentPositionOnPlayer* physicalMount = MountOf(player, position, true);
        const EquipmentPositionOnPlayer* visualMount = MountOf(player, position, false);

        if (physicalMount && physicalMount->spawnPosition && physicalActive) {
            // A copy of the mount: the hand and armour calls below must not see the list change under them.
            const EquipmentPositionOnPlayer mount = *physicalMount;
            engine::GameObject* copy =
                engine::Templates::Instantiate(*templateName, mount.spawnPosition.get());
            if (copy) {
                if (multiplayerSpawn && copy->GetComponent<engine::Rigidbody>() && CombatServices::network)
                    CombatServices::network->Spawn(*copy);
                copy->transform()->SetLocalPosition(Vector3::zero);
                if (Handle* handle = copy->GetComponentInChildren<Handle>(true))
                    PlaceHold(*copy, *handle, mount, record);
                if (Armour* armour = copy->GetComponent<Armour>()) {
                    PlaceArmour(*copy, *armour, mount);
                    // Chest and bicep pieces go into the two lists that IgnoreArmour receives
                    // after the loop, while arm pieces are registered as colliders of the hand on
                    // their side. Armour elsewhere needs only its placement.
                    switch (position) {
                        case EquipmentPosition::Chest:
                            localArmour.emplace_back(armour);
                            break;
                        case EquipmentPosition::BicepRight:
                        case EquipmentPosition::BicepLeft:
                            outsideArmour.emplace_back(armour);
                            break;
                        case EquipmentPosition::ArmRight:
                            if (player.rightHand)
                                player.rightHand->RegisterColliderAsHandCollider(armour->colliders);
                            break;
                        case EquipmentPosition::ArmLeft:
                            if (player.leftHand)
                                player.leftHand->RegisterColliderAsHandCollider(armour->colliders);
                            break;
                        default:
                            break;
                    }
                }
                player.currentlyEquippedEquipmentList.emplace_back(copy);
                physicalCopies.push_back(copy);
                // Only mounts made from a Hand have this set. The grab follows the placement, so
                // the hand takes the item where it finally sits.
                if (Hand* hand = mount.hand.get())
                    hand->SetGrabbedItem(copy, record.equipmentStartHoldPosition);
            }
        }

        if (visualMount && visualMount->spawnPosition) {
            const EquipmentPositionOnPlayer mount = *visualMount;
            engine::GameObject* copy =
                engine::Templates::Instantiate(*templateName, mount.spawnPosition.get());
            if (!copy) continue;
            // The flag has to be set before Equipment::Start runs, which would otherwise add this
            // copy to the replay recording.
            if (Equipment* equipment = copy->GetComponentInChildren<Equipment>(true))
                equipment->SetAnimationOnly();
            // A visual copy must follow its bone and touch nothing, so its bodies stop reacting to
            // forces and its colliders are switched off.
            for (engine::Rigidbody* body : copy->GetComponentsInChildren<engine::Rigidbody>(true)) {
                body->SetIsKinematic(true);
                body->SetInterpolation(engine::RigidbodyInterpolation::None);
            }
            for (engine::Collider* collider : copy->GetComponentsInChildren<engine::Collider>(true))
                collider->SetEnabled(false);
            copy->transform()->SetLocalPosition(Vector3::zero);
            if (Handle* handle = copy->GetComponentInChildren<Handle>(true))
                PlaceHold(*copy, *handle, mount, record);
            if (Armour* armour = copy->GetComponent<Armour>()) PlaceArmour(*copy, *armour, mount);
            player.currentlyEquippedEquipmentList.emplace_back(copy);
        }
    }

    for (const auto& ignore : player.ignoreCollisions)
        if (ignore) ignore->IgnoreArmour(localArmour, outsideArmour);
    IgnoreOwnBody(player, physicalCopies);
}

// Continuous detection keeps a fast body from passing through thin colliders between physics
// steps. Objects without a rigid body are left alone.
void EquipmentPlacer::SetSettings(engine::GameObject& object) {
    if (auto* body = object.GetComponent<engine::Rigidbody>())
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
}

// The walk is steered by object names: a child called TargetBoxer is left out with its whole
// subtree, and directly under ActualBoxer only Armature is followed.
void EquipmentPlacer::HandleChildren(engine::GameObject& object) {
    for (engine::Transform* child : object.transform()->children()) {
        const std::string& name = child->gameObject()->name();
        if (name == "TargetBoxer") continue;
        if (object.name() == "ActualBoxer" && name != "Armature") continue;
        SetSettings(object);
        HandleChildren(*child->gameObject());
    }
}

}  // namespace bw
