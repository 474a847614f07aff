#pragma once
#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/raycast_hit.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;

/// A collision shape on a game object. It belongs to the nearest Rigidbody on its object or above it (as one
/// part of that body's compound shape) or, without one, is static. Each collider is its own partner for
/// Physics::IgnoreCollision and in contacts; its object's layer decides what it meets.
/// Shapes take the object's lossy scale when they are built (on enabling and on changes of their settings).
class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// nullptr: the default material (friction 0.6, bounciness 0, Average).
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);

    /// The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World bounds of the shape as placed by the last physics sync.
    Bounds bounds() const;
    /// The point of the collider nearest to position (position itself when it lies inside).
    Vector3 ClosestPoint(const Vector3& position) const;
    /// A ray test against this collider only (triggers included).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;

    /// Contact kinds, a filter beside the layers that the broadphase applies before any pair is made: two
    /// colliders meet only when each one's group has a bit of the other's mask. A collider is in
    /// kContactDefault and meets every kind unless set otherwise; a game puts a trigger that only a few
    /// colliders can set off in a kind of its own (bits from kFirstContactKind up), so that nothing else
    /// pairs with it. Queries see every kind.
    static constexpr uint32_t kContactDefault = 1u;
    static constexpr uint32_t kFirstContactKind = 1u << 8;
    static constexpr uint32_t kAllContacts = ~0u;
    uint32_t contactGroup() const { return contactGroup_; }
    uint32_t contactMask() const { return contactMask_; }
    /// group: the kinds this collider is in (0: kContactDefault); mask: the kinds it meets.
    void SetContactFilter(uint32_t group, uint32_t mask);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void OnLayerChanged() override;

protected:
    /// The shape in the collider's frame, scaled by the object's lossy scale; nullptr when it has no shape.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale) const = 0;
    /// Offset of the shape from the object's origin in its local (unscaled-by-nothing) coordinates.
    virtual Vector3 ShapeCenter() const { return Vector3::zero; }
    /// Volume used to share a body's mass among its colliders.
    virtual float Volume(const Vector3& lossyScale) const = 0;
    /// Subclasses call this when a setting of the shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    enum class Attach { None, Child, Standalone };

    /// Joins the nearest body's shape or the world as a standalone object (Flush calls it).
    void RegisterNow();
    /// Leaves the body or the world; the shape is freed.
    void Unregister();
    /// Unregisters and asks to be registered again at the next flush.
    void Reregister();
    /// World pose of the shape from the transform (centre offset included).
    btTransform ShapePose() const;
    Rigidbody* NearestBody() const;
    btCollisionObject* CollisionObject() const;

    /// The broadphase group and mask of the collider's own object (static or following a body).
    void BroadphaseFilter(int& group, int& mask) const;

    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;
    uint32_t contactGroup_ = kContactDefault;
    uint32_t contactMask_ = kAllContacts;

    Attach attach_ = Attach::None;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // standalone colliders: static, triggers, query-only
    float volume_ = 0.f;
    btTransform relToBody_ = btTransform::getIdentity();  // shape pose in the body's transform frame
    uint64_t stamp_ = 0;                                  // transform change stamp when last placed
    /// Partners of Physics::IgnoreCollision, kept short and beside the collider for the pair filter.
    std::vector<const Collider*> ignored_;
    bool pendingRegister_ = false;
};

}  // namespace engine
