#pragma once
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace bw {

class Hand;

/// What a handle needs of its item's weapon; the combat library's Weapon implements it.
class IGrabbableWeapon {
public:
    virtual ~IGrabbableWeapon() = default;
    /// Lets the item fall asleep or keeps it awake, as its hands now hold it.
    virtual void CheckAsleep() = 0;
};

/// A grippable item as hands see it. Handle is its one implementation.
class IGrabbable {
public:
    virtual ~IGrabbable() = default;
    virtual bool IsTwoHanded() const = 0;
    /// Half the usable length of the handle, in metres (handle space).
    virtual float handleLength() = 0;
    virtual IGrabbableWeapon* GetWeapon() = 0;
    virtual engine::Rigidbody* GetRigidbody() = 0;
    /// Where on the handle the asking hand grips, in the frame of the item's rigid-body object; none when
    /// there is no room (never none with force and no start offset).
    virtual std::optional<engine::Vector3> GetHoldPosition(
        const engine::Vector3& currentHandPosition, Hand* hand, bool force,
        std::optional<float> equipmentStartHoldPosition) = 0;
    virtual engine::Transform* GetHoldTransform() = 0;
    virtual void SetGrabbingHand(Hand* hand) = 0;
    virtual void RemoveGrabbingHand(Hand* hand) = 0;
    virtual engine::Quaternion GetStartRotation() = 0;
    virtual engine::Quaternion GetStartRotationGlobal() = 0;
    /// Euler degrees at which a right hand holds the item.
    virtual engine::Vector3 GetPhysicalHoldRotation() = 0;
    /// The hands holding the item, in the order they gripped it (the live list).
    virtual std::vector<engine::Ref<Hand>>& GetGrabbingHands() = 0;
    /// Colliders that never collide with a holding hand.
    virtual std::vector<engine::Ref<engine::Collider>>& GetHandleColliders() = 0;
    /// The handle's centre in the frame of the item's rigid-body object.
    virtual engine::Vector3 GetHandlePosition() = 0;
    virtual void CheckAsleep() = 0;
};

}  // namespace bw
