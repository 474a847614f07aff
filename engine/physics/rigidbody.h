#pragma once
#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class Collider;
class Joint;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

/// Axes a body may not move or turn about (world axes).
enum RigidbodyConstraints : int {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

/// A simulated rigid body on its game object; the object's colliders (and those of children without a body of
/// their own) form its shape. Mass in kg, velocities in m/s and rad/s, forces in N and torques in N m.
///
/// Transforms: a dynamic body writes its pose into its transform after each step (in world space, whatever
/// its parent); writing a dynamic body's transform teleports it at the next step (velocities are kept); a
/// kinematic body follows its transform (and MovePosition/MoveRotation), pushing dynamic bodies and raising
/// contacts and triggers. With interpolation the transform shows the pose between the last two steps in frame
/// code.
class Rigidbody final : public Cloneable<Rigidbody> {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear damping per second: each step scales the velocity by 1 / (1 + step * drag).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Upper bound of |angularVelocity| (rad/s), applied every step before the pose moves.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float v);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool freeze);
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool on);

    /// In the object's local frame (metres, unscaled); computed from the colliders unless set.
    Vector3 centerOfMass();
    void SetCenterOfMass(const Vector3& localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass();
    /// Principal moments of inertia (kg m^2), from the colliders.
    Vector3 inertiaTensor();

    /// The body's pose in the simulation (the transform may show an interpolated one).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body (same as writing its transform, but at once).
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    /// Moves the body to the pose during the next step: a kinematic body sweeps there (pushing others);
    /// a dynamic body is placed there keeping its velocities.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    /// Velocity of the body at a world point (rotation included).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    /// Force acts over the next step only; Impulse and VelocityChange change the velocity at once.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class Joint;

    void CreateBody();
    void DestroyBody();
    /// Rebuilds the shape and mass properties from the attached colliders when they changed.
    void Flush();
    void RebuildShape();
    void ApplyMassProperties();
    void ApplyDamping(float step);
    void ApplyCcd();
    btRigidBody* body() const { return body_.get(); }
    bool inWorld() const { return inWorld_; }
    /// Transform pose <-> centre-of-mass pose.
    void PlaceBodyAtTransform();
    void ReadTransformPose(Vector3& p, Quaternion& q) const;

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    int constraints_ = 0;
    bool userCenterOfMass_ = false;
    Vector3 centerOfMass_;
    Vector3 inertia_ = Vector3::one;
    btTransform comFrame_ = btTransform::getIdentity();  // centre-of-mass frame in the transform's frame

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;  // parts of the shape
    std::vector<Collider*> followers_;  // standalone colliders moving with the body (triggers, query meshes)
    std::vector<Joint*> joints_;        // joints on this body or connected to it
    bool inWorld_ = false;
    bool shapeDirty_ = true;
    float dampingStep_ = -1.f;  // the step the Bullet damping was computed for

    uint64_t stamp_ = 0;  // transform change stamp after the last physics write
    bool hasPendingPosition_ = false, hasPendingRotation_ = false;
    Vector3 pendingPosition_;
    Quaternion pendingRotation_;
    bool movedKinematically_ = false;
    bool activeLastStep_ = true;
    bool setFromCode_ = false;  // ApplyInterpolation: the transform moved since the physics last wrote it
    // Interpolation: transform poses after the previous and the last step.
    Vector3 previousPosition_, currentPosition_;
    Quaternion previousRotation_, currentRotation_;
    // Velocities at the start of the last step, before the solver (contact reports).
    Vector3 preStepVelocity_, preStepAngularVelocity_, preStepCenter_;
    int depth_ = 0;  // hierarchy depth, parents write their pose first
};

}  // namespace engine
