/*
 * Gives the game static access to the single PhysicsWorld: its step, its settings, its collision
 * filters and its spatial queries. A query first prepares the world, then rejects unusable input,
 * hands Bullet a callback and returns what the callback gathered. The callbacks map each Bullet
 * object or shape back to a Collider and pass it through Accepts, which applies layers and
 * triggers; ray and sphere casts then build their RaycastHit with MakeHit. Settings are not stored
 * here but in the world, its solver or Bullet's solver info.
 */
#include "engine/physics/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Rays longer than this lose Bullet's precision; "unbounded" rays stop here (metres).
constexpr float kLongestRay = 1e5f;

// UseGlobal reads the world's setting at the time of the query; a value other than these two
// leaves triggers out.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && PhysicsWorld::Get().queriesHitTriggers);
}

// Takes null, so callers can pass the result of a collider lookup straight in. Layers are tested
// as bits: a collider on layer 4 passes only if the mask contains 16.
bool Accepts(const Collider* c, int layerMask, bool triggers) {
    if (!c || !c->isActiveAndEnabled()) return false;
    if (c->isTrigger() && !triggers) return false;
    return (layerMask & (1 << c->gameObject()->layer())) != 0;
}

void PrepareQuery() {
    PhysicsWorld::Get().PrepareQuery();
}

// Bullet uses this one field for a compound's child index and for a mesh's triangle index, so the
// caller must look at the shape to know which it got. -1 means Bullet gave no part.
int ChildIndex(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    if (!info) return -1;
    return info->m_triangleIndex;
}

// c must not be null, as its object's layer is read here.
RaycastHit MakeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance,
                   int triangle) {
    RaycastHit h;
    h.collider = c;
    h.point = FromBt(point);
    h.normal = FromBt(normal).normalized();
    h.distance = distance;
    h.layer = c->gameObject()->layer();
    h.triangleIndex = triangle;
    return h;
}

// Works in two modes. For the closest hit, each accepted hit returns its fraction, which shortens
// the ray so that Bullet drops anything farther. With all set, the fraction stays as it was, so
// the whole ray is tested and hits arrive in no useful order.
struct RayCallback : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length;
    int layerMask;
    bool triggers;
    bool all;
    std::vector<RaycastHit> hits;  // every hit, when all
    RaycastHit closest;            // otherwise
    bool found = false;

    RayCallback(const btVector3& f, const btVector3& t, float len, int mask, bool trig, bool every)
        : from(f), to(t), length(len), layerMask(mask), triggers(trig), all(every) {
        // Bullet's filter needs a match both ways. AllFilter takes objects of every group, while
        // an object's own mask must still contain one of the two group bits given here. Layers are
        // not part of this; Accepts tests them for each hit.
        m_collisionFilterGroup = kQueryRayGroup | btBroadphaseProxy::DefaultFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
        // Bullet's default convex ray test misses a surface the ray starts within the shape's margin of.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        const bool compound = o->getCollisionShape()->isCompound();
        const int index = ChildIndex(o, r.m_localShapeInfo);
        Collider* c = PhysicsWorld::ColliderOf(o, compound ? index : -1);
        // Returning the old fraction leaves the ray at its length, so a rejected collider does not
        // hide one behind it.
        if (!Accepts(c, layerMask, triggers)) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from.lerp(to, r.m_hitFraction);
        RaycastHit h = MakeHit(c, point, normal, r.m_hitFraction * length, compound ? -1 : index);
        // Only a concave shape has triangles to report; for a compound the index was the child's
        // and has already been replaced by -1.
        if (!o->getCollisionShape()->isConcave()) h.triangleIndex = -1;
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = o;
        closest = h;
        found = true;
        return r.m_hitFraction;
    }
};

/// Casts the ray into cb's results; false when there is no ray to cast.
bool RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
              QueryTriggerInteraction q, bool all, std::optional<RayCallback>& cb) {
    // Comes before the cast so that the ray meets the prepared world.
    PrepareQuery();
    const Vector3 dir = direction.normalized();
    // Written as a negation so that a NaN distance is refused as well.
    if (dir == Vector3::zero || !(maxDistance > 0)) return false;
    // Bullet reports hits as fractions of this capped length, so distances must be scaled by it
    // and not by maxDistance: a fraction of 0.25 on a length of 40 is 10 metres.
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    // The callback can only be built once the ray's ends are known; on the early return cb stays
    // empty.
    cb.emplace(from, to, length, layerMask, HitsTriggers(q), all);
    PhysicsWorld::Get().world().rayTest(from, to, *cb);
    return true;
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

// Ties physics to the frame: a fixed step in the Simulation phase, ApplyInterpolation in the
// Interpolation phase, and a hook that renews the world on reset. Later calls return at once, so a
// phase does not step the world twice.
void Physics::Install() {
    // Every collider, body and joint asks; the entries go in once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddPhaseEntry(FramePhase::Simulation, "physics", [] { Simulate(Time::fixedDeltaTime()); });
    Engine::AddPhaseEntry(FramePhase::Interpolation, "physics", [] { ApplyInterpolation(); });
    Engine::Hooks().physicsReset = [] {
        // A world that still holds bodies keeps its state, and the next run no longer starts clean.
        if (!PhysicsWorld::Get().Renew())
            Log::Warning("Physics: the world still holds objects; it was not renewed");
    };
}

void Physics::Simulate(float step) {
    PhysicsWorld::Get().Step(step);
}

// The flush goes first, so the sync runs on the world as the flush leaves it.
void Physics::SyncTransforms() {
    PhysicsWorld::Get().Flush();
    PhysicsWorld::Get().SyncTransforms();
}

void Physics::ApplyInterpolation() {
    PhysicsWorld::Get().ApplyInterpolation();
}

Vector3 Physics::gravity() {
    return FromBt(PhysicsWorld::Get().world().getGravity());
}

void Physics::SetGravity(const Vector3& g) {
    PhysicsWorld::Get().SetGravity(ToBt(g));
}

int Physics::defaultSolverIterations() {
    return PhysicsWorld::Get().solverIterations;
}
// Values below 1 are stored as 1.
void Physics::SetDefaultSolverIterations(int n) {
    PhysicsWorld::Get().solverIterations = std::max(1, n);
}
float Physics::jointWarmStarting() {
    return float(PhysicsWorld::Get().solver().warmStartFactor);
}
// At 0 the solver skips warm starting altogether. Above 1 a joint row would start with more
// impulse than it ended the last step with, hence the upper bound.
void Physics::SetJointWarmStarting(float factor) {
    PhysicsWorld::Get().solver().warmStartFactor = std::clamp(factor, 0.f, 1.f);
}
bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    PhysicsWorld::Get().queriesHitTriggers = on;
}
float Physics::bounceThreshold() {
    return PhysicsWorld::Get().world().getSolverInfo().m_restitutionVelocityThreshold;
}
// Bullet applies no restitution to contacts that close more slowly than this speed; a negative
// speed is stored as 0.
void Physics::SetBounceThreshold(float speed) {
    PhysicsWorld::Get().world().getSolverInfo().m_restitutionVelocityThreshold = std::max(0.f, speed);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    PhysicsWorld::Get().SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    return PhysicsWorld::Get().IsIgnored(a, b);
}

// A set bit in layerMatrix means the two layers collide. The matrix is kept symmetric by writing
// both entries: ignoring 2 and 5 clears bit 5 of entry 2 and bit 2 of entry 5. Layers outside
// 0..31 change nothing.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    auto set = [&](int a, int b) {
        if (ignore)
            w.layerMatrix[size_t(a)] &= ~(1u << b);
        else
            w.layerMatrix[size_t(a)] |= 1u << b;
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Colliders that already exist need their filter refreshed after the matrix changes. This
    // walks over the colliders found in the scene, so it is costly to call often.
    for (Collider* c : FindObjectsOfType<Collider>())
        if (c->gameObject()->layer() == layerA || c->gameObject()->layer() == layerB) w.RefreshFilter(c);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !(PhysicsWorld::Get().layerMatrix[size_t(layerA)] & (1u << layerB));
}

// With bit 31 set the result is negative; a layer that collides with all 32 gives -1.
int Physics::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return int(PhysicsWorld::Get().layerMatrix[size_t(layer)]);
}

// hit is written only when the function returns true.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    std::optional<RayCallback> cb;
    if (!RayQuery(origin, direction, maxDistance, layerMask, triggers, false, cb) || !cb->found) return false;
    hit = cb->closest;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers, int maxHits) {
    std::optional<RayCallback> cb;
    std::vector<RaycastHit> hits;
    if (RayQuery(origin, direction, maxDistance, layerMask, triggers, true, cb)) hits = std::move(cb->hits);
    // Bullet reports hits in the order it visits objects, not by distance. The sort must come
    // before the cut below so that the nearest hits are kept; a maxHits of 0 or less keeps them
    // all. A mesh can appear once for each triangle the ray crosses.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    if (maxHits > 0 && int(hits.size()) > maxHits) hits.resize(size_t(maxHits));
    return hits;
}

// A ray cast against static colliders alone, which needs only the world's PrepareStaticQuery. It
// takes no trigger option because triggers are skipped whatever the global setting. hit keeps its
// old value when nothing is found.
bool Physics::RaycastStatic(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                            float maxDistance, int layerMask) {
    PhysicsWorld::Get().PrepareStaticQuery();
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    struct Callback : btCollisionWorld::RayResultCallback {
        int layerMask;
        Collider* collider = nullptr;
        btVector3 normal;
        int triangle = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Static colliders only: bodies' compounds and the colliders following them are never tested.
            return (proxy->m_collisionFilterGroup & btBroadphaseProxy::StaticFilter) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_collisionObject;
            // The user pointer is a Collider only on objects marked with this index, so the test
            // has to come before the cast.
            if (o->getUserIndex() != kColliderObject) return m_closestHitFraction;
            auto* c = static_cast<Collider*>(o->getUserPointer());
            // The group test lets an object through by its filter bits; this also drops a collider
            // that belongs to a body.
            if (c->attachedRigidbody() || !Accepts(c, layerMask, false)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = o;
            collider = c;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            triangle = o->getCollisionShape()->isConcave() && r.m_localShapeInfo
                           ? r.m_localShapeInfo->m_triangleIndex
                           : -1;
            return r.m_hitFraction;
        }
    } cb;
    cb.layerMask = layerMask;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    PhysicsWorld::Get().world().rayTest(from, to, cb);
    if (!cb.collider) return false;
    // The callback keeps only the nearest hit's data, so point and distance are worked out once,
    // from the final fraction.
    hit = MakeHit(cb.collider, from.lerp(to, cb.m_closestHitFraction), cb.normal,
                  cb.m_closestHitFraction * length, cb.triangle);
    return true;
}

// Sweeps a sphere along the ray. The distance in hit is how far the sphere's centre travels before
// contact, not the distance to the contact point: a sphere of radius 0.5 sent at a wall 10 metres
// away reports about 9.5. No triangle index is given.
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    PrepareQuery();
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0) || !(radius > 0)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    struct Callback : btCollisionWorld::ConvexResultCallback {
        int layerMask;
        bool triggers;
        Collider* collider = nullptr;
        btVector3 point, normal;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_hitCollisionObject;
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = PhysicsWorld::ColliderOf(o, o->getCollisionShape()->isCompound() ? index : -1);
            // A hit farther than the best so far is dropped, so the result does not depend on the
            // order of reports.
            if (!Accepts(c, layerMask, triggers) || r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            collider = c;
            // Taken as a world point despite its name, as Bullet's own ClosestConvexResultCallback
            // does.
            point = r.m_hitPointLocal;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.layerMask = layerMask;
    cb.triggers = HitsTriggers(q);
    cb.m_collisionFilterGroup = kQueryRayGroup | btBroadphaseProxy::DefaultFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    btSphereShape sphere(radius);
    PhysicsWorld::Get().world().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.collider) return false;
    hit = MakeHit(cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * length, -1);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    PrepareQuery();
    std::vector<Collider*> out;
    // Refuses negative and NaN radii. Zero is allowed and becomes a tiny sphere below, which acts
    // as a test of a single point.
    if (!(radius >= 0)) return out;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        int layerMask;
        bool triggers;
        std::vector<Collider*>* out;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports pairs that are merely close; a positive distance means they do
            // not touch.
            if (cp.getDistance() > 0) return 0;
            // The probe may come as either of the two objects.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            // Looked up by shape, not by object: inside a compound the wrapper holds the child's
            // shape, which identifies the one collider touched.
            Collider* c = PhysicsWorld::ColliderOfShape(other->getCollisionShape());
            // One collider can yield several contact points, so it is added only the first time.
            if (Accepts(c, layerMask, triggers) && std::find(out->begin(), out->end(), c) == out->end())
                out->push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.layerMask = layerMask;
    cb.triggers = HitsTriggers(q);
    cb.out = &out;
    cb.m_collisionFilterGroup = kQueryRayGroup | btBroadphaseProxy::DefaultFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    PhysicsWorld::Get().world().contactTest(&probe, cb);
    return out;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float length = d.magnitude();
    // Equal ends give no direction to cast along, so there is no hit even inside a collider.
    if (length <= 0) return false;
    // d can be passed at full length because the ray query normalises it; length ends the ray at
    // the far point.
    return Raycast(start, d, hit, length, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

}  // namespace engine
