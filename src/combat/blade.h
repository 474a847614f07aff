#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "src/combat/i_blade.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class Rigidbody;
class Transform;
}  // namespace engine

namespace bw {

class BladePaintable;
class BladePainter;
class IWeaponDamageable;

/// What a blade is inside of now.
struct PenetratingObject {
    /// The object of the IWeaponDamageable, or the collider's own object for a cuttable object.
    engine::Ref<engine::GameObject> gameObject;
    /// The collider that was entered.
    engine::Ref<engine::Collider> collider;
    /// The paintables handed to the painters at entry (taken back at exit).
    std::vector<engine::Ref<BladePaintable>> bladePaintables;
    /// The painters that got them, so a record whose part went away without an exit gives them back.
    std::vector<engine::Ref<BladePainter>> painters;
};

/// The trigger along a weapon's edge. Entering an organ destroys it at once, a bone when the bone-break test
/// passes; entering flesh penetrates it: the part is remembered, its paintables go to the painters, and the
/// weapon is tied to the flesh body by a damped drag joint that goes the physics step after the blade has
/// left all flesh. A resting blade can sleep, so its painters skip work.
class Blade : public engine::Cloneable<Blade>, public IBlade {
public:
    /// A squared relative speed times the bone multiplier above this breaks a bone.
    static constexpr float kBoneBreakThreshold = 9.0f;

    /// The current drag joint, on the weapon's body.
    engine::Ref<engine::ConfigurableJoint> joint;
    /// The first body among the blade's object and its parents (the weapon); found at start.
    engine::Ref<engine::Rigidbody> weaponRigidbody;
    /// Its local position is the drag joint's anchor on the weapon body (a direct child of the body object).
    engine::Ref<engine::Transform> dragPoint;
    /// The blade's trigger, used by the bone-break test.
    engine::Ref<engine::Collider> bladeTriggerCollider;
    /// What the blade is inside of, in order of entry.
    std::vector<PenetratingObject> penetratingGameObjects;
    /// Damping factor of the drag joint along the stab axis (the weapon body's Z).
    float stabMultiplier = 2.0f;
    /// Damping factor on the other axes.
    float slashMultiplier = 1.0f;
    float stabBoneMultiplier = 2.0f;
    float slashBoneMultiplier = 2.0f;
    /// The tip; its forward axis is the stab direction. May be absent.
    engine::Ref<engine::Transform> bladeTip;
    /// True on a client-only peer: penetration is tracked for painting, nothing is destroyed or joined.
    bool disableLocalLogic = false;
    /// The painters that receive what this blade penetrates (every painter below the blade's parent when
    /// left empty).
    std::vector<engine::Ref<BladePainter>> bladePainters;
    /// Every painter of the weapon; each gets this blade as its blade.
    std::vector<engine::Ref<BladePainter>> allBladePainters;
    bool bladeIsAsleep = false;
    engine::Vector3 oldPosition;
    /// -1 until the first evaluation.
    int lastFrameAwakeChecked = -1;
    bool calculatedAwakeValue = false;
    bool forceNotAsleepThisFrame = false;
    /// Squared distance the blade must move to count as awake (0.01 m).
    float sqrSleepDistance = 0.0001f;

    Blade() { penetratingGameObjects.reserve(32); }

    /// A trigger of this blade (its own or a BladeChild's, the owner passed as iBlade) was entered.
    void HandleBladeCutStart(engine::Collider* collision, IBlade* iBlade);
    void HandleBladeCutEnd(engine::Collider* collision, IBlade* iBlade);
    /// The bone-break test: magnitude (m/s or N s) squared times the stab or slash bone multiplier above 9.
    /// A negative magnitude measures the relative speed of bone and weapon at the contact.
    bool CheckBoneBreak(IWeaponDamageable* damageable, engine::Collider* collision, float collisionMagnitude);
    /// A ray from the tip along its forward axis hits the collider (within 100 m).
    bool IsStabbing(engine::Collider* collision) const;
    void AddPenetratingGameObject(engine::GameObject* object, engine::Collider* collider, IBlade* iBlade,
                                  const std::vector<engine::Ref<BladePaintable>>& paintables);
    void RemovePenetratingGameObject(engine::GameObject* object, IBlade* iBlade);
    /// Awake unless asleep; asleep, it counts as awake in a frame a trigger was entered or once it has moved
    /// more than 0.01 m since it was last awake. Evaluated once per rendered frame.
    bool BladeIsAwake();
    void SetAsleep(bool value) { bladeIsAsleep = value; }

    const std::vector<engine::Ref<BladePainter>>& GetBladePainters() override { return bladePainters; }
    const std::vector<engine::Ref<BladePainter>>& GetAllBladePainters();
    void CreateBladePainterArray();
    void RegisterBladePainters();

    /// The damper of the drag joint's angular and linear X/Y drives, and of its linear Z drive (N s/m).
    float SlashDamper() const;
    float StabDamper() const;

    void Awake() override;
    void Start() override;
    /// Removes the drag joint once the blade is inside nothing.
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    void JoinFlesh(engine::Collider* collision);
    void DestroyJoint();
};

}  // namespace bw
