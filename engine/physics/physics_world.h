#pragma once
// Engine-internal: the Bullet world behind Physics, Rigidbody, Collider and the joints.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint_solver.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;

/// btCollisionObject::getUserIndex() of our objects.
enum PhysicsObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// Broadphase groups of query-only objects (triangle meshes on dynamic bodies): they pair with nothing, but
/// the queries' rays (kQueryRayGroup) still see them.
constexpr int kQueryOnlyGroup = 1 << 6;
constexpr int kQueryRayGroup = 1 << 7;

/// Clamps each body's angular velocity to its maximum after the solver, before the pose is integrated.
class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    btDiscreteDynamicsWorld& world() { return *world_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }
    JointSolver& solver() { return solver_; }

    // Registration. Colliders and joints are (re)attached lazily by Flush, so that objects may be built in
    // any order; bodies enter the world at once so that joints and colliders find them.
    void QueueCollider(Collider* c);
    void UnqueueCollider(Collider* c);
    void QueueJoint(Joint* j);
    void UnqueueJoint(Joint* j);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddStandalone(Collider* c);
    void RemoveStandalone(Collider* c);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    /// The collider is going away for good: drops its ignore pairs and contact records.
    void ForgetCollider(Collider* c);
    /// Re-filters every pair of the collider's object before the next query or step.
    void RefreshFilter(Collider* c);
    void HierarchyChanged() { depthDirty_ = true; }
    /// Also for sleeping bodies (Bullet updates awake ones only).
    void SetGravity(const btVector3& g);
    /// A fresh Bullet world (broadphase, dispatcher, pair cache, solver state) with the same settings, so
    /// that what ran before leaves no trace in what runs next. Only when the world holds no object; false
    /// otherwise.
    bool Renew();

    /// Pending registrations, shapes and joints; filter refreshes.
    void Flush();
    /// Flush and SyncTransforms for a query, unless nothing moved since the last time: no step ran, no
    /// transform changed, no body was moved or reshaped from code and nothing is pending.
    void PrepareQuery();
    /// The same for a query of static colliders only: bodies and the colliders following them stay where
    /// they are until a query or step that looks at them.
    void PrepareStaticQuery();
    /// A body was moved or reshaped from code: the next query syncs.
    void BodyChanged() { querySynced_ = false; }
    /// Places static and following colliders, kinematic bodies and teleported bodies at their transforms.
    /// stepFollows: the colliders' bounds are left to the step, which updates them all.
    void SyncTransforms(bool stepFollows = false);
    void Step(float step);
    void ApplyInterpolation();

    // Filtering.
    bool Allowed(const Collider* a, const Collider* b) const;
    bool ObjectsAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    void SetIgnore(Collider* a, Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;
    std::array<uint32_t, 32> layerMatrix;

    /// The collider of an object's shape (childIndex picks a compound's part), or nullptr.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static Collider* ColliderOfShape(const btCollisionShape* shape);

    bool queriesHitTriggers = true;
    int solverIterations = 10;

private:
    PhysicsWorld();
    void SyncStandalone(Collider* c, bool aabb);
    void WriteBack();
    void RecordStamps();
    void SortBodies();
    void CheckJointBreaks();
    void GatherContacts();
    static Vector3 PreStepPointVelocity(const Rigidbody* body, const Vector3& point);
    void DispatchContacts();

    struct PairKey {
        uint64_t a, b;
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
        }
    };
    static PairKey KeyOf(const Collider* a, const Collider* b);

    /// A touching collider pair; points are seen from `a` (the lower instance id).
    struct ContactPair {
        Ref<Collider> a, b;
        uint64_t idA = 0, idB = 0;
        bool trigger = false;
        bool touching = false;
        uint64_t seenStep = 0;
        std::vector<ContactPoint> points;
        Vector3 impulseOnA;
        Vector3 relativeVelocity;  // velocity of b minus a at the contact
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool trigger;
        Ref<Collider> a, b;
        size_t collisionA = 0, collisionB = 0;  // into collisionPool_
    };
    void Deliver(Collider* self, Collider* other, const Event& e, const Collision* collision);

    void CreateWorld(const btVector3& gravity);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    JointSolver solver_;
    std::unique_ptr<PhysicsDynamicsWorld> world_;
    struct OverlapFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } overlapFilter_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> writeOrder_;
    std::vector<Transform::PoseWrite> poseWrites_;
    bool depthDirty_ = true;
    std::vector<Collider*> standalone_;
    std::vector<Joint*> joints_;
    std::vector<Collider*> pendingColliders_;
    std::vector<Joint*> pendingJoints_;
    std::vector<Ref<Collider>> pendingRefresh_;
    bool querySynced_ = false;
    uint64_t queryStamp_ = 0;  // Transform::lastChangeStamp() when the queries last synced

    // Touching pairs in [0, pairCount_), in the order they began; entries past it are spares that keep their
    // storage, so that a new pair allocates nothing once the world has warmed up.
    std::vector<ContactPair> pairs_;
    size_t pairCount_ = 0;
    /// Open-addressed index into pairs_ by key (-1: empty); a power of two, at least twice pairCount_.
    std::vector<int32_t> pairSlots_;
    int FindPair(const PairKey& key) const;
    void IndexPair(size_t index);
    void IndexPairs();
    std::vector<Event> events_;
    std::vector<Event> dispatchEvents_;
    std::vector<Collision> collisionPool_;
    size_t collisionsUsed_ = 0;
    uint64_t stepCount_ = 0;
    bool dispatching_ = false;
};

}  // namespace engine
