/*
 * Ties a scene object to a Bullet rigid body. Settings live in plain fields that outlast the body,
 * so they can be changed with no body present and are applied when CreateBody makes one. Bullet
 * puts a body's origin at its centre of mass, so poses pass through comFrame_: body pose =
 * transform pose * comFrame_, and the inverse leads back. Changes to mass or centre of mass set
 * shapeDirty_, and RebuildShape later derives shape, inertia and frame together; getters of those
 * results flush the world first. Forces and velocities go straight to the Bullet body and are
 * ignored when there is none or it is kinematic.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Bodies below these speeds for Bullet's deactivation time (2 s) fall asleep (m/s, rad/s).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
}  // namespace

Rigidbody::Rigidbody() = default;

// Copies settings only. The Bullet body, collider and joint lists, pending moves and computed
// inertia are left out, so a clone builds its own in CreateBody and RebuildShape.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Cloneable<Rigidbody>(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      detectCollisions_(o.detectCollisions_),
      interpolation_(o.interpolation_),
      collisionDetection_(o.collisionDetection_),
      constraints_(o.constraints_),
      userCenterOfMass_(o.userCenterOfMass_),
      centerOfMass_(o.centerOfMass_) {}

// DestroyBody returns at once when body_ is null, so OnDisable, OnDestroy and the destructor may
// each call it in turn.
Rigidbody::~Rigidbody() {
    DestroyBody();
}

void Rigidbody::OnEnable() {
    Physics::Install();
    CreateBody();
    // Colliders below that belonged to the world or to a body further up now belong to this one.
    for (Collider* c : GetComponentsInChildren<Collider>())
        if (c->attach_ != Collider::Attach::None && c->body_ != this && c->NearestBody() == this)
            c->Reregister();
}

void Rigidbody::OnDisable() {
    DestroyBody();
}
void Rigidbody::OnDestroy() {
    DestroyBody();
}
// A new parent changes the body's depth in the hierarchy, so the world's depth order is marked
// stale.
void Rigidbody::OnTransformParentChanged() {
    PhysicsWorld::Get().HierarchyChanged();
}

// Starts the body with an empty shape. Setting shapeDirty_ at the end leaves the real shape,
// inertia and centre of mass to RebuildShape, once colliders have attached.
void Rigidbody::CreateBody() {
    if (body_) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    emptyShape_ = std::make_unique<btEmptyShape>();
    // No motion state is passed (nullptr): poses are copied to and from the transform explicitly.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, emptyShape_.get(), ToBt(inertia_));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kBodyObject);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    const PhysicMaterial defaults;
    body_->setFriction(defaults.dynamicFriction);
    body_->setRestitution(defaults.bounciness);
    comFrame_ = btTransform::getIdentity();
    if (userCenterOfMass_) comFrame_.setOrigin(ToBt(centerOfMass_));
    // No real step equals -1, so the next ApplyDamping is sure to recompute.
    dampingStep_ = -1.f;
    inWorld_ = true;
    // Mass, flags and pose must be set before addRigidBody, which reads the static, kinematic and
    // gravity flags and computes the broadphase bounds from the pose.
    ApplyMassProperties();
    PlaceBodyAtTransform();
    w.world().addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (isKinematic_) body_->forceActivationState(DISABLE_DEACTIVATION);
    w.AddBody(this);
    // The body already stands at this pose, so its change stamp counts as seen.
    stamp_ = transform()->changeStamp();
    shapeDirty_ = true;
    activeLastStep_ = true;
    w.BodyChanged();
}

// Takes the body down in dependency order: joints, then the world's references, then colliders,
// and last the Bullet objects. Colliders that are still active are queued again, so the next Flush
// can attach them elsewhere.
void Rigidbody::DestroyBody() {
    if (!body_) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    const bool destroyed = isDestroyRequested();
    // Runs while the body still exists, because constraints point at it. The loop walks a copy, so
    // a joint may edit joints_ meanwhile; the flag tells destruction from mere disabling.
    for (Joint* j : std::vector<Joint*>(joints_)) j->BodyGone(this, destroyed);
    joints_.clear();
    w.world().removeRigidBody(body_.get());
    w.RemoveBody(this);
    inWorld_ = false;
    for (Collider* c : std::vector<Collider*>(followers_)) c->Unregister();
    for (Collider* c : colliders_) {
        c->attach_ = Collider::Attach::None;
        c->body_ = nullptr;
    }
    std::vector<Collider*> orphans;
    orphans.swap(colliders_);
    followers_.clear();
    // The body goes before the shapes, since it holds a raw pointer to one of them; the compound
    // in turn points at the colliders' shapes, which are released last, in the loop below.
    body_.reset();
    compound_.reset();
    emptyShape_.reset();
    for (Collider* c : orphans) {
        c->shape_.reset();
        if (c->isActiveAndEnabled()) w.QueueCollider(c);
    }
}

void Rigidbody::Flush() {
    PhysicsWorld::Get().Flush();
}

// Picks one of three shapes: the empty one without colliders, the collider's own shape for a
// single collider with no user centre of mass, else a compound. The body is then re-added around
// the new centre while the object's pose stays put.
void Rigidbody::RebuildShape() {
    shapeDirty_ = false;
    if (!body_) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    // Recovers the object's pose with the old frame before it is replaced. With an old offset of 1
    // on x and the body at 6, the object is at 5; a new offset of 2 puts the body at 7 and the
    // object remains at 5.
    const btTransform transformPose = body_->getWorldTransform() * comFrame_.inverse();

    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(1, 1, 1);
    btCollisionShape* shape = emptyShape_.get();
    std::unique_ptr<btCompoundShape> compound;
    if (colliders_.empty()) {
        inertia = btVector3(1, 1, 1) * (mass_ / 6);  // a unit cube's
    } else if (colliders_.size() == 1 && !userCenterOfMass_) {
        // The collider's offset becomes the centre of mass frame, so its shape can be used
        // directly, without a compound.
        shape = colliders_[0]->shape_.get();
        principal = colliders_[0]->relToBody_;
        shape->calculateLocalInertia(mass_, inertia);
    } else {
        compound = std::make_unique<btCompoundShape>(true, int(colliders_.size()));
        float volume = 0;
        for (Collider* c : colliders_) volume += c->volume_;
        std::vector<btScalar> masses;
        for (Collider* c : colliders_) {
            compound->addChildShape(c->relToBody_, c->shape_.get());
            // Mass is shared by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5. If the total
            // volume is zero, it is split evenly, 5 and 5.
            masses.push_back(volume > 0 ? mass_ * c->volume_ / volume : mass_ / float(colliders_.size()));
            // Bullet needs a positive mass for each child, so a collider without volume gets a
            // tiny one.
            if (masses.back() <= 0) masses.back() = 1e-6f;
        }
        // Yields the common centre of mass, the principal axes and the inertia about them. A user
        // centre then replaces only the origin; axes and inertia stay as computed.
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        if (userCenterOfMass_) principal.setOrigin(ToBt(centerOfMass_));
        const btTransform toPrincipal = principal.inverse();
        // Children were added relative to the object and must now be relative to the principal
        // frame. Passing false puts off the bounds, which are recomputed once after the loop.
        for (size_t i = 0; i < colliders_.size(); ++i)
            compound->updateChildTransform(int(i), toPrincipal * colliders_[i]->relToBody_, false);
        compound->recalculateLocalAabb();
        shape = compound.get();
    }
    if (colliders_.empty() && userCenterOfMass_) principal.setOrigin(ToBt(centerOfMass_));
    // A user-set centre is kept; otherwise the computed one is stored for centerOfMass().
    if (!userCenterOfMass_) centerOfMass_ = FromBt(principal.getOrigin());
    inertia_ = FromBt(inertia);

    const bool frameChanged = !(principal == comFrame_);
    // The body leaves the world while its shape changes, so that re-adding it creates fresh bounds
    // and pairs instead of keeping contacts of the old shape.
    w.world().removeRigidBody(body_.get());
    body_->setCollisionShape(shape);
    // This frees the previous compound, which is possible only now that the body points at the new
    // shape.
    compound_ = std::move(compound);
    comFrame_ = principal;
    body_->setWorldTransform(transformPose * principal);
    // The interpolation pose moves along, so that a shift of the frame is not read as motion.
    body_->setInterpolationWorldTransform(transformPose * principal);
    bool materials = false;
    for (Collider* c : colliders_) materials |= bool(c->sharedMaterial());
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // The material callback is requested only if at least one collider has a shared material;
    // otherwise the body's default friction and bounciness apply.
    body_->setCollisionFlags(materials ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : flags);
    ApplyMassProperties();
    ApplyCcd();
    w.world().addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (isKinematic_) body_->forceActivationState(DISABLE_DEACTIVATION);
    if (frameChanged)
        for (Joint* j : std::vector<Joint*>(joints_)) {
            // Constraint frames are relative to the centre of mass, so a moved frame makes them
            // stale. Each joint is disconnected and queued to be built again by a later Flush.
            j->Disconnect();
            w.QueueJoint(j);
        }
}

// Pushes mass, kinematic state, gravity and axis locks to the body. Does nothing without one,
// since CreateBody calls it again.
void Rigidbody::ApplyMassProperties() {
    if (!body_) return;
    int flags = body_->getCollisionFlags();
    if (isKinematic_) {
        // Zero mass makes Bullet mark the body static, so the flags are read after this call and
        // the static bit is swapped for the kinematic one.
        body_->setMassProps(0, btVector3(0, 0, 0));
        flags = (body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body_->setMassProps(mass_, ToBt(inertia_));
        flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body_->setCollisionFlags(flags);
    body_->updateInertiaTensor();
    int bodyFlags = body_->getFlags();
    if (useGravity_) {
        body_->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(PhysicsWorld::Get().world().getGravity());
    } else {
        // The flag keeps Bullet from handing the body the world's gravity when it is added or when
        // the world's gravity changes.
        body_->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 blocks motion along that world axis: FreezePositionY alone gives (1, 0, 1).
    body_->setLinearFactor(btVector3((constraints_ & FreezePositionX) ? 0 : 1,
                                     (constraints_ & FreezePositionY) ? 0 : 1,
                                     (constraints_ & FreezePositionZ) ? 0 : 1));
    body_->setAngularFactor(btVector3((constraints_ & FreezeRotationX) ? 0 : 1,
                                      (constraints_ & FreezeRotationY) ? 0 : 1,
                                      (constraints_ & FreezeRotationZ) ? 0 : 1));
}

// Converts drag to Bullet damping for this step length and caches by step. Requires an existing
// body and a positive step.
void Rigidbody::ApplyDamping(float step) {
    if (step == dampingStep_) return;
    dampingStep_ = step;
    // Bullet scales velocities by (1 - d)^h; we want 1 / (1 + h drag) per step.
    auto convert = [step](float drag) {
        // Solves (1 - d)^h = 1 / (1 + h drag) for d. With h = 0.02 and drag 1, d is about 0.628,
        // and 0.372^0.02 gives about 0.980 = 1 / 1.02.
        return drag > 0 ? btScalar(1 - std::pow(1 + double(step) * drag, -1.0 / step)) : btScalar(0);
    };
    body_->setDamping(convert(drag_), convert(angularDrag_));
}

// Sizes continuous collision from the current shape, hence the call from RebuildShape too. A
// threshold of 0 turns it off.
void Rigidbody::ApplyCcd() {
    if (!body_) return;
    if (collisionDetection_ == CollisionDetectionMode::Discrete || colliders_.empty()) {
        body_->setCcdMotionThreshold(0);
        body_->setCcdSweptSphereRadius(0);
        return;
    }
    btVector3 mn, mx;
    body_->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * 0.5f;
    // Uses the smallest half extent: bounds of 2 x 1 x 4 give r = 0.5, so sweeping starts beyond
    // 0.5 m of motion per step, with a sphere of 0.4 that fits inside the body.
    btScalar r = half[half.minAxis()];
    body_->setCcdMotionThreshold(r);
    body_->setCcdSweptSphereRadius(r * 0.8f);
}

void Rigidbody::ReadTransformPose(Vector3& p, Quaternion& q) const {
    p = transform()->position();
    q = transform()->rotation();
}

void Rigidbody::PlaceBodyAtTransform() {
    Vector3 p;
    Quaternion q;
    ReadTransformPose(p, q);
    const btTransform t = ToBt(p, q) * comFrame_;
    body_->setWorldTransform(t);
    // For a kinematic body the interpolation pose is left behind, because Bullet derives its
    // velocity from the difference. A dynamic body is teleported: both poses agree and it wakes.
    if (!isKinematic_) {
        body_->setInterpolationWorldTransform(t);
        body_->activate(true);
    }
    // Both ends of the interpolation get the new pose, so a teleport is not smeared across frames.
    previousPosition_ = currentPosition_ = p;
    previousRotation_ = currentRotation_ = q;
    // CreateBody calls this before the body is in the world, when there is no broadphase handle to
    // update.
    if (body_->getBroadphaseHandle()) PhysicsWorld::Get().world().updateSingleAabb(body_.get());
}

// ---- Settings ----

void Rigidbody::SetMass(float mass) {
    // NaN must be caught here, since std::max(NaN, 1e-7f) returns NaN.
    if (std::isnan(mass)) {
        Log::Warning("Rigidbody " + name() + ": NaN mass refused; keeps " + std::to_string(mass_));
        return;
    }
    // Bullet treats zero mass as static, so zero and negative values are raised to a tiny positive
    // mass.
    mass_ = std::max(mass, 1e-7f);
    shapeDirty_ = true;
    PhysicsWorld::Get().BodyChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.f);
    // Drops the cached step so that the next ApplyDamping converts the new drag.
    dampingStep_ = -1.f;
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.f);
    dampingStep_ = -1.f;
}

void Rigidbody::SetMaxAngularVelocity(float v) {
    maxAngularVelocity_ = std::max(v, 0.f);
    // Setting the current velocity again applies a lowered limit at once.
    if (body_) SetAngularVelocity(angularVelocity());
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    ApplyMassProperties();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    if (!body_) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.world().removeRigidBody(body_.get());
    ApplyMassProperties();
    // Leaving DISABLE_DEACTIVATION takes the force variant, as setActivationState will not
    // override it; without this the body could never sleep again.
    if (!on) body_->forceActivationState(ACTIVE_TAG);
    w.world().addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (on) body_->forceActivationState(DISABLE_DEACTIVATION);
    w.BodyChanged();
    // Triangle meshes collide only on kinematic bodies.
    for (Collider* c : std::vector<Collider*>(followers_))
        if (c->shape_ && c->shape_->isConcave()) c->Reregister();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) {
    interpolation_ = mode;
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetection_ = mode;
    ApplyCcd();
}

void Rigidbody::SetConstraints(int flags) {
    constraints_ = flags;
    ApplyMassProperties();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}

void Rigidbody::SetDetectCollisions(bool on) {
    if (on == detectCollisions_) return;
    detectCollisions_ = on;
    // Pairs were filtered under the old setting, so each collider's pairs must be filtered anew.
    for (Collider* c : colliders_) PhysicsWorld::Get().RefreshFilter(c);
    for (Collider* c : followers_) PhysicsWorld::Get().RefreshFilter(c);
}

Vector3 Rigidbody::centerOfMass() {
    Flush();
    return centerOfMass_;
}

// The point stays fixed as colliders come and go, until ResetCenterOfMass hands it back to
// RebuildShape.
void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
    userCenterOfMass_ = true;
    centerOfMass_ = localPoint;
    shapeDirty_ = true;
    PhysicsWorld::Get().BodyChanged();
}

void Rigidbody::ResetCenterOfMass() {
    userCenterOfMass_ = false;
    shapeDirty_ = true;
    PhysicsWorld::Get().BodyChanged();
}

Vector3 Rigidbody::worldCenterOfMass() {
    Flush();
    return body_ ? FromBt(body_->getCenterOfMassPosition()) : transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() {
    Flush();
    return inertia_;
}

// ---- Pose and motion ----

Vector3 Rigidbody::position() const {
    if (!body_) return transform()->position();
    // Undoes the centre of mass offset, so this is the object's origin as the simulation has it.
    return FromBt((body_->getWorldTransform() * comFrame_.inverse()).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!body_) return transform()->rotation();
    return FromBt((body_->getWorldTransform() * comFrame_.inverse()).getRotation());
}

void Rigidbody::SetPosition(const Vector3& p) {
    // The transform comes first because PlaceBodyAtTransform reads it; the stamp taken afterwards
    // marks this change as already applied. Velocities are kept.
    transform()->SetPosition(p);
    if (!body_) return;
    PlaceBodyAtTransform();
    stamp_ = transform()->changeStamp();
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform()->SetRotation(q);
    if (!body_) return;
    PlaceBodyAtTransform();
    stamp_ = transform()->changeStamp();
}

// Only records the target and wakes the body; neither the transform nor the body moves here. A
// second call before the target is used replaces the first.
void Rigidbody::MovePosition(const Vector3& p) {
    hasPendingPosition_ = true;
    pendingPosition_ = p;
    PhysicsWorld::Get().BodyChanged();
    if (body_) body_->activate(true);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    hasPendingRotation_ = true;
    pendingRotation_ = q;
    PhysicsWorld::Get().BodyChanged();
    if (body_) body_->activate(true);
}

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : Vector3::zero;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(ToBt(v));
    // Setting a zero velocity does not wake a sleeping body.
    if (v.sqrMagnitude() > 0) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : Vector3::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!body_ || isKinematic_) return;
    Vector3 clamped = w;
    const float m = w.magnitude();
    // Scales the whole vector, keeping the axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0).
    if (m > maxAngularVelocity_) clamped = w * (maxAngularVelocity_ / m);
    body_->setAngularVelocity(ToBt(clamped));
    if (m > 0) body_->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!body_) return Vector3::zero;
    // Bullet expects an offset from the centre of mass, not from the object's origin, and adds the
    // spin's share there to the linear velocity.
    return FromBt(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!body_ || isKinematic_ || force.sqrMagnitude() == 0) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass later, so multiplying here cancels it: an acceleration of 2
            // on 3 kg becomes a force of 6. Forces act over the step, while impulses change
            // velocity at once.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!body_ || isKinematic_ || torque.sqrMagnitude() == 0) return;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Angular acceleration or velocity change whatever the inertia: scale by the world inertia tensor.
        const btMatrix3x3& inv = body_->getInvInertiaTensorWorld();
        // A near-singular inverse tensor cannot be inverted, so the call has no effect.
        if (std::fabs(inv.determinant()) < 1e-20f) return;
        // Inverting the inverse gives the inertia itself: a velocity change of 3 about an axis
        // with inertia 2 needs a torque impulse of 6.
        t = inv.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyTorque(t);
    else
        body_->applyTorqueImpulse(t);
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!body_ || isKinematic_ || force.sqrMagnitude() == 0) return;
    btVector3 f = ToBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    // The lever arm runs from the centre of mass: a force of (0, 10, 0) applied 2 m along x also
    // gives a torque of (0, 0, 20).
    const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyForce(f, rel);
    else
        body_->applyImpulse(f, rel);
    body_->activate(true);
}

// Kinematic bodies and missing ones count as awake.
bool Rigidbody::IsSleeping() const {
    return body_ && !isKinematic_ && !body_->isActive();
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    // Velocities are cleared first, so the body does not resume its old motion when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace engine
