/*
 * Lets a hand grip an item, slide along it and let go, through a joint added to the item's
 * rigid-body object. SetGrabbedItem, called directly or on touch, asks the IGrabbable for a place,
 * builds the joint and enters the hand in the item's list. A hand that finds the list empty
 * becomes the item's parent; a later one adds only its joint. SetJointToNoHold undoes this, hands
 * the parent role on if another hand remains, and starts the timer that restores collisions.
 */
#include "src/fighter/hand.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/fighter/configurable_joint_extensions.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/grabbable.h"
#include "src/fighter/player_health.h"

namespace bw {

using engine::Quaternion;
using engine::Vector3;

namespace {

// About the largest finite float, so the drives are in effect uncapped and only spring and damper
// shape the pull.
constexpr float kGripMaxForce = 3.402823e38f;

engine::JointDrive GripDrive(float spring) {
    engine::JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = 1.0f;
    d.maximumForce = kGripMaxForce;
    return d;
}

// The joint and the parenting need the object that carries the rigid body, which is not the
// handle's own object.
engine::GameObject* ItemObject(IGrabbable& item) {
    engine::Rigidbody* rb = item.GetRigidbody();
    return rb ? rb->gameObject() : nullptr;
}

}  // namespace

void Bodypart::OnCloned(const engine::CloneMap& map) {
    bodypartRigidbody = map.Remap(bodypartRigidbody);
    spawnPosition = map.Remap(spawnPosition);
}

void Hand::SetGrabbedItem(engine::GameObject* item, float equipmentStartHoldPosition) {
    if (!item) return;
    if (IGrabbable* g = item->GetComponentInChildren<IGrabbable>(true))
        SetGrabbedItem(g, equipmentStartHoldPosition);
}

void Hand::SetGrabbedItem(IGrabbable* grabbable, std::optional<float> equipmentStartHoldPosition) {
    if (!grabbable || !spawnPosition || !bodypartRigidbody) return;
    engine::GameObject* itemObject = ItemObject(*grabbable);
    if (!itemObject) return;

    std::vector<engine::Ref<Hand>>& hands = grabbable->GetGrabbingHands();
    Hand* first = hands.empty() ? nullptr : hands.front().get();
    const std::optional<Vector3> hold =
        grabbable->GetHoldPosition(spawnPosition->position(), this, false, equipmentStartHoldPosition);
    // The refusals stand before the first change to collisions, joint or hand list; a new
    // condition belongs here too.
    if (!hold) return;
    if (!playerHealth || !playerHealth->alive) return;
    if (first && (first->playerHealth.get() != playerHealth.get() || !grabbable->IsTwoHanded())) return;

    SetCollisionWithHands(grabbable->GetHandleColliders(), true);
    // The release clears grabbed, joint and currentlyGrabbedItem, so the new values must be
    // written after it.
    if (joint) SetJointToNoHold();

    grabbed = true;
    currentlyGrabbedItem = grabbable;

    auto* j = itemObject->AddComponent<engine::ConfigurableJoint>();
    joint = j;
    j->SetAutoConfigureConnectedAnchor(false);
    j->SetAnchor(*hold);
    j->SetConnectedAnchor(spawnPosition->localPosition());
    j->SetConnectedBody(bodypartRigidbody.get());
    j->SetXMotion(engine::ConfigurableJointMotion::Locked);
    j->SetYMotion(engine::ConfigurableJointMotion::Locked);
    j->SetZMotion(engine::ConfigurableJointMotion::Locked);
    // Needs joint and currentlyGrabbedItem set, and must follow the anchor and the locks, because
    // it replaces the anchor and the Z lock.
    if (handState == HandState::LooseHold) SetJointToLoose();
    j->SetAngularXMotion(engine::ConfigurableJointMotion::Free);
    j->SetAngularYMotion(engine::ConfigurableJointMotion::Free);
    j->SetAngularZMotion(engine::ConfigurableJointMotion::Free);
    j->SetAngularXDrive(GripDrive(5000.0f));
    j->SetAngularYZDrive(GripDrive(5000.0f));

    // Counted anew, since the release above may have taken this hand out of the same item's list.
    const size_t n = grabbable->GetGrabbingHands().size();
    if (n == 0) itemObject->transform()->SetParent(transform(), true);

    const Vector3 p = grabbable->GetPhysicalHoldRotation();
    // The hold angle is given for a right hand; a left hand turns (10, 20, 30) into (10, -20,
    // -30).
    const float s = handSide == BodySide::Right ? 1.0f : -1.0f;
    Quaternion r = Quaternion::Euler(p.x, s * p.y, s * p.z);
    if (engine::Transform* holdPoint = grabbable->GetHoldTransform())
        if (Vector3::Dot(transform()->forward(), holdPoint->right()) > 0.0f)
            r = r * Quaternion::Euler(0, 180, 0);

    if (n == 0) {
        // Must follow the SetParent above, which makes the item's local rotation relative to this
        // hand.
        const Quaternion t =
            transform()->localRotation() * Quaternion::Inverse(itemObject->transform()->localRotation()) * r;
        ConfigurableJointExtensions::SetTargetRotationLocal(*j, t, grabbable->GetStartRotation());
    } else {
        // The item hangs under another hand here, so the target comes from world rotations, and
        // the drives are made ten times stiffer.
        j->SetConfiguredInWorldSpace(true);
        const Quaternion t =
            Quaternion::Inverse(itemObject->transform()->rotation()) * transform()->rotation() * r;
        ConfigurableJointExtensions::SetTestRotation(*j, t, grabbable->GetStartRotationGlobal());
        j->SetAngularXDrive(GripDrive(50000.0f));
        j->SetAngularYZDrive(GripDrive(50000.0f));
    }

    // Joins the list only now, so that n did not count this hand, but before CheckAsleep, which
    // depends on the holders.
    grabbable->SetGrabbingHand(this);
    grabbable->CheckAsleep();
    if (handMultiplayer && !first) handMultiplayer->SetGrabbedItem(*itemObject);
}

void Hand::SetHandState(HandState state) {
    if (state == handState) return;
    switch (state) {
        case HandState::LooseHold:
            SetJointToLoose();
            break;
        case HandState::Hold:
            SetJointToHold();
            break;
        case HandState::NoHold:
            SetJointToNoHold();
            break;
    }
    handState = state;
}

void Hand::SetJointToNoHold() {
    if (engine::ConfigurableJoint* j = joint.get()) {
        // Off at once, so the next step no longer holds the item; the component goes at the end of the frame.
        j->SetEnabled(false);
        engine::Destroy(j);
    }
    // A destroyed item reads as null and skips this block, leaving only the fields to clear.
    if (IGrabbable* item = currentlyGrabbedItem.get()) {
        grabbablesToReEnable.push_back(currentlyGrabbedItem);
        // Each release adds one queue entry and one timer of the same delay, so entries come due
        // in release order.
        timers().After(kReEnableDelay, [this] { ReEnableHandCollisions(); });
        // Asked before the item's parent changes and currentlyGrabbedItem is cleared, since the
        // answer depends on both.
        const bool wasPrimary = IsPrimaryHoldingHand();
        item->RemoveGrabbingHand(this);
        std::vector<engine::Ref<Hand>>& hands = item->GetGrabbingHands();
        if (hands.empty()) {
            if (engine::GameObject* itemObject = ItemObject(*item))
                itemObject->transform()->SetParent(nullptr, true);
            item->CheckAsleep();
            if (handMultiplayer) handMultiplayer->ServerRemoveGrabbedItem();
        } else if (wasPrimary) {
            // GetGrabbingHands has dropped dead references, so front is the live hand that has
            // held longest.
            hands.front()->SetAsPrimaryHand();
        }
    }
    grabbed = false;
    joint.reset();
    currentlyGrabbedItem.reset();
}

void Hand::SetJointToLoose() {
    engine::ConfigurableJoint* j = joint.get();
    IGrabbable* item = currentlyGrabbedItem.get();
    if (!j || !item) return;
    j->SetZMotion(engine::ConfigurableJointMotion::Limited);
    engine::SoftJointLimit limit;
    // The limit counts to both sides of the anchor, hence the anchor at the handle's centre below:
    // a half length of 0.43 lets the hand slide from -0.43 to 0.43.
    limit.limit = item->handleLength();
    j->SetLinearLimit(limit);
    j->SetAnchor(item->GetHandlePosition());
}

void Hand::SetJointToHold() {
    engine::ConfigurableJoint* j = joint.get();
    IGrabbable* item = currentlyGrabbedItem.get();
    if (!j || !item || !spawnPosition) return;
    j->SetZMotion(engine::ConfigurableJointMotion::Locked);
    // Locks the hand near where it has slid to. It is forced because a hand that already holds the
    // item needs an anchor even where room is short.
    if (std::optional<Vector3> hold =
            item->GetHoldPosition(spawnPosition->position(), this, true, std::nullopt))
        j->SetAnchor(*hold);
}

void Hand::SetCollisionWithHands(const std::vector<engine::Ref<engine::Collider>>& handleColliders,
                                 bool ignore) {
    for (const engine::Ref<engine::Collider>& a : handleColliders) {
        if (!a) continue;
        for (const engine::Ref<engine::Collider>& b : handColliders)
            if (b) engine::Physics::IgnoreCollision(a.get(), b.get(), ignore);
    }
}

void Hand::CleanHandColliders() {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = handColliders.size(); i-- > 0;)
        if (!handColliders[i]) handColliders.erase(handColliders.begin() + std::ptrdiff_t(i));
}

void Hand::DisableHandCollisions() {
    if (IGrabbable* item = currentlyGrabbedItem.get())
        SetCollisionWithHands(item->GetHandleColliders(), true);
}

void Hand::ReEnableHandCollisions() {
    if (!playerHealth || !playerHealth->alive) return;
    if (grabbablesToReEnable.empty()) return;
    engine::Ref<IGrabbable> item = grabbablesToReEnable.front();
    grabbablesToReEnable.erase(grabbablesToReEnable.begin());
    // An item released at 10.0 s and gripped again at 10.2 s is the current one when its timer
    // fires at 10.3 s, so its collisions stay off.
    if (!item || item.get() == currentlyGrabbedItem.get()) return;
    SetCollisionWithHands(item->GetHandleColliders(), false);
}

void Hand::RegisterColliderAsHandCollider(const std::vector<engine::Ref<engine::Collider>>& colliders) {
    CleanHandColliders();
    handColliders.insert(handColliders.end(), colliders.begin(), colliders.end());
    // Colliders added during a grip must ignore the held handle at once; with an empty hand this
    // does nothing.
    DisableHandCollisions();
}

void Hand::RegisterColliderAsHandCollider(const std::vector<engine::Collider*>& colliders) {
    std::vector<engine::Ref<engine::Collider>> refs(colliders.begin(), colliders.end());
    RegisterColliderAsHandCollider(refs);
}

bool Hand::IsPrimaryHoldingHand() const {
    IGrabbable* item = currentlyGrabbedItem.get();
    if (!item) return false;
    engine::GameObject* itemObject = ItemObject(*item);
    // The parent link is the only record of which hand is primary, so moving the item to another
    // parent changes the answer.
    return itemObject && itemObject->transform()->parent() == transform();
}

void Hand::SetAsPrimaryHand() {
    IGrabbable* item = currentlyGrabbedItem.get();
    if (!item) return;
    engine::GameObject* itemObject = ItemObject(*item);
    if (!itemObject) return;
    itemObject->transform()->SetParent(transform(), true);
    if (handMultiplayer) handMultiplayer->SetGrabbedItem(*itemObject);
}

void Hand::Awake() {
    // A value set beforehand is kept. While there is none, SetGrabbedItem refuses every grip.
    if (!playerHealth) playerHealth = GetComponentInParent<PlayerHealth>(true);
}

void Hand::Start() {
    handSide = gameObject()->name() == "Hand_Left" ? BodySide::Left : BodySide::Right;
    disableLocalLogic = FighterServices::NetworkClientOnly();
}

void Hand::OnTriggerEnter(engine::Collider* other) {
    // The grabbed test keeps a touch from swapping the held item, which a direct SetGrabbedItem
    // call would do.
    if (disableLocalLogic || handState == HandState::NoHold || grabbed || !other) return;
    if (IGrabbable* g = other->gameObject()->GetComponentInParent<IGrabbable>(true)) SetGrabbedItem(g);
}

void Hand::OnCloned(const engine::CloneMap& map) {
    Bodypart::OnCloned(map);
    for (auto& c : handColliders) c = map.Remap(c);
    // The grip belongs to the original hand, so the clone starts empty instead of remapping joint
    // and item.
    joint.reset();
    currentlyGrabbedItem.reset();
    grabbablesToReEnable.clear();
    grabbed = false;
    placeholder = map.Remap(placeholder);
    playerHealth = map.Remap(playerHealth);
}

}  // namespace bw
