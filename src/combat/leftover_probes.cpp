/*
 * Holds an early blade with its solid collider, and small probes that log impacts or push a body.
 * The blade's trigger entry switches collisions off, destroys the part and joins the touched body
 * to the weapon; its physics step later undoes the joint and the ignored collisions when the
 * bounds no longer overlap. The solid collider reads the tag the blade records on entry. The
 * logging probes each latch after their first event, so later contacts add no output.
 */
#include "src/combat/leftover_probes.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gizmos.h"
#include "src/combat/combat_layers.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/combat/weapon.h"

namespace bw {

using engine::Collider;
using engine::ConfigurableJointMotion;
using engine::Rigidbody;
using engine::Vector3;

namespace {

std::vector<engine::Ref<Collider>> CollidersOf(engine::GameObject* go) {
    std::vector<engine::Ref<Collider>> out;
    if (go)
        for (Collider* c : go->GetComponents<Collider>()) out.emplace_back(c);
    return out;
}

/// The colliders that move with body.
std::vector<engine::Ref<Collider>> CollidersOf(Rigidbody* body) {
    // The attachedRigidbody test drops colliders of other bodies nested below this one, such as
    // the next limb in a jointed hierarchy.
    std::vector<engine::Ref<Collider>> out;
    if (body)
        for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>(true))
            if (c->attachedRigidbody() == body) out.emplace_back(c);
    return out;
}

}  // namespace

// ---- BladeOLD ----

bool BladeOLD::Has(bool present, const char* what) {
    if (present) return true;
    // The first letter of the name picks the warning bit: dragPoint is 1, bladeTriggerCollider 2,
    // weapon 4. After warnings for dragPoint and weapon the mask is 5, and only a missing
    // bladeTriggerCollider can still log. A further name must not share a first letter with these.
    const int bit = what[0] == 'd' ? 1 : what[0] == 'b' ? 2 : 4;
    if (!(warned_ & bit)) {
        warned_ |= bit;
        engine::Log::Warning("BladeOLD " + name() + " has no " + what + "; that step does nothing");
    }
    return false;
}

void BladeOLD::Awake() {
    CombatLayers::SetTriggerKind(*gameObject(), CombatLayers::kBladeContact, engine::Collider::kAllContacts);
}

void BladeOLD::Start() {
    // Replaces an assigned body with the search result, even when the search finds none; without a
    // body no joint is made.
    weaponRigidbody = engine::Ref<Rigidbody>(gameObject()->GetComponentInParent<Rigidbody>(true));
}

void BladeOLD::OnTriggerEnter(Collider* other) {
    if (!other) return;
    auto* damageable = other->gameObject()->GetComponentInParent<IWeaponDamageable>(true);
    if (!damageable) return;
    if (Has(bool(dragPoint), "dragPoint")) dragPoint->SetActive(true);
    bladePenetrating = true;
    colliderTagName = other->gameObject()->tag();
    penetrated_ = engine::Ref<engine::GameObject>(other->gameObject());
    if (Has(bool(weapon), "weapon")) weapon->IgnoreCollision(CollidersOf(other->gameObject()), true);
    damageable->Destory(std::nullopt);
    collisionEnterPos = transform()->position();
    // A joint that already holds a body is kept, so entering a second part destroys that part but
    // does not add another joint.
    if ((!joint || !joint->connectedBody()) && weaponRigidbody && dragPoint) {
        auto* j = weaponRigidbody->gameObject()->AddComponent<engine::ConfigurableJoint>();
        // The anchor is expressed in the weapon body's local space, hence the conversion from the
        // drag point's world position.
        j->SetAnchor(weaponRigidbody->transform()->InverseTransformPoint(dragPoint->transform()->position()));
        j->SetConnectedBody(other->gameObject()->GetComponentInParent<Rigidbody>(true));
        // Leaves three freedoms: turning about the joint's X axis and sliding along its Y and Z
        // axes. Movement along X and the other two rotations are locked.
        j->SetAngularXMotion(ConfigurableJointMotion::Free);
        j->SetAngularYMotion(ConfigurableJointMotion::Locked);
        j->SetAngularZMotion(ConfigurableJointMotion::Locked);
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Free);
        j->SetZMotion(ConfigurableJointMotion::Free);
        joint = engine::Ref<engine::ConfigurableJoint>(j);
    }
}

void BladeOLD::OnTriggerExit(Collider* other) {
    bladePenetrating = false;
    colliderTagName.clear();
    if (other && other->gameObject()->GetComponentInParent<IWeaponDamageable>(true))
        collisionExitPos = transform()->position();
}

void BladeOLD::FixedUpdate() {
    ++waitCount;
    // Release hangs on the joint, not on the trigger exit, which only clears the flag and tag and
    // records a position.
    if (!joint) return;
    Rigidbody* connected = joint->connectedBody();
    const auto colliders = CollidersOf(connected);
    if (connected && Has(bool(bladeTriggerCollider), "bladeTriggerCollider")) {
        const engine::Bounds mine = bladeTriggerCollider->bounds();
        // One overlapping collider is enough to keep the joint. Bounds enclose the shapes, so they
        // can still overlap after the shapes themselves have parted, and release may come a little
        // later than visible separation.
        for (const auto& c : colliders)
            if (c && mine.Intersects(c->bounds())) return;
    }
    if (Has(bool(weapon), "weapon")) weapon->IgnoreCollision(colliders, false);
    if (dragPoint) dragPoint->SetActive(false);
    engine::Destroy(joint.get());
    // Clearing the reference makes the next step return early and lets a later entry build a new
    // joint.
    joint = {};
}

void BladeOLD::OnCloned(const engine::CloneMap& map) {
    // The copy starts without a joint, while its authored references are remapped to its own
    // objects.
    joint = {};
    weaponRigidbody = map.Remap(weaponRigidbody);
    dragPoint = map.Remap(dragPoint);
    bladeTriggerCollider = map.Remap(bladeTriggerCollider);
    weapon = map.Remap(weapon);
    penetrated_ = {};
}

// ---- BladeColliderOLD ----

void BladeColliderOLD::OnCollisionEnter(const engine::Collision& collision) {
    if (!bladeTrigger || !collision.gameObject || !collision.collider) return;
    // An empty name means no part is recorded; without this test an object with an empty tag would
    // match. The match is by tag, so it covers other objects sharing the tag, not just the one
    // penetrated.
    if (!bladeTrigger->colliderTagName.empty() &&
        collision.gameObject->tag() == bladeTrigger->colliderTagName)
        if (auto* mine = GetComponent<Collider>())
            engine::Physics::IgnoreCollision(collision.collider, mine, true);
}

void BladeColliderOLD::OnCollisionExit(const engine::Collision& collision) {
    if (!bladeTrigger || !collision.gameObject || !collision.collider) return;
    if (!bladeTrigger->colliderTagName.empty() &&
        collision.gameObject->tag() == bladeTrigger->colliderTagName)
        if (auto* mine = GetComponent<Collider>())
            engine::Physics::IgnoreCollision(collision.collider, mine, false);
}

// ---- CalculateImpactForce ----

void CalculateImpactForce::Start() {
    thisCollider = engine::Ref<Collider>(GetComponent<Collider>());
}

void CalculateImpactForce::OnTriggerEnter(Collider* other) {
    if (collisionDone || !other) return;
    Rigidbody* body = other->attachedRigidbody();
    if (!body) return;
    if (!parentRigidbody) {
        if (!warned_) engine::Log::Warning("CalculateImpactForce " + name() + " has no parentRigidbody");
        warned_ = true;
        return;
    }
    // Set only after both bodies are known, so a collider without a rigid body does not use up the
    // single measurement.
    collisionDone = true;
    const Vector3 sum = parentRigidbody->GetPointVelocity(body->position()) +
                        body->GetPointVelocity(parentRigidbody->position());
    engine::Log::Info("CollisionMagnitude1:" + std::to_string(sum.magnitude()));
    const Vector3 a = other->ClosestPoint(parentRigidbody->position());
    const Vector3 b = thisCollider ? thisCollider->ClosestPoint(body->position()) : transform()->position();
    // Both velocities are taken at the midpoint between the two closest points, so spin counts as
    // well as travel. If the other body moves at 3 along an axis and this one at -2, the logged
    // magnitude is 5.
    const Vector3 m = (a + b) * 0.5f;
    const Vector3 otherVelocity = body->GetPointVelocity(m);
    const Vector3 ownVelocity = parentRigidbody->GetPointVelocity(m);
    engine::Log::Info("collisionMagnitude2:" + std::to_string((otherVelocity - ownVelocity).magnitude()));
    // Blue shows the other body's velocity, red this one's, and green the difference between them.
    engine::Gizmos::DrawRay(a, otherVelocity, engine::Color::blue, 1000);
    engine::Gizmos::DrawRay(b, ownVelocity, engine::Color::red, 1000);
    engine::Gizmos::DrawRay(m, otherVelocity - ownVelocity, engine::Color::green, 1000);
}

void CalculateImpactForce::OnCollisionEnter(const engine::Collision& collision) {
    // This latch is separate from the trigger's, so one trigger entry and one solid contact can
    // both be logged, in either order.
    if (!doCollision) return;
    doCollision = false;
    engine::Log::Info("Orlin collision inpulse:" + std::to_string(collision.impulse.magnitude()));
    engine::Log::Info("Orlin collision velocity:" + std::to_string(collision.relativeVelocity.magnitude()));
}

// ---- CalculateTimeToCollision ----

void CalculateTimeToCollision::Awake() {
    wokeAt_ = engine::Time::time();
}

void CalculateTimeToCollision::OnCollisionEnter(const engine::Collision&) {
    if (collided) return;
    collided = true;
    // Logs elapsed time, not the clock: waking at 12.5 and touching at 14.0 gives 1.5.
    engine::Log::Info("COLLISION TIME:" + std::to_string(engine::Time::time() - wokeAt_));
}

// ---- OppositeGravity ----

void OppositeGravity::Start() {
    rb = engine::Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (!rb) engine::Log::Warning("OppositeGravity " + name() + " has no rigid body; it pushes nothing");
}

void OppositeGravity::FixedUpdate() {
    // The direction follows the object's current rotation: upright, the default thrust pushes with
    // 60 straight up; tipped on its side, it pushes sideways.
    if (rb) rb->AddForce(transform()->up() * thrust);
}

}  // namespace bw
