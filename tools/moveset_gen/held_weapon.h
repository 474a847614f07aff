#pragma once
#include <optional>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "src/movesets/equipped_equipment.h"

namespace bw::authoring {

/// The shape of a hand-held item as far as posing needs it, along its handle axis in metres from the
/// handle's hold position (positive towards the main tip), measured on the equipment templates (the
/// two-handed swords' grips lengthened to take both hands). The poses only need to be right to a few
/// centimetres.
struct WeaponShape {
    EquipmentType type = EquipmentType::ShortSword;
    /// The other hand holds the handle too (the nine two-handed built-ins).
    bool twoHanded = false;
    /// The blade runs along the forearm, out of the fist (katar), instead of across the fist.
    bool alongForearm = false;
    /// A shield: what counts is a disc of this radius around the fist.
    float shieldRadius = 0.0f;
    float tipFront = 0.0f;
    /// A second tip behind the hold position (twin blade), negative.
    std::optional<float> tipBack;
    /// The handle's extent, where hands may hold.
    float handleMin = 0.0f;
    float handleMax = 0.0f;

    bool isShield() const { return shieldRadius > 0.0f; }
    /// Null for kinds that are not hand-held.
    static const WeaponShape* Of(EquipmentType type);
};

/// Where the fist holds an item, in the wrist bone's frame: 7 cm out along the forearm, the handle across
/// the fist along the bone's forward (+z) axis, or backwards for a reverse hold.
struct HandFrame {
    static constexpr float kGripOffset = 0.07f;
    /// A second hand keeps at least this far along the handle from the first, as the grips do.
    static constexpr float kMinHandSpacing = 0.14f;

    static engine::Vector3 GripPoint(bool rightHand, const engine::Vector3& wristPosition,
                                     const engine::Quaternion& wristRotation);
    static engine::Vector3 HandleAxis(bool rightHand, bool reverse, bool alongForearm,
                                      const engine::Quaternion& wristRotation);
    /// The held item's rotation: the wrist's own (the grip frame's quarter-turn and the hold point's cancel),
    /// turned half round about its up axis for a reverse hold. Its right axis is the hold point's, which
    /// decides the half-turn of a grip (see OffHandGoal).
    static engine::Quaternion ItemRotation(bool reverse, const engine::Quaternion& wristRotation);
};

/// One item in one hand, placed from its equipment entry.
struct HeldWeapon {
    const WeaponShape* shape = nullptr;
    bool rightHand = true;
    bool reverse = false;
    /// equipmentStartHoldPosition: the fist sits this far along the handle from the hold position.
    float startHold = 0.0f;

    /// The hand-held items of an equipment list (armour and unknown kinds skipped).
    static std::vector<HeldWeapon> FromEquipment(const std::vector<EquippedEquipment>& equipment);

    /// Where the item's features are for the holding wrist's world pose.
    struct Placement {
        engine::Vector3 grip;
        engine::Vector3 axis;
        engine::Vector3 holdPoint;
        std::vector<engine::Vector3> tips;
        engine::Vector3 handleStart, handleEnd;
        /// The handle part a second hand may take (kMinHandSpacing away from the first), as two segments.
        std::vector<std::pair<engine::Vector3, engine::Vector3>> offHandSegments;
        /// The blade from its hilt end to the main tip, or the whole item for a twin blade.
        engine::Vector3 bladeFrom, bladeTo;
    };
    Placement Place(const engine::Vector3& wristPosition, const engine::Quaternion& wristRotation) const;
    /// Positions along the axis, relative to the fist, of the handle part the other hand may take.
    std::vector<std::pair<float, float>> OffHandRanges() const;
};

/// Closest distance between two segments.
float SegmentDistance(const engine::Vector3& a0, const engine::Vector3& a1, const engine::Vector3& b0,
                      const engine::Vector3& b1);
/// Closest distance from a point to a segment.
float PointSegmentDistance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b);

}  // namespace bw::authoring
