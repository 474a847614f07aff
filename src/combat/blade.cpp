/*
 * Turns trigger contacts of a weapon's blade into destroyed organs, paint targets and drag. An
 * entered collider is sorted in HandleBladeCutStart; flesh and cuttable objects get a record in
 * penetratingGameObjects, and flesh also ties the weapon to its body through JoinFlesh.
 * HandleBladeCutEnd takes the record out again under the same object key, and FixedUpdate drops
 * records that will get no exit, then the joint once the list is empty. Start has to find the
 * weapon body before any joint can be made.
 */
#include "src/combat/blade.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "src/combat/blade_painter.h"
#include "src/combat/combat_layers.h"
#include "src/combat/combat_services.h"
#include "src/combat/cuttable_object.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/core/generic.h"

namespace bw {

namespace {

constexpr float kMaxDamper = 3000.0f;

// Looks at the object and one parent only; a body further up is not found, and JoinFlesh then
// makes no joint.
engine::Rigidbody* BodyOnObjectOrParent(engine::GameObject* object) {
    if (auto* rb = object->GetComponent<engine::Rigidbody>()) return rb;
    if (engine::GameObject* parent = object->ParentObject()) return parent->GetComponent<engine::Rigidbody>();
    return nullptr;
}

}  // namespace

void Blade::Awake() {
    CombatLayers::SetTriggerKind(*gameObject(), CombatLayers::kBladeContact, engine::Collider::kAllContacts);
}

void Blade::Start() {
    penetratingGameObjects.reserve(32);
    weaponRigidbody = gameObject()->GetComponentInParent<engine::Rigidbody>(true);
    // Only ever switches the flag on, so a value of true set before Start stays.
    if (CombatServices::NetworkClientOnly()) disableLocalLogic = true;
    CreateBladePainterArray();
    RegisterBladePainters();
}

// The search begins at the parent so that painters beside the blade are found too. Each list is
// filled only when empty, which keeps lists that were assigned beforehand.
void Blade::CreateBladePainterArray() {
    engine::GameObject* root = gameObject()->ParentObject();
    if (!root) root = gameObject();
    auto all = [&] {
        std::vector<engine::Ref<BladePainter>> out;
        for (BladePainter* p : root->GetComponentsInChildren<BladePainter>(true)) out.emplace_back(p);
        return out;
    };
    if (bladePainters.empty()) bladePainters = all();
    if (allBladePainters.empty()) allBladePainters = all();
}

void Blade::RegisterBladePainters() {
    for (const auto& p : allBladePainters)
        if (p) p->blade = engine::Ref<Blade>(this);
}

// Fills the lists on demand, so it can be called before Start has run.
const std::vector<engine::Ref<BladePainter>>& Blade::GetAllBladePainters() {
    if (bladePainters.empty() || allBladePainters.empty()) CreateBladePainterArray();
    return allBladePainters;
}

// A larger multiplier means less drag: 1 gives 3000 - 1000 = 2000, and 3 or more gives 0, because
// the cap keeps the damper from going negative.
float Blade::SlashDamper() const {
    return kMaxDamper - std::min(1000.0f * slashMultiplier, kMaxDamper);
}

float Blade::StabDamper() const {
    return kMaxDamper - std::min(1000.0f * stabMultiplier, kMaxDamper);
}

void Blade::OnTriggerEnter(engine::Collider* other) {
    HandleBladeCutStart(other, this);
}

void Blade::OnTriggerExit(engine::Collider* other) {
    HandleBladeCutEnd(other, this);
}

void Blade::HandleBladeCutStart(engine::Collider* collision, IBlade* iBlade) {
    if (!collision) return;
    forceNotAsleepThisFrame = true;
    engine::GameObject* object = collision->gameObject();
    // This becomes the record's key. It must be the object that holds the damageable, since
    // HandleBladeCutEnd looks the record up by that object.
    engine::GameObject* penetrated = object;
    IWeaponDamageable* damageable = object->GetComponent<IWeaponDamageable>();
    if (!damageable)
        if (engine::GameObject* parent = object->ParentObject()) {
            damageable = parent->GetComponent<IWeaponDamageable>();
            penetrated = parent;
        }
    // A cuttable object is recorded under the collider's own object with no paintables. It makes
    // no joint, but its record keeps an existing one alive, as FixedUpdate waits for an empty
    // list.
    if (!damageable) {
        engine::GameObject* parent = object->ParentObject();
        if (object->GetComponent<CuttableObject>() || (parent && parent->GetComponent<CuttableObject>()))
            AddPenetratingGameObject(object, collision, iBlade, {});
        return;
    }
    // Organs and bones never get a record or a joint, so their later exit finds nothing to remove.
    if (damageable->IsOrgan()) {
        if (disableLocalLogic) return;
        if (!damageable->IsBone() || CheckBoneBreak(damageable, collision, -1.0f)) damageable->Destory();
        return;
    }
    // Recorded before the local-logic check, so painting also works where no joint may be made.
    AddPenetratingGameObject(penetrated, collision, iBlade, damageable->bladePaintables());
    if (disableLocalLogic) return;
    JoinFlesh(collision);
}

// The blade has at most one drag joint. Entering a second flesh body moves the joint to that body
// instead of adding another.
void Blade::JoinFlesh(engine::Collider* collision) {
    engine::Rigidbody* flesh = BodyOnObjectOrParent(collision->gameObject());
    if (!flesh || !weaponRigidbody) return;
    if (joint && joint->connectedBody()) {
        if (joint->connectedBody() != flesh) joint->SetConnectedBody(flesh);
        return;
    }
    // A joint whose flesh body went away is inert; it goes before the new one is made.
    DestroyJoint();
    auto* j = weaponRigidbody->gameObject()->AddComponent<engine::ConfigurableJoint>();
    if (dragPoint) j->SetAnchor(dragPoint->localPosition());
    j->SetConnectedBody(flesh);
    // The weapon may slide along Y and Z and turn about X, but cannot shift along X or turn about
    // Y or Z.
    j->SetAngularXMotion(engine::ConfigurableJointMotion::Free);
    j->SetAngularYMotion(engine::ConfigurableJointMotion::Locked);
    j->SetAngularZMotion(engine::ConfigurableJointMotion::Locked);
    j->SetXMotion(engine::ConfigurableJointMotion::Locked);
    j->SetYMotion(engine::ConfigurableJointMotion::Free);
    j->SetZMotion(engine::ConfigurableJointMotion::Free);
    j->SetEnableCollision(true);
    // Damping is worked out only when a joint is made. Multipliers changed later take effect with
    // the next joint, not when this one is moved to another body.
    const engine::JointDrive slash{0.0f, SlashDamper(), FLT_MAX};
    const engine::JointDrive stab{0.0f, StabDamper(), FLT_MAX};
    j->SetAngularXDrive(slash);
    j->SetAngularYZDrive(slash);
    j->SetXDrive(slash);
    j->SetYDrive(slash);
    j->SetZDrive(stab);
    joint = engine::Ref<engine::ConfigurableJoint>(j);
}

void Blade::DestroyJoint() {
    if (engine::ConfigurableJoint* j = joint.get()) {
        // Disabled now, so it holds in no further step of this frame; the component goes at the frame's end.
        j->SetEnabled(false);
        engine::Destroy(j);
    }
    // Cleared at once, so JoinFlesh can make a new joint in the same frame while the old component
    // still awaits removal.
    joint.reset();
}

void Blade::AddPenetratingGameObject(engine::GameObject* object, engine::Collider* collider, IBlade* iBlade,
                                     const std::vector<engine::Ref<BladePaintable>>& paintables) {
    PenetratingObject record;
    record.gameObject = engine::Ref<engine::GameObject>(object);
    record.collider = engine::Ref<engine::Collider>(collider);
    record.bladePaintables = paintables;
    if (iBlade) record.painters = iBlade->GetBladePainters();
    for (const auto& painter : record.painters)
        if (painter) painter->AddBladePaintable(paintables);
    penetratingGameObjects.push_back(std::move(record));
}

// Matches by object, not by collider. A part entered through two colliders has two records, and
// each exit removes the earliest one left; no match is a no-op.
void Blade::RemovePenetratingGameObject(engine::GameObject* object, IBlade* iBlade) {
    auto it = std::find_if(penetratingGameObjects.begin(), penetratingGameObjects.end(),
                           [&](const PenetratingObject& p) { return p.gameObject.get() == object; });
    if (it == penetratingGameObjects.end()) return;
    if (iBlade)
        for (const auto& painter : iBlade->GetBladePainters())
            if (painter) painter->RemoveBladePaintable(it->bladePaintables);
    penetratingGameObjects.erase(it);
}

// Tests the object first and then its parent, in the same order as the entry, so both arrive at
// the same key.
void Blade::HandleBladeCutEnd(engine::Collider* collision, IBlade* iBlade) {
    if (!collision) return;
    engine::GameObject* object = collision->gameObject();
    if (object->GetComponent<IWeaponDamageable>()) {
        RemovePenetratingGameObject(object, iBlade);
        return;
    }
    engine::GameObject* parent = object->ParentObject();
    if (parent && parent->GetComponent<IWeaponDamageable>()) {
        RemovePenetratingGameObject(parent, iBlade);
        return;
    }
    if (Generic::GetParentWithComponent<CuttableObject>(object)) RemovePenetratingGameObject(object, iBlade);
}

void Blade::FixedUpdate() {
    // A part that went away (destroyed, or its collider switched off) sends no exit: its record ends here.
    for (size_t i = penetratingGameObjects.size(); i-- > 0;) {
        PenetratingObject& p = penetratingGameObjects[i];
        if (p.gameObject && p.collider && p.collider->isActiveAndEnabled()) continue;
        for (const auto& painter : p.painters)
            if (painter) painter->RemoveBladePaintable(p.bladePaintables);
        penetratingGameObjects.erase(penetratingGameObjects.begin() + std::ptrdiff_t(i));
    }
    if (penetratingGameObjects.empty() && joint) DestroyJoint();
}

// A collider without a body never breaks. With a multiplier of 2, a speed of 2 gives 4 * 2 = 8 and
// holds, while 3 gives 18 and breaks; exactly 9 still holds.
bool Blade::CheckBoneBreak(IWeaponDamageable*, engine::Collider* collision, float collisionMagnitude) {
    engine::Rigidbody* bone = collision ? collision->attachedRigidbody() : nullptr;
    if (!bone) return false;
    if (collisionMagnitude < 0.0f) {
        const engine::Vector3 a = collision->ClosestPoint(transform()->position());
        const engine::Vector3 b = bladeTriggerCollider ? bladeTriggerCollider->ClosestPoint(bone->position())
                                                       : transform()->position();
        // Both velocities are taken at the midpoint between the two nearest points, so the spin of
        // a swung weapon counts as well as its travel. Without a weapon body, the bone's own speed
        // decides.
        const engine::Vector3 m = (a + b) * 0.5f;
        engine::Vector3 relative = bone->GetPointVelocity(m);
        if (weaponRigidbody) relative = relative - weaponRigidbody->GetPointVelocity(m);
        collisionMagnitude = relative.magnitude();
    }
    const float factor = IsStabbing(collision) ? stabBoneMultiplier : slashBoneMultiplier;
    return collisionMagnitude * collisionMagnitude * factor > kBoneBreakThreshold;
}

// Without a tip, every hit counts as a slash.
bool Blade::IsStabbing(engine::Collider* collision) const {
    if (!bladeTip || !collision) return false;
    engine::RaycastHit hit;
    return collision->Raycast(bladeTip->position(), bladeTip->forward(), hit, 100.0f);
}

bool Blade::BladeIsAwake() {
    if (!bladeIsAsleep) return true;
    const int frame = engine::Time::frameCount();
    // Later calls in a frame get the first answer, so all painters agree. A trigger entered after
    // that evaluation leaves its flag set for the next one.
    if (lastFrameAwakeChecked == frame) return calculatedAwakeValue;
    const engine::Vector3 position = transform()->position();
    // The distance runs from the last awake position, not the last frame, so slow drift adds up:
    // at 0.004 m a frame, the third frame reaches 0.012 m and wakes the blade.
    if (forceNotAsleepThisFrame || (position - oldPosition).sqrMagnitude() > sqrSleepDistance) {
        oldPosition = position;
        calculatedAwakeValue = true;
        forceNotAsleepThisFrame = false;
    } else {
        calculatedAwakeValue = false;
    }
    lastFrameAwakeChecked = frame;
    return calculatedAwakeValue;
}

void Blade::OnCloned(const engine::CloneMap& map) {
    // The clone starts inside nothing and untied. The reference is only dropped, as DestroyJoint
    // would disable and destroy the joint it names.
    joint.reset();
    weaponRigidbody = map.Remap(weaponRigidbody);
    dragPoint = map.Remap(dragPoint);
    bladeTriggerCollider = map.Remap(bladeTriggerCollider);
    penetratingGameObjects.clear();
    bladeTip = map.Remap(bladeTip);
    for (auto& p : bladePainters) p = map.Remap(p);
    for (auto& p : allBladePainters) p = map.Remap(p);
}

}  // namespace bw
