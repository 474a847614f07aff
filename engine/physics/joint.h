#pragma once
#include <cfloat>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/joint_constraint.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

/// A joint between the Rigidbody on its own object (body A) and connectedBody (body B), or the world when
/// that is unset. Anchors are in each body's local frame (scaled); axis and secondaryAxis (body A's local
/// frame) give the joint frame: X = axis, Y = secondaryAxis made perpendicular, Z = X x Y. The joint's rest
/// is the relative pose of the two bodies when it was connected (on enabling and on each change of
/// connectedBody). Destroying the joint, or either body, removes it cleanly; a joint whose connected body was
/// destroyed stays inert until it gets a new one.
class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    Rigidbody* connectedBody() const;
    /// Swaps the connected body on a live joint (nullptr: the world); the rest is taken again.
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(const Vector3& a);
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector3& a);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    Vector3 axis() const { return axis_; }
    void SetAxis(const Vector3& a);
    /// Whether the two bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);
    /// The joint breaks (destroys itself) when its force (N) or torque (N m) exceeds these; infinity: never.
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float t);

    /// Force and torque the joint applied to body A in the last step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;
    /// Angle between the angular drive's target and the joint's pose, in degrees (0 while not connected).
    float driveError() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCloned(const CloneMap& map) override;

protected:
    /// The motion, limits and drives of this kind of joint, in joint space (frames are filled in by Joint).
    virtual void FillSettings(JointConstraint::Settings& s) const = 0;
    virtual Vector3 secondaryAxisOrDefault() const { return Vector3::up; }
    /// World rotation target of body A's transform, for joints configured in world space.
    virtual bool targetInWorld() const { return false; }
    /// Pushes changed settings into the live constraint and wakes the bodies.
    void SettingsChanged();
    /// The joint frame or anchors changed: rebuilds the constraint (keeping the rest).
    void Reconfigure();
    /// Joint frame in body A's frame: rotation from joint space to A's local space.
    Quaternion JointFrameLocal() const;
    /// A's world rotation when the joint was connected.
    Quaternion startRotation() const { return startRotationA_; }
    JointConstraint* constraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    /// Connects when both bodies are in the world (Flush calls it); false: try again at the next flush.
    bool TryConnect();
    void Connect(bool takeRest);
    void Disconnect();
    void BodyGone(Rigidbody* body, bool destroyed);
    void RefreshBodyFilters();
    void Fill(JointConstraint::Settings& s) const;
    Rigidbody* OwnBody() const;
    void ComputeFrames(JointConstraint::Settings& s) const;

    Ref<Rigidbody> connected_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    Vector3 axis_ = Vector3::right;
    bool enableCollision_ = false;
    float breakForce_ = FLT_MAX;
    float breakTorque_ = FLT_MAX;

    std::unique_ptr<JointConstraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    Rigidbody* bodyA_ = nullptr;  // the bodies the live constraint joins (B nullptr: the world)
    Rigidbody* bodyB_ = nullptr;
    bool needsRest_ = true;
    bool hasConnected_ = false;   // connectedBody was set (a missing one means it was destroyed)
    bool connectedLost_ = false;  // the connected body was destroyed
    Quaternion restRelative_;     // qB^-1 qA at rest (qB = identity for the world)
    Quaternion startRotationA_;
    Quaternion startRotationB_;  // B's rotation at rest, which carries a world-space target
};

}  // namespace engine
