#pragma once

namespace bw {

/// The combat library's destroyable body part (organ, bone, muscle, blood vessel); the fighter body only
/// keeps handles to it.
class WeaponDamageablePart;

/// What the fighter root calls on its blood-vessel parts when it dies; combat's WeaponDamageablePart
/// implements it and appends itself to PlayerHealth::bleedableOrgans when it starts.
class IBleedableOrgan {
public:
    virtual ~IBleedableOrgan() = default;
    /// Stops the part's blood flow.
    virtual void StopDestroyEffect() = 0;
};

}  // namespace bw

namespace bw {

/// Marks the component of a placed equipment item (combat's Equipment implements it), so the body modes and
/// the editor's collider walk can tell items from body parts.
class IEquipmentItem {
public:
    virtual ~IEquipmentItem() = default;
};

}  // namespace bw
