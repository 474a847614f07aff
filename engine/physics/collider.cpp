/*
 * Puts colliders into the Bullet world and takes them out again. Enabling a collider only queues
 * it with PhysicsWorld; RegisterNow later builds the shape and either makes it part of the nearest
 * body's shape or gives it a collision object of its own. Unregister undoes whichever path attach_
 * records, so a change of shape, trigger state or material is a leave followed by a fresh join.
 * The world pose comes from the collider's own object if it has one, otherwise from the body. The
 * last part builds the box, sphere, capsule and mesh shapes and their volumes.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

namespace {

// Smallest half extent or radius given to Bullet, so that a size or scale of zero still yields a
// shape with some thickness.
constexpr float kMinExtent = 1e-4f;

// A sphere cannot be stretched, so it takes the largest axis scale: (1, -3, 2) gives 3.
float MaxAbs(const Vector3& s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// A triangle mesh shape that owns the arrays Bullet points into.
struct MeshStorage {
    std::vector<float> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    // The array is built from the members, since the parameters have been moved from by then; this
    // relies on the members being declared in this order. The strides are in bytes.
    MeshStorage(std::vector<float> v, std::vector<int> i)
        : vertices(std::move(v)),
          indices(std::move(i)),
          array(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)), int(vertices.size() / 3),
                vertices.data(), 3 * int(sizeof(float))) {}
};
// The storage comes first among the bases so that it exists before the Bullet shape reads the
// array and outlives it on destruction.
class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    OwnedMeshShape(std::vector<float> v, std::vector<int> i)
        : MeshStorage(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};

}  // namespace

Collider::Collider() = default;

// A copy takes the settings only. Shape, object, body and ignored partners keep their defaults, so
// the copy starts unregistered and joins through its own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger_(other.isTrigger_),
      material_(other.material_),
      contactGroup_(other.contactGroup_),
      contactMask_(other.contactMask_) {}

Collider::~Collider() {
    if (attach_ != Attach::None) Unregister();
    PhysicsWorld::Get().ForgetCollider(this);
}

// Nothing is built here, so a body that enters the world before the next flush can still be found
// by NearestBody.
void Collider::OnEnable() {
    Physics::Install();
    PhysicsWorld::Get().QueueCollider(this);
}

void Collider::OnDisable() {
    PhysicsWorld::Get().UnqueueCollider(this);
    Unregister();
}

void Collider::OnDestroy() {
    Unregister();
    PhysicsWorld::Get().ForgetCollider(this);
}

void Collider::OnTransformParentChanged() {
    // A new parent that leads to the same body keeps the registration.
    if (attach_ != Attach::None && NearestBody() != body_) Reregister();
}

void Collider::OnLayerChanged() {
    if (attach_ != Attach::None) PhysicsWorld::Get().RefreshFilter(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A trigger gets its own object while a solid convex collider on a body becomes a child, so
    // the switch can change the kind of attachment.
    if (attach_ != Attach::None) Reregister();
}

void Collider::SetContactFilter(uint32_t group, uint32_t mask) {
    // A collider in no group could match no mask.
    if (group == 0) group = kContactDefault;
    if (group == contactGroup_ && mask == contactMask_) return;
    contactGroup_ = group;
    contactMask_ = mask;
    if (attach_ == Attach::None) return;
    btBroadphaseProxy* proxy = object_ ? object_->getBroadphaseHandle() : nullptr;
    // A child has no proxy of its own, so nothing is written for it here. The query-only group set
    // in RegisterNow must survive, or the mesh would begin to pair like an ordinary collider.
    if (proxy && proxy->m_collisionFilterGroup != kQueryOnlyGroup) {
        int g, m;
        BroadphaseFilter(g, m);
        proxy->m_collisionFilterGroup = g;
        proxy->m_collisionFilterMask = m;
    }
    PhysicsWorld::Get().RefreshFilter(this);
}

void Collider::BroadphaseFilter(int& group, int& mask) const {
    // Bullet's static bit marks static colliders, which a mask of the default kind meets; the pair filter
    // decides the rest exactly. Queries carry kQueryRayGroup, which every mask keeps.
    const uint32_t staticBit = uint32_t(btBroadphaseProxy::StaticFilter);
    // With the defaults (group 1, all mask bits), a collider on a body keeps group 1, while a
    // static one gets group 2, Bullet's static bit, and loses that bit from its mask.
    uint32_t g = contactGroup_, m = contactMask_;
    // A mask that names only other kinds does not gain the static bit, so it passes over static
    // colliders of the default kind.
    if (m & kContactDefault) m |= staticBit;
    if (body_) {
        // The static bit is reserved, so a collider on a body cannot claim it through its own
        // group.
        g &= ~staticBit;
    } else {
        g = (g & ~kContactDefault) | staticBit;
        m &= ~staticBit;  // two static colliders never meet
    }
    group = int(g);
    mask = int(m | uint32_t(kQueryRayGroup));
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    material_ = std::move(material);
    if (attach_ != Attach::None) Reregister();
}

void Collider::ShapeChanged() {
    if (attach_ != Attach::None) Reregister();
}

// Until the next flush the collider has no shape: bounds() then gives a box of zero size at the
// transform's position and ClosestPoint returns its argument.
void Collider::Reregister() {
    Unregister();
    if (isActiveAndEnabled()) PhysicsWorld::Get().QueueCollider(this);
}

Rigidbody* Collider::NearestBody() const {
    // The search ends at the first Rigidbody found. If that one is not in the world the collider
    // counts as static; it is not handed to a body further up.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb->inWorld() ? rb : nullptr;
    return nullptr;
}

// Set at registration, so it is null while the collider still waits in the queue.
Rigidbody* Collider::attachedRigidbody() const {
    return body_;
}

btCollisionObject* Collider::CollisionObject() const {
    if (object_) return object_.get();
    return body_ ? body_->body() : nullptr;
}

btTransform Collider::ShapePose() const {
    Transform* t = transform();
    const Quaternion q = t->rotation();
    // The centre is scaled before it is rotated: (0, 1, 0) under a scale of 2 ends up 2 units from
    // the origin whatever the rotation. The scale of the shape itself is already built in.
    const Vector3 p = t->position() + q * Vector3::Scale(ShapeCenter(), t->lossyScale());
    return ToBt(p, q);
}

void Collider::RegisterNow() {
    // A collider that is already attached is left alone, so a second call cannot add it twice.
    if (attach_ != Attach::None || !isActiveAndEnabled()) return;
    Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    shape_ = BuildShape(scale);
    // A collider without a shape, such as a MeshCollider with no mesh, stays unattached and is not
    // queued again here.
    if (!shape_) return;
    shape_->setUserPointer(this);
    volume_ = Volume(scale);
    stamp_ = t->changeStamp();
    PhysicsWorld& w = PhysicsWorld::Get();
    Rigidbody* rb = NearestBody();
    const bool concave = shape_->isConcave();
    // Measured in the frame of the body's transform, not of its centre of mass, so a later change
    // of comFrame_ does not spoil it; readers of the pose undo comFrame_ themselves.
    if (rb)
        relToBody_ = ToBt(rb->transform()->position(), rb->transform()->rotation()).inverse() * ShapePose();
    // Only solid convex shapes join the body's compound. A trigger must not push, and Bullet does
    // not support a triangle mesh as a moving dynamic shape, so both get an object that follows
    // the body.
    if (rb && !isTrigger_ && !concave) {
        attach_ = Attach::Child;
        body_ = rb;
        rb->colliders_.push_back(this);
        // Only marks the body, so that several colliders joining it can share one rebuild.
        rb->shapeDirty_ = true;
        return;
    }
    attach_ = Attach::Standalone;
    body_ = rb;
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    object_->setUserPointer(this);
    object_->setUserIndex(kColliderObject);
    const PhysicMaterial defaults;
    object_->setFriction(material_ ? material_->dynamicFriction : defaults.dynamicFriction);
    object_->setRestitution(material_ ? material_->bounciness : defaults.bounciness);
    int flags = object_->getCollisionFlags();
    // Under a dynamic body a mesh serves queries only; under a kinematic one it stays solid.
    const bool queryOnly = concave && rb && !rb->isKinematic();
    if (isTrigger_ || queryOnly) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A follower is placed by code and not by the solver, which is what Bullet's kinematic flag
    // means.
    flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (material_) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object_->setCollisionFlags(flags);
    int group, mask;
    BroadphaseFilter(group, mask);
    if (rb) {
        object_->setActivationState(DISABLE_DEACTIVATION);
        // Bullet's body transform sits at the centre of mass. Undoing comFrame_ gives the frame of
        // the body's transform, and relToBody_ leads from there to the shape.
        object_->setWorldTransform(rb->body()->getWorldTransform() * rb->comFrame_.inverse() * relToBody_);
        rb->followers_.push_back(this);
    } else {
        object_->setWorldTransform(ShapePose());
    }
    // Replaces what BroadphaseFilter gave, so that the object is left to queries.
    if (queryOnly) {
        group = kQueryOnlyGroup;
        mask = kQueryRayGroup;
    }
    // Shape and pose must be set by now, because Bullet computes the broadphase box from them when
    // the object is added.
    w.world().addCollisionObject(object_.get(), group, mask);
    w.AddStandalone(this);
}

void Collider::Unregister() {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.UnqueueCollider(this);
    if (attach_ == Attach::Child) {
        // Kept in a local because body_ is cleared before RebuildShape, which then finds this
        // collider neither listed nor attached.
        Rigidbody* rb = body_;
        std::erase(rb->colliders_, this);
        attach_ = Attach::None;
        body_ = nullptr;
        // The body must let go of the shape before it is freed.
        rb->RebuildShape();
    } else if (attach_ == Attach::Standalone) {
        // The world points to the object and the object to the shape, so they are let go in that
        // order.
        w.world().removeCollisionObject(object_.get());
        w.RemoveStandalone(this);
        if (body_) std::erase(body_->followers_, this);
        object_.reset();
        attach_ = Attach::None;
        body_ = nullptr;
    }
    shape_.reset();
}

Bounds Collider::bounds() const {
    Bounds b(transform()->position(), Vector3::zero);
    if (!shape_ || attach_ == Attach::None) return b;
    // A collider attached without an object is a child, so body_ is set whenever the second branch
    // runs.
    btTransform pose = object_ ? object_->getWorldTransform()
                               : body_->body()->getWorldTransform() * body_->comFrame_.inverse() * relToBody_;
    btVector3 mn, mx;
    shape_->getAabb(pose, mn, mx);
    b.SetMinMax(FromBt(mn), FromBt(mx));
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    // The distance solver handles convex shapes only, so for a concave mesh position comes back
    // unchanged. Unlike Raycast, this does not flush the queue first.
    if (!shape_ || !shape_->isConvex() || attach_ == Attach::None) return position;
    btTransform pose = object_ ? object_->getWorldTransform()
                               : body_->body()->getWorldTransform() * body_->comFrame_.inverse() * relToBody_;
    btGjkEpaSolver2::sResults r;
    btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(position), 0,
                                                 static_cast<const btConvexShape*>(shape_.get()), pose, r);
    if (d <= 0) return position;
    // Witness 0 lies on the collider, witness 1 on the queried point.
    return FromBt(r.witnesses[0]);
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                       float maxDistance) const {
    // Colliders still in the queue join now, so one enabled just before the call can be hit.
    PhysicsWorld::Get().Flush();
    if (!shape_ || attach_ == Attach::None) return false;
    const Vector3 dir = direction.normalized();
    // Written as a negation so that a NaN distance is refused too.
    if (dir == Vector3::zero || !(maxDistance > 0)) return false;
    // An infinite distance would give the ray an end point that is not finite.
    const float length = std::min(maxDistance, 1e5f);
    btTransform pose = object_ ? object_->getWorldTransform()
                               : body_->body()->getWorldTransform() * body_->comFrame_.inverse() * relToBody_;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Bullet's default convex ray cast misses a surface when the ray starts within the shape's margin of it
    // (up to 4 cm): a blade tip already touching a bone must still see it ahead.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Passing the shape itself limits the test to this collider, even when CollisionObject() is
    // the whole body.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), CollisionObject(),
                                    shape_.get(), pose, cb);
    if (!cb.hasHit()) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
    // The fraction runs along the shortened ray: 0.25 of a 20 unit ray is a distance of 5.
    hit.distance = cb.m_closestHitFraction * length;
    hit.layer = gameObject()->layer();
    hit.triangleIndex = -1;
    return true;
}

// ---- Shapes ----

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& s) const {
    // Bullet wants positive half extents: a size of 2 under a scale of -3 gives 3.
    btVector3 he(std::max(std::fabs(size_.x * s.x) * 0.5f, kMinExtent),
                 std::max(std::fabs(size_.y * s.y) * 0.5f, kMinExtent),
                 std::max(std::fabs(size_.z * s.z) * 0.5f, kMinExtent));
    auto box = std::make_unique<btBoxShape>(he);
    // Bullet keeps the margin inside the box; it must stay well under the smallest half extent.
    box->setMargin(std::min(btScalar(0.04), he[he.minAxis()] * btScalar(0.2)));
    return box;
}

float BoxCollider::Volume(const Vector3& s) const {
    // kMinExtent is left out here, so a flat box has volume 0 although its shape has some
    // thickness.
    return std::fabs(size_.x * s.x * size_.y * s.y * size_.z * s.z);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& s) const {
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * MaxAbs(s), kMinExtent));
}

float SphereCollider::Volume(const Vector3& s) const {
    const float r = std::fabs(radius_) * MaxAbs(s);
    return 4.f / 3.f * 3.14159265f * r * r * r;
}

namespace {
// The height covers the whole capsule, caps included. For direction 1, radius 0.5, height 2 and
// scale (1, 3, 2), the wider side scale gives r = 1, and 2 * 3 - 2 * 1 leaves a cylinder of 4.
void CapsuleDimensions(int direction, float radius, float height, const Vector3& s, float& r,
                       float& cylinder) {
    const float axisScale = std::fabs(direction == 0 ? s.x : direction == 2 ? s.z : s.y);
    const float side = direction == 0   ? std::max(std::fabs(s.y), std::fabs(s.z))
                       : direction == 2 ? std::max(std::fabs(s.x), std::fabs(s.y))
                                        : std::max(std::fabs(s.x), std::fabs(s.z));
    r = std::max(std::fabs(radius) * side, kMinExtent);
    // A height below two radii leaves no cylinder, and the capsule becomes a sphere.
    cylinder = std::max(std::fabs(height) * axisScale - 2 * r, 0.f);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& s) const {
    float r, cylinder;
    CapsuleDimensions(direction_, radius_, height_, s, r, cylinder);
    // Bullet takes the length between the cap centres, not the whole height.
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

float CapsuleCollider::Volume(const Vector3& s) const {
    float r, cylinder;
    CapsuleDimensions(direction_, radius_, height_, s, r, cylinder);
    return 3.14159265f * r * r * (cylinder + 4.f / 3.f * r);
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& s) const {
    if (!mesh_ || mesh_->vertices.empty()) return nullptr;
    std::vector<float> verts;
    verts.reserve(mesh_->vertices.size() * 3);
    for (const Vector3& v : mesh_->vertices) verts.insert(verts.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
    if (convex_) {
        verts.push_back(0.f);  // slack: a reader may load a whole 4-wide vector at the last point
        // The constructor copies the points, so verts may go out of scope. The count leaves out
        // the slack value.
        auto hull = std::make_unique<btConvexHullShape>(verts.data(), int(mesh_->vertices.size()),
                                                        3 * int(sizeof(float)));
        hull->optimizeConvexHull();
        // A hull's margin lies outside its points, so a value well below Bullet's default of 0.04
        // keeps the solid close to the mesh.
        hull->setMargin(0.004f);
        return hull;
    }
    const int n = int(mesh_->vertices.size());
    if (mesh_->triangles.size() < 3 || mesh_->triangles.size() % 3 != 0) {
        Log::Error("MeshCollider: the mesh has no whole triangles");
        return nullptr;
    }
    // Bullet reads vertices through these indices without checking them, so a bad one must be
    // caught here.
    for (int i : mesh_->triangles)
        if (i < 0 || i >= n) {
            Log::Error("MeshCollider: triangle index out of range");
            return nullptr;
        }
    // The shape gets its own copy of the indices, so later edits of the mesh do not reach it until
    // it is rebuilt.
    return std::make_unique<OwnedMeshShape>(std::move(verts), mesh_->triangles);
}

float MeshCollider::Volume(const Vector3& s) const {
    // A concave mesh never joins a body's compound, so it claims no share of the mass. A convex
    // one uses its scaled bounding box, which overstates a hull that does not fill the box.
    if (!mesh_ || mesh_->vertices.empty() || !convex_) return 0.f;
    Vector3 mn = mesh_->vertices[0], mx = mn;
    for (const Vector3& v : mesh_->vertices) mn = Vector3::Min(mn, v), mx = Vector3::Max(mx, v);
    const Vector3 d = Vector3::Scale(mx - mn, s);
    return std::fabs(d.x * d.y * d.z);
}

}  // namespace engine
