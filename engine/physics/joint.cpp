/*
 * Ties a body to another body or to the world through a JointConstraint and keeps that constraint
 * in step with the component's settings. Enabling a joint queues it, and TryConnect builds the
 * constraint once the bodies are in the world. Changes of anchor, axis or break limit go through
 * Reconfigure, which drops the constraint and queues the joint again, while limits and drives are
 * written into the live one by SettingsChanged. The rest pose outlasts such rebuilds, because
 * limits and targets are measured from it. Subclasses supply their part through FillSettings.
 */
#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Limit and contact distance go from degrees to radians, 90 becoming about 1.571; bounciness is no
// angle and passes through.
JointConstraint::Limit AngularLimit(const SoftJointLimit& l, float sign = 1.f) {
    return {sign * l.limit * Mathf::Deg2Rad, l.bounciness, l.contactDistance * Mathf::Deg2Rad};
}

// Joint space -> the frame the axes are given in: X = axis, Y = secondary made perpendicular, Z = X x Y.
Quaternion JointFrame(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = axis.normalized();
    // A zero axis has no direction to normalize, so the joint falls back to the right vector.
    if (x == Vector3::zero) x = Vector3::right;
    Vector3 z = Vector3::Cross(x, secondary).normalized();
    if (z == Vector3::zero) {
        // Parallel axes: any perpendicular secondary will do, chosen the same way every time.
        const Vector3 fallback = std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward;
        z = Vector3::Cross(x, fallback).normalized();
    }
    // Crossing back makes y square to both, so the secondary axis only has to pick a plane: axis
    // (1, 0, 0) with secondary (1, 1, 0) gives z = (0, 0, 1) and y = (0, 1, 0).
    const Vector3 y = Vector3::Cross(z, x);
    // LookRotation turns forward onto z and up onto y, which leaves right on the joint axis.
    return Quaternion::LookRotation(z, y);
}

}  // namespace

// Takes settings only, not the constraint, the bodies in use or the rest pose. connected_ still
// names the original's partner until OnCloned remaps it.
Joint::Joint(const Joint& o)
    : Component(o),
      connected_(o.connected_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_),
      autoConnectedAnchor_(o.autoConnectedAnchor_),
      axis_(o.axis_),
      enableCollision_(o.enableCollision_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_),
      hasConnected_(o.hasConnected_) {}

Joint::~Joint() {
    // The world and the bodies hold plain pointers to the constraint and to this joint, so they
    // must let go before the members are freed.
    Disconnect();
    PhysicsWorld::Get().UnqueueJoint(this);
}

void Joint::OnEnable() {
    Physics::Install();
    // Each enabling takes the bodies' current relative rotation as the new rest.
    needsRest_ = true;
    PhysicsWorld::Get().QueueJoint(this);
}

void Joint::OnDisable() {
    PhysicsWorld::Get().UnqueueJoint(this);
    Disconnect();
}

void Joint::OnDestroy() {
    PhysicsWorld::Get().UnqueueJoint(this);
    Disconnect();
}

void Joint::OnCloned(const CloneMap& map) {
    connected_ = map.Remap(connected_);
}

// A body that exists but is not simulated counts as absent here; TryConnect tells the two cases
// apart.
Rigidbody* Joint::OwnBody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->inWorld() ? rb : nullptr;
}

Rigidbody* Joint::connectedBody() const {
    return connected_.get();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connected_ = Ref<Rigidbody>(body);
    // Remembers that a partner was asked for, so that a destroyed one is not mistaken for a joint
    // to the world, where null is normal.
    hasConnected_ = body != nullptr;
    connectedLost_ = false;
    needsRest_ = true;
    if (!isActiveAndEnabled()) return;
    Disconnect();
    PhysicsWorld::Get().QueueJoint(this);
}

void Joint::SetAnchor(const Vector3& a) {
    anchor_ = a;
    Reconfigure();
}

// Lasts only while the automatic anchor is off; otherwise Connect overwrites connectedAnchor_.
void Joint::SetConnectedAnchor(const Vector3& a) {
    connectedAnchor_ = a;
    Reconfigure();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConnectedAnchor_ = on;
    Reconfigure();
}

void Joint::SetAxis(const Vector3& a) {
    axis_ = a;
    Reconfigure();
}

void Joint::SetEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    // The constraint can stay as it is; only the pairs between the two bodies' colliders need
    // another look.
    RefreshBodyFilters();
}

void Joint::SetBreakForce(float f) {
    breakForce_ = f;
    // Connect decides from the break limits whether to allocate feedback, so a new limit needs a
    // new connection.
    Reconfigure();
}

void Joint::SetBreakTorque(float t) {
    breakTorque_ = t;
    Reconfigure();
}

// Reads zero unless a break limit was set when the joint connected, since feedback_ does not exist
// otherwise.
Vector3 Joint::currentForce() const {
    return feedback_ ? FromBt(feedback_->m_appliedForceBodyA) : Vector3::zero;
}
Vector3 Joint::currentTorque() const {
    return feedback_ ? FromBt(feedback_->m_appliedTorqueBodyA) : Vector3::zero;
}

float Joint::driveError() const {
    return constraint_ ? float(constraint_->DriveError().length()) * Mathf::Rad2Deg : 0.f;
}

void Joint::Reconfigure() {
    // Without a constraint there is nothing to redo: the next connection reads the new values
    // anyway. needsRest_ is not touched, so a rebuild keeps the old rest.
    if (!constraint_) return;
    Disconnect();
    PhysicsWorld::Get().QueueJoint(this);
}

void Joint::RefreshBodyFilters() {
    PhysicsWorld& w = PhysicsWorld::Get();
    // Works on the bodies of the live connection, so Disconnect must call it before clearing them.
    // bodyB_ is null for a joint to the world.
    for (Rigidbody* b : {bodyA_, bodyB_})
        if (b)
            for (Collider* c : b->colliders_) w.RefreshFilter(c);
}

Quaternion Joint::JointFrameLocal() const {
    return JointFrame(axis_, secondaryAxisOrDefault());
}

// Returns true when there is nothing left to wait for, be it connected, refused or given up, and
// false while a body is not yet in the world and another attempt makes sense.
bool Joint::TryConnect() {
    if (constraint_ || !isActiveAndEnabled() || connectedLost_) return true;
    Rigidbody* a = OwnBody();
    if (!a) {
        if (!GetComponent<Rigidbody>()) {
            Log::Warning("A joint needs a Rigidbody on its object: " + gameObject()->name());
            return true;
        }
        return false;  // its body is not simulated yet
    }
    Rigidbody* b = connected_.get();
    if (hasConnected_ && !b) {
        // From here on a null b means the fixed world, so a joint whose partner is gone must stop
        // first. The flag stays set until SetConnectedBody clears it.
        connectedLost_ = true;
        return true;
    }
    if (b == a) {
        Log::Warning("A joint cannot connect a body to itself: " + gameObject()->name());
        return true;
    }
    if (b && !b->inWorld()) return false;
    Connect(needsRest_);
    needsRest_ = false;
    return true;
}

// TryConnect must have checked the bodies: a is used without a null test, and b may be null only
// for a joint to the world.
void Joint::Connect(bool takeRest) {
    Rigidbody* a = OwnBody();
    Rigidbody* b = connected_.get();
    const Quaternion qA = a->rotation();
    const Quaternion qB = b ? b->rotation() : Quaternion::identity;
    if (takeRest) {
        // The rotation of A seen from B: with B turned 30 degrees about y and A turned 50, the
        // rest is 20 degrees about y.
        restRelative_ = Quaternion::Inverse(qB) * qA;
        startRotationA_ = qA;
        startRotationB_ = qB;
    }
    // Runs on every connection, so a rebuild takes the anchor from where the bodies are now, while
    // the rest rotation stays.
    if (autoConnectedAnchor_) {
        const Vector3 world = a->position() + qA * Vector3::Scale(anchor_, a->transform()->lossyScale());
        if (b) {
            const Vector3 local = Quaternion::Inverse(qB) * (world - b->position());
            const Vector3 s = b->transform()->lossyScale();
            // The scale is divided out because ComputeFrames multiplies it back in: 3 units under
            // a scale of 2 are stored as 1.5. A zero scale cannot be undone and gives 0.
            connectedAnchor_ = Vector3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                                       s.z != 0 ? local.z / s.z : 0);
        } else {
            connectedAnchor_ = world;
        }
    }
    // Must be set before ComputeFrames and Fill, which read both.
    bodyA_ = a;
    bodyB_ = b;
    JointConstraint::Settings s;
    ComputeFrames(s);
    Fill(s);
    constraint_ =
        std::make_unique<JointConstraint>(*a->body(), b ? *b->body() : btTypedConstraint::getFixedBody(), s);
    if (breakForce_ < FLT_MAX || breakTorque_ < FLT_MAX) {
        feedback_ = std::make_unique<btJointFeedback>();
        constraint_->setJointFeedback(feedback_.get());
        constraint_->enableFeedback(true);
    }
    PhysicsWorld& w = PhysicsWorld::Get();
    // The false leaves Bullet's own switch against collisions between linked bodies off;
    // enableCollision_ is applied through the collider filters.
    w.world().addConstraint(constraint_.get(), false);
    w.AddJoint(this);
    a->joints_.push_back(this);
    if (b) b->joints_.push_back(this);
    // Sleeping bodies would not respond to the new constraint until something else woke them.
    a->body()->activate(true);
    if (b) b->body()->activate(true);
    if (!enableCollision_) RefreshBodyFilters();
}

void Joint::Disconnect() {
    // Several paths can end here for the same joint, such as OnDisable and then the destructor;
    // after the first there is nothing left to do.
    if (!constraint_) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.world().removeConstraint(constraint_.get());
    w.RemoveJoint(this);
    for (Rigidbody* body : {bodyA_, bodyB_})
        if (body) {
            std::erase(body->joints_, this);
            if (body->body()) body->body()->activate(true);
        }
    if (!enableCollision_) RefreshBodyFilters();
    // Freed only now that the world has let go of it, and ahead of feedback_, whose address it
    // holds.
    constraint_.reset();
    feedback_.reset();
    bodyA_ = bodyB_ = nullptr;
}

void Joint::BodyGone(Rigidbody* body, bool destroyed) {
    // Has to be worked out before Disconnect, which clears both body pointers.
    const bool wasConnected = body == bodyB_ && body != bodyA_;
    Disconnect();
    if (wasConnected && destroyed) {
        connectedLost_ = true;
        return;
    }
    // The joint's own body left, or the partner only dropped out of the world, so the joint waits
    // for another try and keeps its rest.
    if (isActiveAndEnabled()) PhysicsWorld::Get().QueueJoint(this);
}

void Joint::ComputeFrames(JointConstraint::Settings& s) const {
    Rigidbody* a = bodyA_;
    Rigidbody* b = bodyB_;
    // The joint frame in A's transform frame; configured in world space the axes are world axes at the rest.
    Quaternion la = JointFrameLocal();
    if (targetInWorld()) la = Quaternion::Inverse(startRotationA_) * la;
    // Bullet's bodies carry no scale, so it has to go into the anchor here.
    const Vector3 anchorA = Vector3::Scale(anchor_, a->transform()->lossyScale());
    // Constraint frames start from the centre of mass: with that at (0, 1, 0) and unrotated, an
    // anchor at (0, 3, 0) becomes (0, 2, 0).
    s.frameA = a->comFrame_.inverse() * ToBt(anchorA, la);
    // B's frame coincides with A's at the rest: B^-1 A = r0.
    const Quaternion lb = restRelative_ * la;
    if (b) {
        const Vector3 anchorB = Vector3::Scale(connectedAnchor_, b->transform()->lossyScale());
        s.frameB = b->comFrame_.inverse() * ToBt(anchorB, lb);
    } else {
        // The fixed body stands at the world origin, so the anchor is already in its frame.
        s.frameB = ToBt(connectedAnchor_, lb);
    }
}

void Joint::Fill(JointConstraint::Settings& s) const {
    // Must come first: it sets a world target afresh, so the multiplication below does not pile up
    // over repeated SettingsChanged calls.
    FillSettings(s);
    // A world target is given for A's transform; the constraint wants it for A's centre-of-mass frame.
    if (s.targetInWorld && bodyA_) s.target = s.target * bodyA_->comFrame_.getRotation();
    if (s.targetInWorld && bodyB_) s.connectedStart = ToBt(startRotationB_) * bodyB_->comFrame_.getRotation();
}

void Joint::SettingsChanged() {
    if (!constraint_) return;
    JointConstraint::Settings& s = constraint_->settings();
    // The frames belong to the connection and are put back after Fill, which is why a new anchor
    // or axis needs Reconfigure instead.
    const btTransform fa = s.frameA, fb = s.frameB;
    Fill(s);
    s.frameA = fa;
    s.frameB = fb;
    if (bodyA_) bodyA_->body()->activate(true);
    if (bodyB_) bodyB_->body()->activate(true);
}

// ---- ConfigurableJoint ----

void ConfigurableJoint::SetSecondaryAxis(const Vector3& a) {
    secondaryAxis_ = a;
    Reconfigure();
}

void ConfigurableJoint::SetTargetRotation(const Quaternion& q) {
    // Setting the same target again returns before it would wake the bodies. The comparison is
    // exact, so q and -q count as different although they are the same rotation.
    if (q.x == targetRotation_.x && q.y == targetRotation_.y && q.z == targetRotation_.z &&
        q.w == targetRotation_.w)
        return;
    targetRotation_ = q;
    SettingsChanged();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool on) {
    if (on == worldSpace_) return;
    worldSpace_ = on;
    // The flag changes the joint frame in ComputeFrames as well as the target, so new settings
    // alone would not do.
    Reconfigure();
}

Quaternion ConfigurableJoint::CurrentJointRotation() const {
    return constraint() ? FromBt(constraint()->RelativeRotation()) : Quaternion::identity;
}

void ConfigurableJoint::FillSettings(JointConstraint::Settings& s) const {
    for (int i = 0; i < 3; ++i) {
        s.linearMotion[size_t(i)] = linear_[i];
        s.angularMotion[size_t(i)] = angular_[i];
        s.linearDrive[size_t(i)] = {linearDrive_[i].positionSpring, linearDrive_[i].positionDamper,
                                    linearDrive_[i].maximumForce};
    }
    s.linearLimit = {linearLimit_.limit, linearLimit_.bounciness, linearLimit_.contactDistance};
    s.lowTwist = AngularLimit(lowX_);
    s.highTwist = AngularLimit(highX_);
    s.swingY = AngularLimit(limitY_);
    s.swingZ = AngularLimit(limitZ_);
    s.angularDrive = {angularXDrive_.positionSpring, angularXDrive_.positionDamper,
                      angularXDrive_.maximumForce};
    if (worldSpace_) {
        const Quaternion l = JointFrameLocal();
        // With an identity joint frame, a target of 30 degrees about y and a start rotation of 50
        // about y, the wanted world rotation is 20 about y.
        const Quaternion wanted =
            Quaternion::Inverse(l * targetRotation_ * Quaternion::Inverse(l)) * startRotation();
        s.target = ToBt(wanted.normalized());
        s.targetInWorld = true;
    } else {
        s.target = ToBt(targetRotation_.normalized());
        s.targetInWorld = false;
    }
}

// ---- HingeJoint ----

void HingeJoint::SetSpring(const JointSpring& s) {
    spring_ = s;
    SettingsChanged();
}

void HingeJoint::FillSettings(JointConstraint::Settings& s) const {
    s.linearMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                      ConfigurableJointMotion::Locked};
    s.angularMotion = {useLimits_ ? ConfigurableJointMotion::Limited : ConfigurableJointMotion::Free,
                       ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked};
    // The constraint measures the connected body relative to this one: the hinge angle with its sign flipped.
    s.lowTwist = {-limits_.max * Mathf::Deg2Rad, limits_.bounciness, 0};
    // Flipping the sign also swaps the ends: limits of -10 to 45 degrees become a low of -45 and a
    // high of 10.
    s.highTwist = {-limits_.min * Mathf::Deg2Rad, limits_.bounciness, 0};
    // FLT_MAX leaves the spring's strength uncapped.
    s.angularDrive = useSpring_ ? JointConstraint::Drive{spring_.spring, spring_.damper, FLT_MAX}
                                : JointConstraint::Drive{};
    // Takes the same flip, about x because the joint frame puts the hinge axis there: a
    // targetPosition of 30 becomes -30 degrees.
    s.target = btQuaternion(btVector3(1, 0, 0), -spring_.targetPosition * Mathf::Deg2Rad);
    s.targetInWorld = false;
}

float HingeJoint::angle() const {
    // Flips the constraint's sign back, so the angle agrees with limits and targetPosition.
    return constraint() ? -constraint()->JointAngles().x() * Mathf::Rad2Deg : 0.f;
}

float HingeJoint::velocity() const {
    Rigidbody* a = GetComponent<Rigidbody>();
    if (!constraint() || !a) return 0.f;
    const Vector3 worldAxis = (a->rotation() * axis()).normalized();
    Rigidbody* b = connectedBody();
    // This body relative to the other, in the same sense as angle(): 3 rad/s against 1 rad/s about
    // the axis gives 2 rad/s, about 115 degrees per second. Against the world it is this body's
    // own speed.
    const Vector3 w = a->angularVelocity() - (b ? b->angularVelocity() : Vector3::zero);
    return Vector3::Dot(w, worldAxis) * Mathf::Rad2Deg;
}

// ---- FixedJoint ----

void FixedJoint::FillSettings(JointConstraint::Settings& s) const {
    // With all six axes locked, the frames from ComputeFrames alone define the pose, so no limits
    // or target are given.
    s.linearMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                      ConfigurableJointMotion::Locked};
    s.angularMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                       ConfigurableJointMotion::Locked};
    s.angularDrive = {};
    s.targetInWorld = false;
}

}  // namespace engine
