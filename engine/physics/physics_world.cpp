/*
 * Runs colliders, bodies and joints on one Bullet world and turns its contact manifolds into
 * enter, stay and exit calls on components. Changes are queued first, and Flush applies them
 * before a step or a query. Step then moves data in a fixed order: transforms into Bullet, one
 * simulation step, joint breaking, poses back to transforms, contacts into pairs, pairs into
 * events, events to components. Transform change stamps tie the two sides together: a stamp that
 * differs from the recorded one means that code moved the object, so the stamps are recorded again
 * after the world writes poses itself. Allowed is the one place that decides whether two colliders
 * may meet, for whole objects and for the parts of compounds alike.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <exception>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little beyond the surface).
constexpr float kContactOffset = 0.01f;

// The fallback is a function static, so the returned reference stays valid for colliders without a
// material and for a null collider.
const PhysicMaterial& MaterialOf(const Collider* c) {
    static const PhysicMaterial fallback;
    return c && c->sharedMaterial() ? *c->sharedMaterial() : fallback;
}

// Bullet asks this for each pair of child shapes once two compound objects overlap. ObjectsAllowed
// lets an object pair through as soon as one collider pair may meet, so the forbidden parts have
// to be refused here. Shapes that carry no collider are let through.
bool ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
    const Collider* ca = PhysicsWorld::ColliderOfShape(a);
    const Collider* cb = PhysicsWorld::ColliderOfShape(b);
    if (!ca || !cb) return true;
    return PhysicsWorld::Get().Allowed(ca, cb);
}

// Replaces the friction and restitution that Bullet worked out per object with values from the two
// colliders that touch, so the parts of one compound body can have different materials.
bool MaterialCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const PhysicMaterial& m0 = MaterialOf(PhysicsWorld::ColliderOfShape(w0->getCollisionShape()));
    const PhysicMaterial& m1 = MaterialOf(PhysicsWorld::ColliderOfShape(w1->getCollisionShape()));
    cp.m_combinedFriction = PhysicMaterial::Combine(m0.dynamicFriction, m0.frictionCombine,
                                                    m1.dynamicFriction, m1.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    return true;
}

// Objects without materials of their own carry the default material's values; its rule is Average.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Logs whatever f throws and returns normally, so one failing contact call does not stop the calls
// after it.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + ": unknown exception");
    }
}

}  // namespace

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    // When the two materials name different rules, the one with the higher enum value wins, which
    // makes the result independent of the argument order. The order of the enumerators is
    // therefore part of the behaviour. For 0.6 and 0.2 the rules give 0.4 (Average), 0.2
    // (Minimum), 0.12 (Multiply) and 0.6 (Maximum).
    switch (ma > mb ? ma : mb) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return a < b ? a : b;
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return a > b ? a : b;
    }
    // Reached only by a value that is none of the four enumerators; it then counts as Average.
    return (a + b) * 0.5f;
}

// Caps the spin after the solver has set the velocities and before they turn into poses, so no
// step rotates a body faster than its limit. The axis is kept: with a limit of 7, a spin of (0,
// 30, 0) is scaled by 7/30 to (0, 7, 0).
void PhysicsDynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // The user index has to be tested before the user pointer is read as a Rigidbody, since
        // other objects may keep something else there.
        if (body->getUserIndex() != kBodyObject || !body->isActive() || body->isKinematicObject()) continue;
        const auto* rb = static_cast<const Rigidbody*>(body->getUserPointer());
        const btScalar max = rb->maxAngularVelocity();
        const btVector3& w = body->getAngularVelocity();
        // Comparing squares leaves the square root to the bodies that really exceed the limit.
        const btScalar w2 = w.length2();
        if (w2 > max * max) body->setAngularVelocity(w * (max / btSqrt(w2)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

bool PhysicsWorld::OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                          btBroadphaseProxy* p1) const {
    // Each side's mask must accept the other's group. This bit test comes first because it is much
    // cheaper than the walk over collider pairs below.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return PhysicsWorld::Get().ObjectsAllowed(a, b);
}

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may outlive static destruction at exit.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    CreateWorld(btVector3(0, -9.81f, 0));
    // These five callbacks are globals of Bullet, shared by every Bullet world in the process,
    // which is why the callbacks have to cope with shapes and objects that carry no collider.
    gCompoundChildShapePairCallback = ChildPairCallback;
    gCompoundCompoundChildShapePairCallback = ChildPairCallback;
    gContactAddedCallback = MaterialCallback;
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    // All bits set: every layer collides with every other until a bit is cleared.
    layerMatrix.fill(0xffffffffu);
}

// The old parts go in dependency order: the world points to the dispatcher and the broadphase, and
// the dispatcher points to the configuration, so each is released before what it uses.
void PhysicsWorld::CreateWorld(const btVector3& gravity) {
    world_.reset();
    dispatcher_.reset();
    broadphase_.reset();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // The solver object is kept across worlds, so its cached state and random seed are put back to
    // a fixed start; otherwise a renewed world could solve the same scene in a different order.
    solver_.reset();
    solver_.setRandSeed(0);
    world_ =
        std::make_unique<PhysicsDynamicsWorld>(dispatcher_.get(), broadphase_.get(), &solver_, config_.get());
    world_->setGravity(gravity);
    // The filter belongs to the pair cache of this broadphase, so it has to be installed again for
    // each new world.
    world_->getPairCache()->setOverlapFilterCallback(&overlapFilter_);
    world_->getSolverInfo().m_numIterations = solverIterations;
    world_->getSolverInfo().m_restitutionVelocityThreshold = 2.f;
    // Penetration is always undone by split impulses (positions only): Bullet's default pushes shallow
    // overlaps apart with velocity, which makes an inelastic hit bounce at erp * depth / step.
    world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.f;
}

// Starts over with a fresh Bullet world, but only when no object, body, standalone collider or
// joint is left; otherwise it returns false and changes nothing. Gravity is carried over, while
// pairs, events and the step count begin again from zero.
bool PhysicsWorld::Renew() {
    if (world_->getNumCollisionObjects() != 0 || !bodies_.empty() || !standalone_.empty() || !joints_.empty())
        return false;
    CreateWorld(world_->getGravity());
    querySynced_ = false;
    pairCount_ = 0;
    pairSlots_.clear();
    events_.clear();
    dispatchEvents_.clear();
    collisionsUsed_ = 0;
    stepCount_ = 0;
    return true;
}

Collider* PhysicsWorld::ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// childIndex is the part index stored in a manifold point and matters only for compounds. An index
// outside the child list gives null, and GatherContacts skips such a point.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        return ColliderOfShape(compound->getChildShape(childIndex));
    }
    return ColliderOfShape(shape);
}

// Puts the smaller id first, so both orders name the same pair: ids 7 and 3 give {3, 7} either
// way.
PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider* a, const Collider* b) {
    uint64_t ia = a->GetInstanceID(), ib = b->GetInstanceID();
    return ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
}

// ---- Filtering ----

bool PhysicsWorld::Allowed(const Collider* a, const Collider* b) const {
    // The tests run from cheap to costly, and the first that objects decides. Both callers, the
    // broadphase filter and the child shape callback, get the same answer for a collider pair.
    if (a == b) return false;
    const Rigidbody* ba = a->body_;
    const Rigidbody* bb = b->body_;
    if (!ba && !bb) return false;  // two static colliders never meet
    // Parts of one body never collide with each other.
    if (ba == bb) return false;
    if ((ba && !ba->detectCollisions_) || (bb && !bb->detectCollisions_)) return false;
    if (!(a->contactGroup_ & b->contactMask_) || !(b->contactGroup_ & a->contactMask_)) return false;
    const int la = a->gameObject()->layer(), lb = b->gameObject()->layer();
    // Only the row of a's layer is read, so both bits of a layer pair have to be changed together
    // or the answer would depend on the argument order. The shift needs layers from 0 to 31.
    if (!(layerMatrix[size_t(la)] & (1u << lb))) return false;
    // SetIgnore enters a pair in both lists, so one empty list already proves that the pair is not
    // ignored and saves the search.
    if (!a->ignored_.empty() && !b->ignored_.empty() && IsIgnored(a, b)) return false;
    if (ba && bb) {
        // Two bodies held by a connected joint do not collide unless that joint enables it. A
        // joint without a constraint blocks nothing, and either body may be its bodyA_.
        for (const Joint* j : ba->joints_)
            if (!j->enableCollision_ && j->constraint_ &&
                ((j->bodyA_ == ba && j->bodyB_ == bb) || (j->bodyA_ == bb && j->bodyB_ == ba)))
                return false;
    }
    return true;
}

// True as soon as one collider of a may meet one collider of b. For a body and a plain collider
// the walk covers the body's colliders against the single one; a body without colliders meets none
// of our objects.
bool PhysicsWorld::ObjectsAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    auto each = [](const btCollisionObject* o, auto&& f) {
        if (o->getUserIndex() == kBodyObject) {
            for (const Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->colliders_)
                if (f(c)) return true;
            return false;
        }
        if (o->getUserIndex() == kColliderObject) return f(static_cast<const Collider*>(o->getUserPointer()));
        return true;  // not ours (tests and benchmarks may share the process)
    };
    // Foreign objects are settled before the walk: a body of ours with no colliders would
    // otherwise answer false for them without ever looking at the other side.
    if (a->getUserIndex() != kBodyObject && a->getUserIndex() != kColliderObject) return true;
    if (b->getUserIndex() != kBodyObject && b->getUserIndex() != kColliderObject) return true;
    return each(
        a, [&](const Collider* ca) { return each(b, [&](const Collider* cb) { return Allowed(ca, cb); }); });
}

void PhysicsWorld::SetIgnore(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    // Leaving when nothing changes also keeps the insertion below from entering a collider twice
    // in a list.
    if (ignore == IsIgnored(a, b)) return;
    // Each list stays sorted: a fighter's parts ignore each other, and the filter asks for every pair.
    auto place = [](std::vector<const Collider*>& list, const Collider* other, bool add) {
        // std::less gives a total order over unrelated pointers, which the plain operator does not
        // promise; IsIgnored has to search with the same order.
        auto it = std::lower_bound(list.begin(), list.end(), other, std::less<const Collider*>());
        if (add)
            list.insert(it, other);
        else if (it != list.end() && *it == other)
            list.erase(it);
    };
    place(a->ignored_, b, ignore);
    place(b->ignored_, a, ignore);
    // Pairs already in Bullet's cache were filtered by the old answer, so both colliders are
    // queued to have theirs judged again at the next Flush.
    RefreshFilter(a);
    RefreshFilter(b);
}

// Both lists hold the pair, so the shorter one is searched: with 40 entries in a's list and 2 in
// b's, it looks for a in b's.
bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    const bool aShorter = a->ignored_.size() <= b->ignored_.size();
    const auto& list = aShorter ? a->ignored_ : b->ignored_;
    return std::binary_search(list.begin(), list.end(), aShorter ? b : a, std::less<const Collider*>());
}

// Holds a Ref, not a plain pointer, so a collider destroyed before the next Flush is just skipped
// there. Queuing one twice does no harm, as Flush merges entries by their Bullet object.
void PhysicsWorld::RefreshFilter(Collider* c) {
    pendingRefresh_.push_back(Ref<Collider>(c));
}

// ---- Registration ----

void PhysicsWorld::QueueCollider(Collider* c) {
    // The flag keeps a collider from being queued twice without a search, and Flush also reads it
    // to see whether an entry still counts.
    if (c->pendingRegister_) return;
    c->pendingRegister_ = true;
    pendingColliders_.push_back(c);
}

void PhysicsWorld::UnqueueCollider(Collider* c) {
    if (!c->pendingRegister_) return;
    c->pendingRegister_ = false;
    std::erase(pendingColliders_, c);
}

// The search keeps a joint in the queue once, however often it asks to be connected.
void PhysicsWorld::QueueJoint(Joint* j) {
    if (std::find(pendingJoints_.begin(), pendingJoints_.end(), j) == pendingJoints_.end())
        pendingJoints_.push_back(j);
}

void PhysicsWorld::UnqueueJoint(Joint* j) {
    std::erase(pendingJoints_, j);
}

// The new body has no place in the parents-first write order yet, so that order is marked stale.
void PhysicsWorld::AddBody(Rigidbody* b) {
    bodies_.push_back(b);
    depthDirty_ = true;
}

// Taking the body out of both lists keeps the rest in a valid order and their sizes equal, so no
// new sort is needed.
void PhysicsWorld::RemoveBody(Rigidbody* b) {
    std::erase(bodies_, b);
    std::erase(writeOrder_, b);
}

void PhysicsWorld::AddStandalone(Collider* c) {
    standalone_.push_back(c);
}
void PhysicsWorld::RemoveStandalone(Collider* c) {
    std::erase(standalone_, c);
}
void PhysicsWorld::AddJoint(Joint* j) {
    joints_.push_back(j);
}
void PhysicsWorld::RemoveJoint(Joint* j) {
    std::erase(joints_, j);
}

// Removes each trace of a collider: its place in the queue, its entry in the partners' ignore
// lists and its contact pairs. The pairs keep their ids and slots, since the hash table still
// points to them; the next GatherContacts sees the empty refs and drops them without an Exit call.
void PhysicsWorld::ForgetCollider(Collider* c) {
    UnqueueCollider(c);
    for (const Collider* partner : c->ignored_) std::erase(const_cast<Collider*>(partner)->ignored_, c);
    c->ignored_.clear();
    const uint64_t id = c->GetInstanceID();
    for (size_t i = 0; i < pairCount_; ++i)
        if (ContactPair& p = pairs_[i]; p.idA == id || p.idB == id)
            p.seenStep = 0, p.touching = false, p.a.reset(), p.b.reset();
}

// Applies queued work in order of dependence: colliders register first, then body shapes are
// rebuilt from them, then joints connect to the bodies, and last the pair filter is refreshed for
// objects that by now exist.
void PhysicsWorld::Flush() {
    if (!pendingColliders_.empty()) {
        std::vector<Collider*> list;
        // Swapped out so that a registration which queues more colliders fills a fresh list and
        // does not disturb this loop.
        list.swap(pendingColliders_);
        for (Collider* c : list) {
            // A collider unqueued while this loop runs is still in the local list; its cleared
            // flag is what skips it.
            if (!c->pendingRegister_) continue;
            c->pendingRegister_ = false;
            c->RegisterNow();
        }
    }
    for (Rigidbody* b : bodies_)
        if (b->shapeDirty_) b->RebuildShape();
    if (!pendingJoints_.empty()) {
        // A joint takes its rest from where its bodies are now.
        SyncTransforms();
        std::vector<Joint*> list;
        list.swap(pendingJoints_);
        // A joint that cannot connect yet goes back into the queue and is tried again at the next
        // Flush.
        for (Joint* j : list)
            if (!j->TryConnect()) QueueJoint(j);
    }
    if (!pendingRefresh_.empty()) {
        std::vector<btCollisionObject*> objects;
        for (auto& r : pendingRefresh_) {
            Collider* c = r.get();
            if (!c) continue;
            // A collider has either its own Bullet object or shares that of its body. Many parts
            // can lead to the same body, so the list below keeps each object once; objects without
            // a broadphase proxy have no pairs to refresh.
            btCollisionObject* o = c->object_ ? c->object_.get() : (c->body_ ? c->body_->body() : nullptr);
            if (o && o->getBroadphaseHandle() &&
                std::find(objects.begin(), objects.end(), o) == objects.end())
                objects.push_back(o);
        }
        pendingRefresh_.clear();
        // Bullet drops the proxy with its pairs and creates it anew, so overlapping pairs pass
        // through the filter again. That is how a changed ignore also reaches colliders already
        // touching.
        for (btCollisionObject* o : objects) world_->refreshBroadphaseProxy(o);
    }
}

// Costs only a few comparisons when no transform changed and nothing was queued since the last
// sync, so many queries in a row share one sync. Step clears querySynced_, because it moves bodies
// whose followers are placed only by the next sync.
void PhysicsWorld::PrepareQuery() {
    if (querySynced_ && queryStamp_ == Transform::lastChangeStamp() && pendingColliders_.empty() &&
        pendingJoints_.empty() && pendingRefresh_.empty())
        return;
    Flush();
    SyncTransforms();
    querySynced_ = true;
    queryStamp_ = Transform::lastChangeStamp();
}

// Moves only the colliders without a body, which is all a query on the static level needs. It
// leaves querySynced_ alone: bodies and their followers may still be out of date, and a later
// PrepareQuery must not skip them.
void PhysicsWorld::PrepareStaticQuery() {
    if (querySynced_ && queryStamp_ == Transform::lastChangeStamp() && pendingColliders_.empty() &&
        pendingJoints_.empty() && pendingRefresh_.empty())
        return;
    Flush();
    for (Collider* c : standalone_)
        if (!c->body_) SyncStandalone(c, true);
}

void PhysicsWorld::SetGravity(const btVector3& g) {
    world_->setGravity(g);
    // Bullet's own call passes the new value on only to bodies awake at that moment, so this loop
    // also reaches sleeping ones. It does not wake them.
    for (Rigidbody* b : bodies_)
        if (b->useGravity_) b->body()->setGravity(g);
}

// ---- Transforms ----

void PhysicsWorld::SyncStandalone(Collider* c, bool aabb) {
    // Places a collider that has its own Bullet object. Without a body it moves only when its
    // transform changed; with one it is set on each call, because the body may have moved while
    // the collider's own transform did not.
    Transform* t = c->transform();
    const uint64_t stamp = t->changeStamp();
    btCollisionObject* o = c->object_.get();
    if (!o) return;
    if (Rigidbody* b = c->body_) {
        if (stamp != c->stamp_) {
            // Both poses are taken from the transforms, not from the simulation, so the offset
            // holds even while the shown body pose lags behind the simulated one.
            c->relToBody_ =
                ToBt(b->transform()->position(), b->transform()->rotation()).inverse() * c->ShapePose();
            c->stamp_ = stamp;
        }
        // Bullet keeps a body's pose at its centre of mass, so comFrame_ is taken off before the
        // offset is added. Without rotation: centre at x = 11, comFrame_ offset 1, relToBody_
        // offset 2 give 11 - 1 + 2 = 12.
        o->setWorldTransform(b->body()->getWorldTransform() * b->comFrame_.inverse() * c->relToBody_);
        if (aabb) world_->updateSingleAabb(o);
    } else if (stamp != c->stamp_) {
        o->setWorldTransform(c->ShapePose());
        if (aabb) world_->updateSingleAabb(o);
        c->stamp_ = stamp;
    }
}

// Carries over three kinds of movement: transforms set from code, pending positions and rotations,
// and child parts shifted against their body. Pending values come after the transform, so they win
// when both were set.
void PhysicsWorld::SyncTransforms(bool stepFollows) {
    for (Rigidbody* b : bodies_) {
        btRigidBody* rb = b->body();
        const uint64_t stamp = b->transform()->changeStamp();
        if (stamp != b->stamp_) {
            b->PlaceBodyAtTransform();
            b->stamp_ = stamp;
        }
        if (b->hasPendingPosition_ || b->hasPendingRotation_) {
            // The pose is turned into the body's own frame first, so a pending rotation alone
            // turns the body about its origin and not about its centre of mass. A part that is not
            // pending keeps its simulated value.
            btTransform t = rb->getWorldTransform() * b->comFrame_.inverse();
            if (b->hasPendingPosition_) t.setOrigin(ToBt(b->pendingPosition_));
            if (b->hasPendingRotation_) t.setRotation(ToBt(b->pendingRotation_.normalized()));
            b->hasPendingPosition_ = b->hasPendingRotation_ = false;
            t = t * b->comFrame_;
            rb->setWorldTransform(t);
            // A kinematic body keeps its old interpolation pose, because Bullet takes its velocity
            // for the step from the difference and can then push what it meets. A dynamic body
            // gets both poses at once, so it jumps without gaining speed, and is woken.
            if (b->isKinematic_) {
                b->movedKinematically_ = true;
            } else {
                rb->setInterpolationWorldTransform(t);
                rb->activate(true);
            }
            world_->updateSingleAabb(rb);
        }
        // Parts on child objects that moved relative to the body.
        for (size_t i = 0; i < b->colliders_.size(); ++i) {
            Collider* c = b->colliders_[i];
            if (c->gameObject() == b->gameObject()) continue;
            const uint64_t s = c->transform()->changeStamp();
            if (s == c->stamp_) continue;
            c->stamp_ = s;
            btTransform rel =
                ToBt(b->transform()->position(), b->transform()->rotation()).inverse() * c->ShapePose();
            // The stamp also changes when only the body moved, so the offsets themselves are
            // compared. The limits are 0.00001 units of distance and about 0.16 degrees; the
            // absolute value is needed since q and -q are the same rotation. relToBody_ stays as
            // it was when skipped, so slow drift adds up until it passes a limit.
            if (rel.getOrigin().distance2(c->relToBody_.getOrigin()) < 1e-10f &&
                std::fabs(rel.getRotation().dot(c->relToBody_.getRotation())) > 0.999999f)
                continue;
            c->relToBody_ = rel;
            // Child i of the compound has to be collider i of the body for this update to hit the
            // right part. If the body uses no compound at the moment, its shape is rebuilt after
            // the loop instead.
            if (b->compound_ && b->body()->getCollisionShape() == b->compound_.get())
                b->compound_->updateChildTransform(int(i), b->comFrame_.inverse() * rel);
            else
                b->shapeDirty_ = true;
        }
    }
    for (Rigidbody* b : bodies_)
        if (b->shapeDirty_) b->RebuildShape();
    // A step updates every object's bounds itself before it looks for pairs.
    for (Collider* c : standalone_) SyncStandalone(c, !stepFollows);
}

// Orders bodies by their number of ancestors, since writing a parent's pose also moves the
// transforms below it and a child's own pose has to come later. The stable sort keeps the order of
// bodies_ within one depth.
void PhysicsWorld::SortBodies() {
    writeOrder_ = bodies_;
    for (Rigidbody* b : writeOrder_) {
        int depth = 0;
        for (Transform* t = b->transform()->parent(); t; t = t->parent()) ++depth;
        b->depth_ = depth;
    }
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const Rigidbody* x, const Rigidbody* y) { return x->depth_ < y->depth_; });
    depthDirty_ = false;
}

// Copies simulated poses into the transforms and shifts the pair of poses that ApplyInterpolation
// blends.
void PhysicsWorld::WriteBack() {
    if (depthDirty_ || writeOrder_.size() != bodies_.size()) SortBodies();
    poseWrites_.clear();
    for (Rigidbody* b : writeOrder_) {
        btRigidBody* rb = b->body();
        const bool active = rb->isActive();
        // A body that has just fallen asleep is written once more. This delivers its resting pose
        // and makes the previous pose catch up with it.
        const bool moved = b->isKinematic_ ? b->movedKinematically_ : (active || b->activeLastStep_);
        b->activeLastStep_ = active;
        if (!moved) continue;
        b->movedKinematically_ = false;
        btTransform t = rb->getWorldTransform() * b->comFrame_.inverse();
        Vector3 p = FromBt(t.getOrigin());
        Quaternion q = FromBt(t.getRotation());
        b->previousPosition_ = b->currentPosition_;
        b->previousRotation_ = b->currentRotation_;
        b->currentPosition_ = p;
        b->currentRotation_ = q;
        poseWrites_.push_back({b->transform(), p, q});
    }
    Transform::SetWorldPoses(poseWrites_.data(), poseWrites_.size());
}

// Takes the world's own pose writes as known. Without it the next sync would see changed stamps
// and put each body back at its transform, which may hold an interpolated pose. It has to run
// after the poses are written.
void PhysicsWorld::RecordStamps() {
    for (Rigidbody* b : bodies_) {
        b->stamp_ = b->transform()->changeStamp();
        for (Collider* c : b->colliders_) c->stamp_ = c->transform()->changeStamp();
        for (Collider* c : b->followers_) c->stamp_ = c->transform()->changeStamp();
    }
}

// Does nothing unless at least one non-kinematic body interpolates.
void PhysicsWorld::ApplyInterpolation() {
    bool any = false;
    for (Rigidbody* b : bodies_)
        if (b->interpolation_ == RigidbodyInterpolation::Interpolate && !b->isKinematic_) any = true;
    if (!any) return;
    const float h = Time::fixedDeltaTime();
    // Share of the current step that has passed: with a step of 0.02, time 1.03 and fixed time
    // 1.02, alpha is 0.5, halfway between the last two poses. A step length of zero shows the
    // latest pose.
    float alpha = h > 0 ? float((Time::time() - Time::fixedTime()) / h) : 1.f;
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    if (depthDirty_ || writeOrder_.size() != bodies_.size()) SortBodies();
    // A transform set from code since the last step wins over the pose of that step: the body goes there
    // now (its own or a parent's transform moved; no step may run before the next frame, the first frame in
    // a window runs none). Decided for every body before any pose is written, since a written pose moves the
    // transforms below it.
    for (Rigidbody* b : writeOrder_) {
        const uint64_t stamp = b->transform()->changeStamp();
        b->setFromCode_ = stamp != b->stamp_;
        if (!b->setFromCode_) continue;
        b->PlaceBodyAtTransform();
        b->stamp_ = stamp;
        // Counts the placed body as moving, so the next WriteBack takes its pose even if it is
        // asleep by then.
        if (!b->isKinematic_) b->activeLastStep_ = true;
    }
    poseWrites_.clear();
    for (Rigidbody* b : writeOrder_) {
        if (b->isKinematic_ || !b->activeLastStep_ || b->setFromCode_) continue;
        // Bodies that do not interpolate are written too: an interpolated parent drags their
        // transforms along, and this puts them back at their simulated pose.
        if (b->interpolation_ == RigidbodyInterpolation::Interpolate)
            poseWrites_.push_back({b->transform(),
                                   Vector3::Lerp(b->previousPosition_, b->currentPosition_, alpha),
                                   Quaternion::Slerp(b->previousRotation_, b->currentRotation_, alpha)});
        else
            poseWrites_.push_back({b->transform(), b->currentPosition_, b->currentRotation_});
    }
    Transform::SetWorldPoses(poseWrites_.data(), poseWrites_.size());
    RecordStamps();
}

// ---- Stepping ----

void PhysicsWorld::Step(float step) {
    // Written this way round, the test also turns away NaN.
    if (!(step > 0)) return;
    Flush();
    SyncTransforms(true);
    world_->getSolverInfo().m_numIterations = solverIterations;
    // Velocities are kept from just before the solver changes them, because contact calls report
    // the speed of approach and not what is left after the hit.
    for (Rigidbody* b : bodies_) {
        b->ApplyDamping(step);
        const btRigidBody* rb = b->body();
        b->preStepVelocity_ = FromBt(rb->getLinearVelocity());
        b->preStepAngularVelocity_ = FromBt(rb->getAngularVelocity());
        b->preStepCenter_ = FromBt(rb->getCenterOfMassPosition());
    }
    // A joint whose bodies sleep is not solved, and would otherwise still show the load of an
    // earlier step to CheckJointBreaks.
    for (Joint* j : joints_)
        if (j->feedback_) *j->feedback_ = btJointFeedback{};
    // Counting starts at 1, so a pair's seenStep of 0 always means "not seen in this step".
    ++stepCount_;
    // With zero substeps Bullet takes the whole length as one step and carries no remainder over
    // to the next call.
    world_->stepSimulation(step, 0, step);
    querySynced_ = false;  // bodies moved; their followers go along at the next sync
    CheckJointBreaks();
    // Poses are written before any contact call goes out, so the components called find the
    // transforms where the step left them.
    WriteBack();
    RecordStamps();
    GatherContacts();
    DispatchContacts();
}

// Joints without feedback are not measured and cannot break here. A load exactly at the limit
// still holds.
void PhysicsWorld::CheckJointBreaks() {
    std::vector<Joint*> broken;
    for (Joint* j : joints_) {
        if (!j->feedback_ || !j->constraint_) continue;
        const float force = j->feedback_->m_appliedForceBodyA.length();
        const float torque = j->feedback_->m_appliedTorqueBodyA.length();
        if (force > j->breakForce_ || torque > j->breakTorque_) broken.push_back(j);
    }
    // Done in a second loop, since disconnecting and destroying joints may change joints_ while it
    // is being walked.
    for (Joint* j : broken) {
        j->Disconnect();
        Destroy(j);
    }
}

// Linear velocity plus spin times lever arm: with velocity (1, 0, 0), spin (0, 0, 2) and a point 3
// along x from the centre, the result is (1, 6, 0). No body means a collider at rest.
Vector3 PhysicsWorld::PreStepPointVelocity(const Rigidbody* body, const Vector3& point) {
    if (!body) return Vector3::zero;
    return body->preStepVelocity_ +
           Vector3::Cross(body->preStepAngularVelocity_, point - body->preStepCenter_);
}

// Works in three passes: contact points are collected into pairs, each pair is compared with its
// state before this step to make an event, and ended pairs are moved out of the live range. pairs_
// is longer than pairCount_ at times; entries past it are spares that keep their buffers.
void PhysicsWorld::GatherContacts() {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger_ || c1->isTrigger_;
            const float d = pt.getDistance();
            // Solid contacts count up to 0.01 apart, triggers only on real overlap: at a distance
            // of 0.005 a solid pair touches and a trigger pair does not.
            if (d > (trigger ? 0.f : kContactOffset)) continue;
            const Rigidbody* b0 = c0->body_;
            const Rigidbody* b1 = c1->body_;
            // A trigger pair needs a body of any kind on one side, a solid pair at least one body
            // that is not kinematic.
            if (trigger ? (!b0 && !b1) : !((b0 && !b0->isKinematic_) || (b1 && !b1->isKinematic_))) continue;

            const PairKey key = KeyOf(c0, c1);
            const int found = FindPair(key);
            size_t index;
            if (found < 0) {
                index = pairCount_++;
                if (index == pairs_.size()) pairs_.emplace_back();
                ContactPair& p = pairs_[index];
                Collider* a = c0->GetInstanceID() == key.a ? c0 : c1;
                Collider* b = a == c0 ? c1 : c0;
                p.a = Ref<Collider>(a);
                p.b = Ref<Collider>(b);
                p.idA = key.a;
                p.idB = key.b;
                p.trigger = p.touching = false;
                p.seenStep = 0;
                p.points.clear();
                p.points.reserve(8);  // a pair's manifolds hold a few points each; spares keep the room
                p.impulseOnA = p.relativeVelocity = Vector3::zero;
                IndexPair(index);
            } else {
                index = size_t(found);
            }
            ContactPair& p = pairs_[index];
            // One pair can be fed by several manifolds and points. Only the first of them in a
            // step clears the old data; the others add to it.
            if (p.seenStep != stepCount_) {
                p.seenStep = stepCount_;
                p.trigger = trigger;
                p.points.clear();
                p.impulseOnA = Vector3::zero;
            }
            if (trigger) continue;
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            const bool zeroIsA = a == c0;
            const Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
            // Turned to point from b towards a, so normal times impulse is the push that a
            // receives.
            const Vector3 normal = zeroIsA ? normalOnB : -normalOnB;
            const Vector3 point =
                FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            const Vector3 impulse = normal * pt.getAppliedImpulse();
            // Measured at the first point of the step only, as b's velocity seen from a: a moving
            // at (3, 0, 0) against a resting b gives (-3, 0, 0).
            if (p.points.empty())
                p.relativeVelocity =
                    PreStepPointVelocity(b->body_, point) - PreStepPointVelocity(a->body_, point);
            p.points.push_back(ContactPoint{point, normal, d, impulse, a, b});
            p.impulseOnA += impulse;
        }
    }

    events_.clear();
    collisionsUsed_ = 0;
    // Fills one side's view of a pair from the pool. Pairs are stored as seen by a, so b's view
    // flips the normal, impulse and relative velocity. It returns an index because that stays
    // valid when the pool grows.
    auto collision = [&](Collider* self, Collider* other, const ContactPair& p, bool selfIsA) -> size_t {
        if (collisionsUsed_ == collisionPool_.size()) collisionPool_.emplace_back();
        Collision& c = collisionPool_[collisionsUsed_];
        c.collider = other;
        c.rigidbody = other->body_;
        c.gameObject = other->gameObject();
        c.transform = other->transform();
        c.relativeVelocity = selfIsA ? p.relativeVelocity : -p.relativeVelocity;
        c.impulse = selfIsA ? p.impulseOnA : -p.impulseOnA;
        c.contacts.clear();
        for (const ContactPoint& cp : p.points) {
            if (selfIsA)
                c.contacts.push_back(cp);
            else
                c.contacts.push_back(
                    ContactPoint{cp.point, -cp.normal, cp.separation, -cp.impulse, self, other});
        }
        return collisionsUsed_++;
    };
    bool removed = false;
    for (size_t i = 0; i < pairCount_; ++i) {
        ContactPair& p = pairs_[i];
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        // A pair with a destroyed or disabled collider ends quietly, with no Exit event.
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
            p.touching = false;
            p.seenStep = 0;
            removed = true;
            continue;
        }
        if (p.seenStep == stepCount_) {
            // touching still holds the state from before this step, so it tells a new contact from
            // a lasting one; it is updated only after the event is made.
            Event e{p.touching ? EventKind::Stay : EventKind::Enter, p.trigger, p.a, p.b};
            if (!p.trigger) {
                e.collisionA = collision(a, b, p, true);
                e.collisionB = collision(b, a, p, false);
            }
            p.touching = true;
            events_.push_back(e);
        } else if (p.touching) {
            Event e{EventKind::Exit, p.trigger, p.a, p.b};
            if (!p.trigger) {
                // An Exit carries no points and no impulse, but keeps the relative velocity of the
                // last step in which the pair touched.
                p.points.clear();
                p.impulseOnA = Vector3::zero;
                e.collisionA = collision(a, b, p, true);
                e.collisionB = collision(b, a, p, false);
            }
            p.touching = false;
            events_.push_back(e);
            removed = true;
        } else {
            removed = true;
        }
    }
    if (removed) {
        // Keeps the order of the pairs that stay; the ended ones become spares.
        size_t kept = 0;
        for (size_t i = 0; i < pairCount_; ++i) {
            if (!pairs_[i].touching) continue;
            // Swapping, not erasing, keeps the point buffers of ended pairs for later use.
            if (kept != i) std::swap(pairs_[kept], pairs_[i]);
            ++kept;
        }
        for (size_t i = kept; i < pairCount_; ++i) {
            pairs_[i].a.reset();
            pairs_[i].b.reset();
        }
        pairCount_ = kept;
        // The move changed the positions that the slots refer to, so the whole table is built
        // again.
        IndexPairs();
    }
}

// Looks up a pair by open addressing: from the hashed slot it steps on until it meets the ids or
// an empty slot. The mask needs a power-of-two size, and the table is kept at most half full, so
// an empty slot always ends the search.
int PhysicsWorld::FindPair(const PairKey& key) const {
    if (pairSlots_.empty()) return -1;
    const size_t mask = pairSlots_.size() - 1;
    for (size_t h = PairHash()(key) & mask;; h = (h + 1) & mask) {
        const int32_t index = pairSlots_[h];
        if (index < 0) return -1;
        const ContactPair& p = pairs_[size_t(index)];
        if (p.idA == key.a && p.idB == key.b) return index;
    }
}

void PhysicsWorld::IndexPair(size_t index) {
    // pairCount_ already includes the new pair: 64 slots serve 32 pairs, and the 33rd makes the
    // table grow to 128.
    if (pairSlots_.size() < 2 * pairCount_) {
        IndexPairs();  // grows; also indexes this pair
        return;
    }
    const size_t mask = pairSlots_.size() - 1;
    size_t h = PairHash()(PairKey{pairs_[index].idA, pairs_[index].idB}) & mask;
    while (pairSlots_[h] >= 0) h = (h + 1) & mask;
    pairSlots_[h] = int32_t(index);
}

// Rebuilds all slots from the live pairs. The size starts at 64, doubles as needed and does not
// shrink here.
void PhysicsWorld::IndexPairs() {
    size_t size = pairSlots_.empty() ? 64 : pairSlots_.size();
    while (size < 2 * pairCount_) size *= 2;
    pairSlots_.assign(size, -1);
    const size_t mask = size - 1;
    for (size_t i = 0; i < pairCount_; ++i) {
        size_t h = PairHash()(PairKey{pairs_[i].idA, pairs_[i].idB}) & mask;
        while (pairSlots_[h] >= 0) h = (h + 1) & mask;
        pairSlots_[h] = int32_t(i);
    }
}

// Calls the components on the collider's own object first, then those on its body's object if that
// is another one. Without a second object the second target stays empty and its loop ends at once.
void PhysicsWorld::Deliver(Collider* self, Collider* other, const Event& e, const Collision* collision) {
    Ref<GameObject> targets[2] = {Ref<GameObject>(self->gameObject()), {}};
    if (self->body_ && self->body_->gameObject() != self->gameObject())
        targets[1] = Ref<GameObject>(self->body_->gameObject());
    for (const Ref<GameObject>& target : targets) {
        // By index: a call may add components; the object may even be destroyed under us.
        for (size_t i = 0;; ++i) {
            GameObject* g = target.get();
            // Checked again before each call, since the previous one may have destroyed the object
            // or either collider; the remaining components then get no call.
            if (!g || i >= g->components().size() || !e.a || !e.b) break;
            Component* c = g->components()[i].get();
            if (c->isDestroyRequested()) continue;
            Guarded("contact call", [&] {
                if (e.trigger) {
                    switch (e.kind) {
                        case EventKind::Enter:
                            c->OnTriggerEnter(other);
                            break;
                        case EventKind::Stay:
                            c->OnTriggerStay(other);
                            break;
                        case EventKind::Exit:
                            c->OnTriggerExit(other);
                            break;
                    }
                } else {
                    switch (e.kind) {
                        case EventKind::Enter:
                            c->OnCollisionEnter(*collision);
                            break;
                        case EventKind::Stay:
                            c->OnCollisionStay(*collision);
                            break;
                        case EventKind::Exit:
                            c->OnCollisionExit(*collision);
                            break;
                    }
                }
            });
        }
    }
}

void PhysicsWorld::DispatchContacts() {
    // A Step started from within a contact call gathers its contacts but makes no calls of its
    // own.
    if (dispatching_) return;
    dispatching_ = true;
    // Calls may add events (a nested Simulate) or destroy colliders; work on a copy.
    dispatchEvents_ = events_;
    for (const Event& e : dispatchEvents_) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Deliver(a, b, e, e.trigger ? nullptr : &collisionPool_[e.collisionA]);
        // Read again because the calls to the first side may have destroyed either collider.
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) continue;
        Deliver(b, a, e, e.trigger ? nullptr : &collisionPool_[e.collisionB]);
    }
    // Reached even when a component throws, since Guarded holds the exception back inside Deliver.
    dispatching_ = false;
}

}  // namespace engine
