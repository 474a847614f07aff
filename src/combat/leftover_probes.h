#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace bw {

class Weapon;

/// The first blade: a trigger that destroys any damageable part it enters (no bone test) and drags the weapon
/// through it on a joint that slides along the blade. Only old test scenes carry it; no fight content does.
class BladeOLD : public engine::Cloneable<BladeOLD> {
public:
    engine::Ref<engine::ConfigurableJoint> joint;
    engine::Ref<engine::Rigidbody> weaponRigidbody;
    engine::Ref<engine::GameObject> dragPoint;
    engine::Ref<engine::Collider> bladeTriggerCollider;
    engine::Ref<Weapon> weapon;
    bool bladePenetrating = false;
    std::string colliderTagName;
    engine::Vector3 collisionEnterPos{0, 0, 0};
    engine::Vector3 collisionExitPos{0, 0, 0};
    int waitCount = 0;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    /// Logs a missing authored reference once.
    bool Has(bool present, const char* what);
    engine::Ref<engine::GameObject> penetrated_;
    int warned_ = 0;
};

/// The old blade's solid collider: stops colliding with whatever carries the tag its blade is inside.
class BladeColliderOLD : public engine::Cloneable<BladeColliderOLD> {
public:
    /// The blade whose penetrated tag is ignored (the old blade: only it records that tag).
    engine::Ref<BladeOLD> bladeTrigger;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};

/// A probe that logs how hard the first body entering its trigger, and the first contact, hit.
class CalculateImpactForce : public engine::Cloneable<CalculateImpactForce> {
public:
    engine::Ref<engine::Rigidbody> parentRigidbody;
    engine::Ref<engine::Collider> thisCollider;
    bool collisionDone = false;
    bool doCollision = true;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool warned_ = false;
};

/// A probe that logs when its first contact came, in seconds since it woke with its scene.
class CalculateTimeToCollision : public engine::Cloneable<CalculateTimeToCollision> {
public:
    bool collided = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    double wokeAt_ = 0;
};

/// A constant push along the body's own up direction, each physics step.
class OppositeGravity : public engine::Cloneable<OppositeGravity> {
public:
    float thrust = 60;
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace bw
