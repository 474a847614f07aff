/*
 * Holds the measured shapes of the hand-held items and works out where their parts are in space.
 * Equipment entries become HeldWeapon values that point into a shared shape table; Place then
 * combines such a value with a wrist pose to give tips, blade, handle and the stretches free for a
 * second hand. Lengths in the table count from the item's hold position, while off-hand ranges
 * count from the fist, and startHold converts between the two. The two distance functions at the
 * end work on plain points and segments.
 */
#include "tools/moveset_gen/held_weapon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bw::authoring {

using engine::Quaternion;
using engine::Vector3;

namespace {

std::vector<WeaponShape> MakeShapes() {
    using E = EquipmentType;
    // Arguments after the type are the main tip, the handle's back end and its front end, in
    // metres from the hold position. The shield radius stays 0, which is what makes isShield
    // false.
    auto blade = [](E t, float tip, float hMin, float hMax, bool twoHanded = false) {
        WeaponShape s;
        s.type = t;
        s.tipFront = tip;
        s.handleMin = hMin;
        s.handleMax = hMax;
        s.twoHanded = twoHanded;
        return s;
    };
    auto shield = [](E t, float radius) {
        WeaponShape s;
        s.type = t;
        s.shieldRadius = radius;
        return s;
    };
    std::vector<WeaponShape> v{
        blade(E::BeardedAxe, 0.43f, -0.05f, 0.36f),       blade(E::Bardiche, 0.95f, -0.43f, 0.83f, true),
        blade(E::ShortSword, 0.72f, -0.10f, 0.05f),       shield(E::Shield, 0.30f),
        blade(E::Longsword, 1.00f, -0.30f, 0.04f, true),  blade(E::Halberd, 0.67f, -0.80f, 0.66f, true),
        blade(E::Katana, 0.79f, -0.30f, 0.04f, true),     blade(E::Katar, 0.32f, -0.05f, 0.05f),
        blade(E::Zweihander, 1.38f, -0.42f, 0.25f, true), blade(E::Rapier, 1.00f, -0.10f, 0.05f),
        blade(E::DaneAxe, 0.75f, -0.28f, 0.68f, true),    blade(E::Dagger, 0.28f, -0.08f, 0.04f),
        blade(E::Gladius, 0.55f, -0.10f, 0.04f),          shield(E::Scutum, 0.42f),
        blade(E::Spear, 1.14f, -0.89f, 0.77f, true),      blade(E::Kilij, 0.80f, -0.10f, 0.04f),
        blade(E::Twinblade, 0.37f, -0.68f, -0.32f, true), blade(E::Naginata, 0.855f, -1.125f, 0.235f, true),
        blade(E::Claymore, 1.05f, -0.35f, 0.05f, true),   blade(E::SteelSlab, 1.30f, -0.40f, 0.05f, true),
    };
    for (WeaponShape& s : v) {
        if (s.type == E::Katar) s.alongForearm = true;
        // Lies behind the handle's back end at -0.68, so this item has a tip on each side of the
        // hands.
        if (s.type == E::Twinblade) s.tipBack = -1.37f;  // its second blade
    }
    return v;
}

}  // namespace

// The table is built once and never changed, so the returned pointers stay valid for the whole
// run. A new hand-held kind needs a row in it, or FromEquipment will silently skip it.
const WeaponShape* WeaponShape::Of(EquipmentType type) {
    static const std::vector<WeaponShape> shapes = MakeShapes();
    for (const WeaponShape& s : shapes)
        if (s.type == type) return &s;
    return nullptr;
}

Vector3 HandFrame::GripPoint(bool rightHand, const Vector3& wristPosition, const Quaternion& wristRotation) {
    // The forearm runs along the wrist's local x axis, outwards as +x on the right and -x on the
    // left, hence the sign.
    return wristPosition + wristRotation * Vector3(rightHand ? kGripOffset : -kGripOffset, 0.0f, 0.0f);
}

Vector3 HandFrame::HandleAxis(bool rightHand, bool reverse, bool alongForearm,
                              const Quaternion& wristRotation) {
    // An item along the forearm points out of the fist whatever reverse says.
    if (alongForearm) return wristRotation * Vector3(rightHand ? 1.0f : -1.0f, 0.0f, 0.0f);
    return wristRotation * Vector3(0.0f, 0.0f, reverse ? -1.0f : 1.0f);
}

Quaternion HandFrame::ItemRotation(bool reverse, const Quaternion& wristRotation) {
    // The half-turn is multiplied on the right, so it is about the wrist's own up axis. It flips
    // local z, in step with the reversed HandleAxis, and also local x.
    return reverse ? wristRotation * Quaternion::Euler(0.0f, 180.0f, 0.0f) : wristRotation;
}

std::vector<HeldWeapon> HeldWeapon::FromEquipment(const std::vector<EquippedEquipment>& equipment) {
    std::vector<HeldWeapon> out;
    for (const EquippedEquipment& e : equipment) {
        if (e.position() != EquipmentPosition::HandLeft && e.position() != EquipmentPosition::HandRight)
            continue;
        // The type is a raw integer from data, so its range is checked before the cast to the
        // enum.
        if (e.equipmentTypeInt < 0 || e.equipmentTypeInt >= kEquipmentTypeCount) continue;
        const WeaponShape* shape = WeaponShape::Of(EquipmentType(e.equipmentTypeInt));
        if (!shape) continue;
        HeldWeapon w;
        w.shape = shape;
        w.rightHand = e.position() == EquipmentPosition::HandRight;
        w.reverse = e.equipmentStartHoldType() == EquipmentStartHandleRotation::Reverse;
        w.startHold = e.equipmentStartHoldPosition;
        out.push_back(w);
    }
    return out;
}

// Needs a non-null shape, which items from FromEquipment have.
HeldWeapon::Placement HeldWeapon::Place(const Vector3& wristPosition, const Quaternion& wristRotation) const {
    Placement p;
    p.grip = HandFrame::GripPoint(rightHand, wristPosition, wristRotation);
    p.axis = HandFrame::HandleAxis(rightHand, reverse, shape->alongForearm, wristRotation);
    // Steps back from the fist to the hold position, where the table's lengths start. For the
    // spear, 1.14 - 0.197 leaves the tip about 0.943 ahead of the fist.
    p.holdPoint = p.grip - p.axis * startHold;
    if (!shape->isShield()) {
        p.tips.push_back(p.holdPoint + p.axis * shape->tipFront);
        if (shape->tipBack) p.tips.push_back(p.holdPoint + p.axis * *shape->tipBack);
    }
    p.handleStart = p.holdPoint + p.axis * shape->handleMin;
    p.handleEnd = p.holdPoint + p.axis * shape->handleMax;
    // These ranges are already relative to the fist, so they are laid off from grip; using
    // holdPoint would count startHold twice.
    for (const auto& [a, b] : OffHandRanges())
        p.offHandSegments.emplace_back(p.grip + p.axis * a, p.grip + p.axis * b);
    p.bladeTo = p.holdPoint + p.axis * shape->tipFront;
    // Without a second tip the blade starts where the handle ends, but never behind the hold
    // position: the zweihander's runs from 0.25 to 1.38.
    p.bladeFrom = shape->tipBack ? p.holdPoint + p.axis * *shape->tipBack
                                 : p.holdPoint + p.axis * std::max(shape->handleMax, 0.0f);
    return p;
}

std::vector<std::pair<float, float>> HeldWeapon::OffHandRanges() const {
    std::vector<std::pair<float, float>> out;
    const float lo = shape->handleMin - startHold, hi = shape->handleMax - startHold;
    const float gap = HandFrame::kMinHandSpacing;
    // Leaves out the 0.14 on either side of the fist. The longsword's handle, -0.30 to 0.04, gives
    // only -0.30 to -0.14; the short sword's, -0.10 to 0.05, gives nothing, and neither does a
    // shield.
    if (lo < -gap) out.emplace_back(lo, std::min(hi, -gap));
    if (hi > gap) out.emplace_back(std::max(lo, gap), hi);
    return out;
}

float PointSegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    // A segment of zero length would divide by zero, so it counts as the point a.
    float t = len2 > 0.0f ? Vector3::Dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (a + ab * t - p).magnitude();
}

float SegmentDistance(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // Compared with squared lengths, so segments shorter than about 0.03 mm are treated as points.
    constexpr float kEps = 1e-9f;
    if (a <= kEps && e <= kEps) return r.magnitude();
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments denom is near 0 and many pairs are equally close, so s starts
            // at 0 and the steps below correct it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is pinned to the nearer end, and s must be worked out
            // again for that end. For (0,0)-(1,0) and (2,1)-(3,1), s = 0 gives t = -2; t becomes
            // 0, s becomes 1, and the distance is about 1.414.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).magnitude();
}

}  // namespace bw::authoring
