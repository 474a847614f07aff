#pragma once
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "src/fighter/bodypart.h"
#include "src/movesets/equipment_types.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class GameObject;
}  // namespace engine

namespace bw {

class IGrabbable;
class IHandNetworkTwin;
class PlayerHealth;

/// A hand of the physical skeleton. It grips an item's handle by adding a configurable joint to the item's
/// rigid body, connected to the wrist body: the joint's linear motion fixes the grip point on the handle, its
/// stiff angular drives hold the item at the handle's hold angle. The move animator sets the grip state from
/// keyframes: Hold locks the hand at its place on the handle, LooseHold lets the handle slide through it,
/// NoHold lets go. A hand that holds (or loosely holds) nothing picks up a free item it touches.
class Hand : public engine::Cloneable<Hand, Bodypart> {
public:
    /// Game seconds after a release until the item collides with the hand again.
    static constexpr double kReEnableDelay = 0.3;

    HandState handState = HandState::Hold;
    /// The hand's colliders (and forearm armour's); they never collide with the held item's handle.
    std::vector<engine::Ref<engine::Collider>> handColliders;
    bool grabbed = false;
    /// The grip joint, a component of the held item's rigid-body object.
    engine::Ref<engine::ConfigurableJoint> joint;
    /// Decided from the object's name when the hand starts ("Hand_Left" is Left, anything else Right).
    BodySide handSide = BodySide::Right;
    engine::Ref<IGrabbable> currentlyGrabbedItem;
    engine::Ref<IHandNetworkTwin> handMultiplayer;
    /// What the network twin synchronises while the hand is empty.
    engine::Ref<engine::GameObject> placeholder;
    /// The fighter, found among the parents when the hand is created.
    engine::Ref<PlayerHealth> playerHealth;
    /// Set on a peer that runs only as a network client: such a hand never grips by touch.
    bool disableLocalLogic = false;
    /// Released items whose collisions with this hand come back 0.3 s after their release, oldest first.
    std::vector<engine::Ref<IGrabbable>> grabbablesToReEnable;

    /// Grips the item (refused, changing nothing, when there is no room, the fighter is dead, or the item is
    /// held by another fighter or is one-handed and held already).
    void SetGrabbedItem(IGrabbable* grabbable,
                        std::optional<float> equipmentStartHoldPosition = std::nullopt);
    /// Grips the first IGrabbable on the item or below it (equipment placement).
    void SetGrabbedItem(engine::GameObject* item, float equipmentStartHoldPosition);
    /// Switches the grip; the animator calls it for keyframes with a hand state, the fighter root at death.
    virtual void SetHandState(HandState state);
    void SetJointToNoHold();
    void SetJointToLoose();
    void SetJointToHold();
    void SetCollisionWithHands(const std::vector<engine::Ref<engine::Collider>>& handleColliders,
                               bool ignore);
    void CleanHandColliders();
    void DisableHandCollisions();
    void ReEnableHandCollisions();
    void RegisterColliderAsHandCollider(const std::vector<engine::Ref<engine::Collider>>& colliders);
    void RegisterColliderAsHandCollider(const std::vector<engine::Collider*>& colliders);
    /// An item is held and its rigid-body object hangs directly under this hand.
    bool IsPrimaryHoldingHand() const;
    void SetAsPrimaryHand();

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
