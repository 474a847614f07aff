/*
 * Works out where a hand may grip an item's handle and keeps the list of hands that hold it.
 * Requests arrive as a world position or as an offset from the hold point, become a z in handle
 * space, are fitted between the handle's ends, the other hand and the blocked points, and leave in
 * the item's frame, ready to be a joint anchor. Awake records the start rotations and blocked
 * points that later grips rely on.
 */
#include "src/fighter/handle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "src/fighter/hand.h"

namespace bw {

using engine::Vector3;

float Handle::handleLength() {
    // Only a positive result counts as cached. A capsule of height 1.0 with 0.07 taken off gives
    // 0.43; without a capsule the stored value is returned.
    if (_handleLength > 0.0f) return _handleLength;
    if (auto* capsule = GetComponent<engine::CapsuleCollider>())
        _handleLength = capsule->height() * 0.5f - removeFromHandleLengthForHandsToFit;
    return _handleLength;
}

IGrabbableWeapon* Handle::GetWeapon() {
    if (!weapon)
        if (engine::Rigidbody* rb = weaponRigidbody.get())
            weapon = rb->gameObject()->GetComponent<IGrabbableWeapon>();
    return weapon.get();
}

engine::Rigidbody* Handle::GetRigidbody() {
    return weaponRigidbody.get();
}

// The offset is added along the item frame's z before the conversion. The caller must have checked
// that holdPosition is set.
Vector3 Handle::HoldPointInHandleSpace(float offset) const {
    Vector3 p = holdPosition->localPosition();
    p.z += offset;
    const engine::Transform* frame = transform()->parent();
    const Vector3 world = frame ? frame->TransformPoint(p) : p;
    return transform()->InverseTransformPoint(world);
}

std::optional<Vector3> Handle::GetHoldPosition(const Vector3& currentHandPosition, Hand* hand, bool force,
                                               std::optional<float> equipmentStartHoldPosition) {
    // A start offset is measured from the hold point instead of the hand, and force is not passed
    // on, so this path can return none.
    if (equipmentStartHoldPosition && holdPosition)
        return GetClosestPositionOnHandle(HoldPointInHandleSpace(*equipmentStartHoldPosition).z, hand, false);
    return GetClosestPositionOnHandle(transform()->InverseTransformPoint(currentHandPosition).z, hand, force);
}

// Narrows the range around z from both sides, then fits the hand into it. With length 0.43, fit
// 0.07 and another hand at 0.2, a request for 0.1 gets upper 0.13 and lower -0.5; 0.1 is too near
// the upper end, so z becomes 0.06, two fits from the other hand.
std::optional<Vector3> Handle::GetClosestPositionOnHandle(float z, Hand* hand, bool force) {
    const float fit = removeFromHandleLengthForHandsToFit;
    std::optional<float> other;
    for (const engine::Ref<Hand>& h : grabbingHands) {
        Hand* g = h.get();
        if (!g || g == hand || !g->spawnPosition) continue;
        other = transform()->InverseTransformPoint(g->spawnPosition->position()).z;
    }
    const float length = handleLength();
    float upper = length + fit;
    if (other && z < *other && upper > *other) upper = *other - fit;
    // A blocked point bounds the range at its own z; only another hand adds its half width.
    for (float p : nonGrabbableHandlePositions)
        if (p > z && p < upper) upper = p;
    float lower = -(length + fit);
    if (other && z > *other && lower < *other) lower = *other + fit;
    for (float p : nonGrabbableHandlePositions)
        if (p < z && p > lower) lower = p;

    // A hand needs two fits of room. A blocked point at 0 in the example above leaves 0.13, less
    // than 0.14, so the result is none, or z as asked when forced.
    if (upper < lower || std::fabs(upper - lower) < 2.0f * fit) {
        if (!force) return std::nullopt;
    } else if (z < lower || z > upper || std::min(std::fabs(upper - z), std::fabs(lower - z)) < fit) {
        z = std::fabs(upper - z) < std::fabs(lower - z) ? upper - fit : lower + fit;
    }
    const Vector3 world = transform()->TransformPoint(Vector3(0.0f, 0.0f, z));
    const engine::Transform* item = transform()->parent();
    return item ? item->InverseTransformPoint(world) : world;
}

float Handle::StartHoldPositionLimit(bool lowerLimit) {
    const float h = holdPosition ? HoldPointInHandleSpace(0.0f).z : 0.0f;
    // For a half length of 0.43 and a hold point at 0.1, the offsets run from -0.53 to 0.33.
    return lowerLimit ? -handleLength() - h : handleLength() - h;
}

engine::Transform* Handle::GetHoldTransform() {
    return holdPosition.get();
}

void Handle::SetGrabbingHand(Hand* hand) {
    // Appending keeps the order of gripping, which Hand uses to choose the next primary hand.
    grabbingHands.emplace_back(hand);
}

void Handle::RemoveGrabbingHand(Hand* hand) {
    auto it = std::find_if(grabbingHands.begin(), grabbingHands.end(),
                           [hand](const engine::Ref<Hand>& h) { return h.get() == hand; });
    if (it != grabbingHands.end()) grabbingHands.erase(it);
}

engine::Quaternion Handle::GetStartRotation() {
    return startRotation ? *startRotation : transform()->localRotation();
}

engine::Quaternion Handle::GetStartRotationGlobal() {
    return startRotationGlobal ? *startRotationGlobal : transform()->rotation();
}

std::vector<engine::Ref<Hand>>& Handle::GetGrabbingHands() {
    // Hands of a destroyed fighter drop out of the list.
    std::erase_if(grabbingHands, [](const engine::Ref<Hand>& h) { return !h; });
    return grabbingHands;
}

std::vector<engine::Ref<engine::Collider>>& Handle::GetHandleColliders() {
    if (handleColliders.empty())
        if (auto* own = GetComponent<engine::Collider>()) handleColliders.emplace_back(own);
    return handleColliders;
}

Vector3 Handle::GetHandlePosition() {
    return transform()->localPosition();
}

void Handle::CheckAsleep() {
    if (IGrabbableWeapon* w = GetWeapon()) w->CheckAsleep();
}

void Handle::Awake() {
    if (!startRotation) startRotation = transform()->localRotation();
    if (!startRotationGlobal) startRotationGlobal = transform()->rotation();
    nonGrabbableHandlePositions.clear();
    // Measured once, so a transform that moves along the handle later does not move its blocked
    // point.
    for (const engine::Ref<engine::Transform>& t : nonGrabbableTransforms)
        nonGrabbableHandlePositions.push_back(t ? transform()->InverseTransformPoint(t->position()).z : 0.0f);
    GetWeapon();
}

void Handle::OnCloned(const engine::CloneMap& map) {
    weapon = map.Remap(weapon);
    weaponRigidbody = map.Remap(weaponRigidbody);
    holdPosition = map.Remap(holdPosition);
    for (auto& c : handleColliders) c = map.Remap(c);
    for (auto& t : nonGrabbableTransforms) t = map.Remap(t);
    grabbingHands.clear();
    // Cleared so that the clone takes its own rotations instead of the original's.
    startRotation.reset();
    startRotationGlobal.reset();
}

}  // namespace bw
