#pragma once
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/grabbable.h"

namespace bw {

/// The handle of an item, the one IGrabbable. It sits on the handle object, a direct child of the item's
/// rigid-body object, whose capsule collider (along the handle's local Z) gives the handle length. A place on
/// the handle is a z of the handle's own frame, 0 at its centre. The handle keeps the hands gripping it apart
/// and away from the parts that cannot be held (a guard, a second grip).
class Handle : public engine::Cloneable<Handle>, public IGrabbable {
public:
    /// Half the room a hand takes on the handle, in metres.
    static constexpr float kFit = 0.07f;

    /// The item's weapon: found on the object of weaponRigidbody when absent.
    engine::Ref<IGrabbableWeapon> weapon;
    engine::Ref<engine::Rigidbody> weaponRigidbody;
    /// The hold point, a child of the item's rigid-body object: its local position is read in that frame and
    /// its right axis decides the grip's half-turn.
    engine::Ref<engine::Transform> holdPosition;
    std::vector<engine::Ref<Hand>> grabbingHands;
    /// Start rotations of local and world grips; the handle's local and world rotation when it is created.
    std::optional<engine::Quaternion> startRotation;
    std::optional<engine::Quaternion> startRotationGlobal;
    /// The angle, Euler degrees, at which a right hand holds the item (a left hand negates y and z).
    engine::Vector3 physicalHoldRotation;
    /// Colliders that never collide with a holding hand; the handle's own collider when empty at a request.
    std::vector<engine::Ref<engine::Collider>> handleColliders;
    /// Points along the handle that a hand must not pass.
    std::vector<engine::Ref<engine::Transform>> nonGrabbableTransforms;
    /// Handle-space z of each non-grabbable transform, filled when the handle is created.
    std::vector<float> nonGrabbableHandlePositions;
    bool _isTwoHanded = false;
    /// Half the usable length; computed on first use.
    float _handleLength = 0.0f;
    float removeFromHandleLengthForHandsToFit = kFit;

    // IGrabbable
    bool IsTwoHanded() const override { return _isTwoHanded; }
    float handleLength() override;
    IGrabbableWeapon* GetWeapon() override;
    engine::Rigidbody* GetRigidbody() override;
    std::optional<engine::Vector3> GetHoldPosition(const engine::Vector3& currentHandPosition, Hand* hand,
                                                   bool force,
                                                   std::optional<float> equipmentStartHoldPosition) override;
    engine::Transform* GetHoldTransform() override;
    void SetGrabbingHand(Hand* hand) override;
    void RemoveGrabbingHand(Hand* hand) override;
    engine::Quaternion GetStartRotation() override;
    engine::Quaternion GetStartRotationGlobal() override;
    engine::Vector3 GetPhysicalHoldRotation() override { return physicalHoldRotation; }
    std::vector<engine::Ref<Hand>>& GetGrabbingHands() override;
    std::vector<engine::Ref<engine::Collider>>& GetHandleColliders() override;
    engine::Vector3 GetHandlePosition() override;
    void CheckAsleep() override;

    /// The range of start offsets that keeps a hand on the handle: -handleLength - h (lower) or
    /// handleLength - h (upper), h the hold point's handle-space z.
    float StartHoldPositionLimit(bool lowerLimit);
    /// The place nearest to handle-space z that leaves room for the asking hand, in the item's frame; none
    /// without room unless forced (forced: z unchanged).
    std::optional<engine::Vector3> GetClosestPositionOnHandle(float z, Hand* hand, bool force);

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    /// The hold point's local position, read in the item's frame, converted into handle space.
    engine::Vector3 HoldPointInHandleSpace(float offset) const;
};

}  // namespace bw
