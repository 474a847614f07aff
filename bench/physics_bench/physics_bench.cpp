// Four fighter-like bodies (17 parts, 16 driven joints each, the fighter's real drive values and limits)
// standing on a floor and touching each other, stepped at 0.005 s: once through our physics layer and once as
// raw Bullet code with the same bodies, the same joint constraint and the same solver settings, at the
// fighter's solver iterations and joint warm starting. Prints the time per step of both, their ratio, and the
// steps per second for one and for four bodies; then "matched": our layer as fighters use it against raw
// Bullet (joint rows from zero each step, as Bullet does) at the iterations it needs to track the targets as
// well (tracking error: mean angle between each driven joint's target and its pose).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/fighter/fighter_template.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/joint_constraint.h"
#include "engine/physics/joint_solver.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Compares the cost of stepping the same jointed bodies through the engine's physics layer and
// through Bullet directly. Both scenes are built from the tables kParts and kJoints and offer the
// same Step and TrackingError, so the templates can drive either. Step sets new joint targets on
// every fourth step and then simulates, so callers must count steps on without gaps. LayerScene
// uses the engine's global state, so only one can live at a time, while each RawScene owns its
// world. main runs the registered benchmarks, describes both scenes, and ends with the interleaved
// and matched comparisons.
constexpr float kStep = 0.005f;
constexpr float kSpacing = 1.3f;  // arms span 1.6 m: neighbours' hands overlap
// The largest finite float: in effect the drives have no force limit.
constexpr float kMaxForce = 3.4028235e38f;
constexpr int kStepsPerFrame = 4;  // a 0.02 s frame: interpolation and joint followers once per frame
// Only the constants of the fighter's header are used: the bench stays on the engine alone.
constexpr int kIterations = bw::FighterTemplate::kSolverIterations;
constexpr float kWarmStarting = bw::FighterTemplate::kJointWarmStarting;

// None marks a part with mass but no collider; the capsule names give the axis the capsule lies
// along.
enum class Shape { None, Box, CapsuleX, CapsuleY };
using M = ConfigurableJointMotion;

// One rigid part of the body. The parent is an index into kParts and must be smaller than the
// part's own, because the bones are created in table order and look their parent up among those
// already made; -1 hangs the part from the fighter's root.
struct BodyPart {
    const char* name;
    int parent;
    Vector3 pivot;  // world position of the bone's origin (its joint pivot) in the T-pose
    Shape shape;
    // A capsule's height includes both round ends, as the engine's collider takes it; RawScene
    // subtracts them for Bullet.
    Vector3 dims;    // box size, or (radius, height, 0)
    Vector3 center;  // collider centre in the bone's frame
    float mass;
};

// One driven joint between a part and its parent. The child index is enough to find both bodies
// and the anchor.
struct JointDesc {
    int child;  // the joint sits on parts[child].parent, connected to the child
    M angular[3];
    // Degrees. X has separate low and high ends, while Y and Z reach equally far to both sides.
    float lowX, highX, limitY, limitZ;
    // The damper is spring times factor: 7000 at 0.09 gives 630.
    float spring, damperFactor;
    Vector3 axis, secondary;
};

// clang-format off
const BodyPart kParts[] = {
    {"HIP",              -1, {0, 1.0f, 0},        Shape::Box,      {0.3f, 0.15f, 0.2f},  {0, 0, 0},        20},
    {"SPINE1",            0, {0, 1.075f, 0},      Shape::Box,      {0.28f, 0.15f, 0.18f}, {0, 0.075f, 0},  20},
    {"SPINE2",            1, {0, 1.225f, 0},      Shape::Box,      {0.32f, 0.17f, 0.2f}, {0, 0.085f, 0},   20},
    {"NECK",              2, {0, 1.395f, 0},      Shape::CapsuleY, {0.1f, 0.3f, 0},      {0, 0.15f, 0},    20},
    {"SCAPULA_LEFT",      2, {-0.06f, 1.35f, 0},  Shape::Box,      {0.1f, 0.1f, 0.1f},   {-0.05f, 0, 0},   20},
    {"SHOULDER_LEFT",     4, {-0.16f, 1.35f, 0},  Shape::CapsuleX, {0.05f, 0.3f, 0},     {-0.15f, 0, 0},   10},
    {"ELBOW_LEFT",        5, {-0.46f, 1.35f, 0},  Shape::CapsuleX, {0.045f, 0.26f, 0},   {-0.13f, 0, 0},   5},
    {"WRIST_LEFT",        6, {-0.72f, 1.35f, 0},  Shape::Box,      {0.18f, 0.08f, 0.06f}, {-0.09f, 0, 0},  2.5f},
    {"SCAPULA_RIGHT",     2, {0.06f, 1.35f, 0},   Shape::Box,      {0.1f, 0.1f, 0.1f},   {0.05f, 0, 0},    20},
    {"SHOULDER_RIGHT",    8, {0.16f, 1.35f, 0},   Shape::CapsuleX, {0.05f, 0.3f, 0},     {0.15f, 0, 0},    10},
    {"ELBOW_RIGHT",       9, {0.46f, 1.35f, 0},   Shape::CapsuleX, {0.045f, 0.26f, 0},   {0.13f, 0, 0},    5},
    {"WRIST_RIGHT",      10, {0.72f, 1.35f, 0},   Shape::Box,      {0.18f, 0.08f, 0.06f}, {0.09f, 0, 0},   2.5f},
    {"HIP_JOINT_LEFT",    0, {-0.1f, 0.95f, 0},   Shape::CapsuleY, {0.07f, 0.46f, 0},    {0, -0.23f, 0},   20},
    {"KNEE_LEFT",        12, {-0.1f, 0.49f, 0},   Shape::CapsuleY, {0.06f, 0.48f, 0},    {0, -0.24f, 0},   10},
    {"HIP_JOINT_RIGHT",   0, {0.1f, 0.95f, 0},    Shape::CapsuleY, {0.07f, 0.46f, 0},    {0, -0.23f, 0},   20},
    {"KNEE_RIGHT",       14, {0.1f, 0.49f, 0},    Shape::CapsuleY, {0.06f, 0.48f, 0},    {0, -0.24f, 0},   10},
    {"HipSphere",        -1, {0, 1.0f, 0},        Shape::None,     {0, 0, 0},            {0, 0, 0},        1},
};
// The index of the last row of kParts. Both scenes compare against it to make that part kinematic,
// so it must follow the table when rows are added.
constexpr int kHipSphere = 16;

const Vector3 R{1, 0, 0}, U{0, 1, 0};
// The order counts: a row's index is the joint number that Target receives, and both scenes add
// the ball joint after these 15. The children 1 to 15 appear once each, so the joints form a tree.
// The elbows, children 6 and 10, have parallel axes, which JointFrame handles apart.
const JointDesc kJoints[] = {
    {1,  {M::Limited, M::Limited, M::Limited}, -20, 45, 45, 45,     7000, 0.09f, R, U},
    {2,  {M::Limited, M::Limited, M::Limited}, -20, 45, 45, 45,     6000, 0.09f, R, U},
    {3,  {M::Limited, M::Limited, M::Limited}, -20, 45, 45, 45,     1000, 0.09f, R, U},
    {4,  {M::Free, M::Free, M::Free},            0, 0, 0, 0,        4000, 0.09f, R, U},
    {5,  {M::Free, M::Free, M::Free},            0, 0, 0, 0,        2000, 0.09f, R, U},
    {6,  {M::Limited, M::Locked, M::Locked},     0, 160, 0, 0,      2000, 0.09f, U, U},
    {7,  {M::Limited, M::Limited, M::Limited}, -180, 180, 120, 120, 1000, 0.05f, R, U},
    {8,  {M::Free, M::Free, M::Free},            0, 0, 0, 0,        4000, 0.09f, R, U},
    {9,  {M::Free, M::Free, M::Free},            0, 0, 0, 0,        2000, 0.09f, R, U},
    {10, {M::Limited, M::Locked, M::Locked},  -160, 0, 0, 0,        2000, 0.09f, U, U},
    {11, {M::Limited, M::Limited, M::Limited}, -180, 180, 120, 120, 1000, 0.05f, R, U},
    {12, {M::Limited, M::Limited, M::Limited}, -120, 120, 120, 120, 4500, 0.09f, R, U},
    {13, {M::Limited, M::Locked, M::Locked},     0, 160, 0, 0,      4500, 0.09f, R, U},
    {14, {M::Limited, M::Limited, M::Limited}, -120, 120, 120, 120, 4500, 0.09f, R, U},
    {15, {M::Limited, M::Locked, M::Locked},     0, 160, 0, 0,      4500, 0.09f, R, U},
};
// clang-format on

/// The animated targets: a slow sway on every joint, the knees and elbows bending within their limits.
Quaternion Target(int joint, int frame) {
    // A frame is 4 steps of 0.005 s, so frame 50 is at 1 s.
    const float t = frame * kStep * kStepsPerFrame;
    // The joint number shifts the phase, so the joints do not all swing together.
    const float s = std::sin(t * 2.f + joint);
    const JointDesc& j = kJoints[joint];
    // A locked second axis marks the hinges. Their middle bend is a tenth of the way to the centre
    // of the range: limits of 0 and 160 give 8, swaying between 3 and 13 degrees, and -160 and 0
    // give the mirror image. Both stay inside the limits.
    if (j.angular[1] == M::Locked) {
        const float bend = (j.lowX + j.highX) * 0.05f;  // knees and elbows slightly bent, feet on the floor
        return Quaternion::Euler(bend + 5 * s, 0, 0);
    }
    return Quaternion::Euler(8 * s, 6 * std::cos(t * 1.5f + joint), 4 * s);
}
// The hip turns by up to 5 degrees about the vertical, one full sway in about 63 frames.
Quaternion BallTarget(int frame) {
    return Quaternion::Euler(0, 5 * std::sin(frame * 0.1f), 0);
}

// The joint frame exactly as the layer builds it: X = axis, Y = secondary made perpendicular, Z = X x Y.
Quaternion JointFrame(Vector3 axis, Vector3 secondary) {
    Vector3 x = axis.normalized();
    Vector3 z = Vector3::Cross(x, secondary).normalized();
    // Parallel axes have a zero cross product and would give no frame. A helper axis then takes
    // over, forward when X is close to vertical: X = (0, 1, 0) gives Z = (1, 0, 0), and Y becomes
    // (0, 0, 1).
    if (z == Vector3::zero)
        z = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward).normalized();
    return Quaternion::LookRotation(z, Vector3::Cross(z, x));
}

// Turns a table row into the constraint's settings, the one source for both scenes, so that their
// joints cannot drift apart. The locked linear axes hold the bones together at the pivot.
JointConstraint::Settings SettingsOf(const JointDesc& j) {
    JointConstraint::Settings s;
    s.linearMotion = {M::Locked, M::Locked, M::Locked};
    s.angularMotion = {j.angular[0], j.angular[1], j.angular[2]};
    // The table is in degrees, the constraint in radians: 45 becomes 0.785.
    const float d = Mathf::Deg2Rad;
    s.lowTwist.value = j.lowX * d;
    s.highTwist.value = j.highX * d;
    s.swingY.value = j.limitY * d;
    s.swingZ.value = j.limitZ * d;
    s.angularDrive = {j.spring, j.spring * j.damperFactor, kMaxForce};
    return s;
}

JointConstraint::Settings BallSettings() {
    JointConstraint::Settings s;
    // The fighter's ball joint is free in translation too; here it also holds the hip up so the bodies stand.
    s.linearMotion = {M::Locked, M::Locked, M::Locked};
    s.angularMotion = {M::Free, M::Free, M::Free};
    s.lowTwist.value = -90 * Mathf::Deg2Rad;
    s.highTwist.value = 90 * Mathf::Deg2Rad;
    s.swingY.value = s.swingZ.value = 90 * Mathf::Deg2Rad;
    // Spring, damper and force limit, in the same order as for the bone joints.
    s.angularDrive = {10000, 2700, kMaxForce};
    return s;
}

// ---- Through our layer ----

struct LayerScene {
    std::vector<std::vector<ConfigurableJoint*>> joints;  // per fighter: 15 bone joints, then the ball joint
    int frame = 0;

    explicit LayerScene(int fighters) {
        // The reset clears the global world, so building a second LayerScene would end the first.
        // The physics settings follow it so that it cannot undo them.
        Engine::Reset();
        Physics::SetGravity({0, -9.81f, 0});
        Physics::SetDefaultSolverIterations(kIterations);
        Physics::SetJointWarmStarting(kWarmStarting);
        Time::SetFixedDeltaTime(kStep);
        GameObject* floor = GameObject::Create("Floor");
        // The box is 1 high, which puts its top at height 0, where the feet stand.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        for (int f = 0; f < fighters; ++f) {
            const Vector3 origin(f * kSpacing, 0, 0);
            GameObject* root = GameObject::Create("Fighter");
            std::vector<GameObject*> bones;
            for (const BodyPart& p : kParts) {
                Transform* parent = p.parent >= 0 ? bones[size_t(p.parent)]->transform() : root->transform();
                GameObject* g = GameObject::Create(p.name, parent);
                // A world position, so the place does not depend on the parent's transform.
                g->transform()->SetPosition(origin + p.pivot);
                auto* rb = g->AddComponent<Rigidbody>();
                rb->SetMass(p.mass);
                // Gives ApplyInterpolation in Step its work, which is part of what the layer
                // costs.
                rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
                rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
                if (p.shape == Shape::Box) {
                    auto* c = g->AddComponent<BoxCollider>();
                    c->SetSize(p.dims);
                    c->SetCenter(p.center);
                } else if (p.shape != Shape::None) {
                    auto* c = g->AddComponent<CapsuleCollider>();
                    c->SetRadius(p.dims.x);
                    c->SetHeight(p.dims.y);
                    // Direction 0 is the X axis, 1 the Y axis.
                    c->SetDirection(p.shape == Shape::CapsuleX ? 0 : 1);
                    c->SetCenter(p.center);
                }
                // Keeps bones in step with kParts: the same index names the row and its object.
                bones.push_back(g);
            }
            auto* sphere = bones[kHipSphere]->GetComponent<Rigidbody>();
            // A kinematic sphere is not moved by forces, so the ball joint can hold the hip up by
            // it.
            sphere->SetIsKinematic(true);
            sphere->SetUseGravity(false);
            std::vector<ConfigurableJoint*> list;
            auto configure = [](ConfigurableJoint* cj, const JointConstraint::Settings& s, Vector3 axis,
                                Vector3 secondary) {
                cj->SetAxis(axis);
                cj->SetSecondaryAxis(secondary);
                cj->SetXMotion(s.linearMotion[0]);
                cj->SetYMotion(s.linearMotion[1]);
                cj->SetZMotion(s.linearMotion[2]);
                cj->SetAngularXMotion(s.angularMotion[0]);
                cj->SetAngularYMotion(s.angularMotion[1]);
                cj->SetAngularZMotion(s.angularMotion[2]);
                // The component takes degrees, so the radians of the shared settings are converted
                // back here and below.
                cj->SetLowAngularXLimit({s.lowTwist.value * Mathf::Rad2Deg, 0, 0});
                cj->SetHighAngularXLimit({s.highTwist.value * Mathf::Rad2Deg, 0, 0});
                cj->SetAngularYLimit({s.swingY.value * Mathf::Rad2Deg, 0, 0});
                cj->SetAngularZLimit({s.swingZ.value * Mathf::Rad2Deg, 0, 0});
                const JointDrive drive{s.angularDrive.spring, s.angularDrive.damper, kMaxForce};
                cj->SetAngularXDrive(drive);
                cj->SetAngularYZDrive(drive);
            };
            for (const JointDesc& j : kJoints) {
                const BodyPart& child = kParts[j.child];
                GameObject* parent = bones[size_t(child.parent)];
                auto* cj = parent->AddComponent<ConfigurableJoint>();
                // The child's pivot as seen from the parent. A plain difference is enough because
                // no bone is rotated in the T-pose: for the left knee, 0.49 - 0.95 gives (0,
                // -0.46, 0).
                cj->SetAnchor(child.pivot - kParts[child.parent].pivot);
                configure(cj, SettingsOf(j), j.axis, j.secondary);
                cj->SetConnectedBody(bones[size_t(j.child)]->GetComponent<Rigidbody>());
                list.push_back(cj);
            }
            // The ball joint sits on the hip and must be last in the list: Step gives the last
            // entry its own target.
            auto* ball = bones[0]->AddComponent<ConfigurableJoint>();
            configure(ball, BallSettings(), R, U);
            ball->SetConnectedBody(sphere);
            list.push_back(ball);
            joints.push_back(list);
        }
    }
    // Empties the global world, so that nothing of this scene is left when the next one is built.
    ~LayerScene() { Engine::Reset(); }

    /// Mean angle between each joint's target and its pose, degrees.
    double TrackingError() const {
        double sum = 0;
        int n = 0;
        for (const auto& list : joints)
            for (const ConfigurableJoint* j : list) sum += j->driveError(), ++n;
        return n ? sum / n : 0;
    }

    // Targets change at steps 0, 4, 8 and so on, and interpolation runs after steps 3, 7, 11: one
    // of each per frame of four steps. The frame number rises before its use, so the first targets
    // are those of frame 1.
    void Step(int step) {
        if (step % kStepsPerFrame == 0) {
            ++frame;
            for (auto& list : joints) {
                // Stops one short of the end, which is the ball joint.
                for (size_t i = 0; i + 1 < list.size(); ++i)
                    list[i]->SetTargetRotation(Target(int(i), frame));
                list.back()->SetTargetRotation(BallTarget(frame));
            }
        }
        Physics::Simulate(kStep);
        if (step % kStepsPerFrame == kStepsPerFrame - 1) Physics::ApplyInterpolation();
    }
};

// ---- As raw Bullet ----

struct RawScene {
    // Members are destroyed in reverse order, so this order matters: the world points at the four
    // objects declared before it, bodies point at shapes, and constraints refer to bodies.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    // The engine's own solver, so that both scenes solve their joint rows with the same code.
    JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(10, 0.5f, 10)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<JointConstraint>> constraints;
    int frame = 0;

    // The defaults repeat the layer's solver settings; Matched passes other iterations and a warm
    // starting of 0.
    explicit RawScene(int fighters, int iterations = kIterations, float warmStarting = kWarmStarting) {
        world.setGravity(btVector3(0, -9.81f, 0));
        solver.warmStartFactor = warmStarting;
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = iterations;
        // Taken from the layer, so that contacts bounce from the same speed in both scenes.
        info.m_restitutionVelocityThreshold = Physics::bounceThreshold();
        // Bullet then corrects each penetrating contact by split impulse, not only those deeper
        // than its default threshold, and the push apart adds no velocity.
        info.m_splitImpulsePenetrationThreshold = 0;
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        floor.setFriction(0.6f);
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // The same damping the layer gives angularDrag 0.05 at this step.
        const btScalar angularDamping = btScalar(1 - std::pow(1 + double(kStep) * 0.05, -1.0 / kStep));
        for (int f = 0; f < fighters; ++f) {
            const btVector3 origin(f * kSpacing, 0, 0);
            // Part indices count within one fighter, so they are offset by the bodies already
            // made: 17 for the second fighter.
            const size_t first = bodies.size();
            for (const BodyPart& p : kParts) {
                std::unique_ptr<btCollisionShape> shape;
                if (p.shape == Shape::Box) {
                    auto box = std::make_unique<btBoxShape>(ToBt(p.dims * 0.5f));
                    btVector3 he = ToBt(p.dims * 0.5f);
                    // Bullet's default margin of 0.04 is thicker than the thin boxes allow. A
                    // wrist's smallest half extent is 0.03, so its margin becomes 0.006.
                    box->setMargin(std::min(btScalar(0.04), he[he.minAxis()] * btScalar(0.2)));
                    shape = std::move(box);
                } else if (p.shape == Shape::CapsuleX) {
                    // Bullet counts only the straight part as height: an upper arm of 0.3 with
                    // radius 0.05 passes 0.2.
                    shape = std::make_unique<btCapsuleShapeX>(p.dims.x, p.dims.y - 2 * p.dims.x);
                } else if (p.shape == Shape::CapsuleY) {
                    shape = std::make_unique<btCapsuleShape>(p.dims.x, p.dims.y - 2 * p.dims.x);
                } else {
                    shape = std::make_unique<btEmptyShape>();
                }
                // Compares addresses, which works because the loop takes the rows by reference.
                const bool kinematic = &p == &kParts[kHipSphere];
                btVector3 inertia(0, 0, 0);
                // An empty shape cannot compute an inertia, so that of a unit cube, a sixth of the
                // mass, is used for it.
                if (p.shape != Shape::None)
                    shape->calculateLocalInertia(p.mass, inertia);
                else
                    inertia = btVector3(1, 1, 1) * (p.mass / 6);
                // Bullet expects a mass of 0 for a kinematic body. There is no motion state, so
                // the pose is set on the body itself below.
                btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0 : p.mass, nullptr, shape.get(),
                                                            kinematic ? btVector3(0, 0, 0) : inertia);
                auto body = std::make_unique<btRigidBody>(ci);
                // A Bullet body's origin is its centre of mass, so the collider's centre is added
                // to the pivot: the left thigh sits at 0.95 - 0.23 = 0.72.
                body->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), origin + ToBt(p.pivot + p.center)));
                // Set along with the pose, because Bullet derives a kinematic body's velocity from
                // the difference between the two and would otherwise see a jump from the origin.
                body->setInterpolationWorldTransform(body->getWorldTransform());
                body->setSleepingThresholds(0.1f, 0.1f);
                body->setFriction(0.6f);
                // Bullet scales the velocity by (1 - damping) to the power of the step. With the
                // value above, about 0.0488, one step divides it by 1 + 0.005 * 0.05 = 1.00025.
                body->setDamping(0, angularDamping);
                if (p.shape != Shape::None) {
                    btVector3 mn, mx;
                    shape->getAabb(btTransform::getIdentity(), mn, mx);
                    btVector3 half = (mx - mn) * 0.5f;
                    // Continuous collision sets in once a body moves further in one step than its
                    // smallest half extent, with a sphere of 0.8 times that: 0.03 and 0.024 for a
                    // wrist.
                    body->setCcdMotionThreshold(half[half.minAxis()]);
                    body->setCcdSweptSphereRadius(half[half.minAxis()] * 0.8f);
                }
                if (kinematic) {
                    // The mass of 0 made Bullet flag the body as static, so that flag is cleared
                    // before the kinematic one is set.
                    body->setCollisionFlags(
                        (body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
                    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                    body->setGravity(btVector3(0, 0, 0));
                }
                world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
                // Keeps the hip sphere from falling asleep while it holds the fighter up.
                if (kinematic) body->forceActivationState(DISABLE_DEACTIVATION);
                // The body keeps a plain pointer to its shape; moving the owner into the vector
                // does not change that address.
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
            }
            // Adds one joint between two parts of this fighter. The settings come by value, as the
            // two frames are filled in for each joint.
            auto add = [&](int parentIndex, int childIndex, JointConstraint::Settings s, Vector3 axis,
                           Vector3 secondary, Vector3 anchor) {
                const BodyPart& a = kParts[parentIndex];
                const BodyPart& b = kParts[childIndex];
                const btQuaternion l = ToBt(JointFrame(axis, secondary));
                // Frames are relative to the centres of mass, and the anchor to the parent's
                // pivot. For the left knee, A is at -0.46 + 0.23 = -0.23 below the thigh's centre,
                // and B at 0.95 - 0.46 - 0.49 + 0.24 = 0.24 above the shin's. Both share one
                // rotation because the parts start unrotated.
                s.frameA = btTransform(l, ToBt(anchor - a.center));
                s.frameB = btTransform(l, ToBt(a.pivot + anchor - b.pivot - b.center));
                auto c = std::make_unique<JointConstraint>(*bodies[first + size_t(parentIndex)],
                                                           *bodies[first + size_t(childIndex)], s);
                // The flag turns off collisions between the two linked bodies, whose shapes can
                // overlap at the joint.
                world.addConstraint(c.get(), true);
                constraints.push_back(std::move(c));
            };
            for (const JointDesc& j : kJoints) {
                const BodyPart& child = kParts[j.child];
                add(child.parent, j.child, SettingsOf(j), j.axis, j.secondary,
                    child.pivot - kParts[child.parent].pivot);
            }
            // Added last for each fighter, as the index arithmetic in Step expects.
            add(0, kHipSphere, BallSettings(), R, U, Vector3::zero);
        }
    }
    // The mean length of the drive errors, converted from radians to degrees so that it compares
    // with the layer's figure; 0 without joints.
    double TrackingError() const {
        double sum = 0;
        for (const auto& c : constraints) sum += double(c->DriveError().length()) * Mathf::Rad2Deg;
        return constraints.empty() ? 0 : sum / double(constraints.size());
    }
    ~RawScene() {
        // The world is declared before these vectors and so outlives them; everything is taken out
        // here, constraints before the bodies they refer to, or it would be left with dangling
        // pointers.
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }

    void Step(int step) {
        if (step % kStepsPerFrame == 0) {
            ++frame;
            const size_t perFighter = std::size(kJoints) + 1;
            for (size_t i = 0; i < constraints.size(); ++i) {
                // Sixteen constraints per fighter: index 33 is joint 1 of the third fighter, and
                // remainder 15 is a ball joint.
                const size_t j = i % perFighter;
                const Quaternion q = j + 1 == perFighter ? BallTarget(frame) : Target(int(j), frame);
                constraints[i]->settings().target = ToBt(q);
                // Writing a target into the settings wakes nobody, and a sleeping body would
                // ignore it.
                constraints[i]->getRigidBodyA().activate(true);
                constraints[i]->getRigidBodyB().activate(true);
            }
        }
        // With 0 substeps Bullet advances by exactly the time given, as one step and without
        // interpolating.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// 200 steps are 1 s, time for the bodies to settle before anything is measured.
constexpr int kWarmUp = 200;

/// Touching pairs, awake bodies and the lowest and highest wrist after a second: the scene is what it claims.
void Describe(const char* what, btDiscreteDynamicsWorld& world) {
    int touching = 0, awake = 0;
    for (int i = 0; i < world.getDispatcher()->getNumManifolds(); ++i) {
        btPersistentManifold* m = world.getDispatcher()->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() < 0.01f) {
                ++touching;
                break;
            }
    }
    btScalar lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        btRigidBody* b = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
        if (!b || b->isStaticOrKinematicObject()) continue;
        if (b->isActive()) ++awake;
        lowest = std::min(lowest, b->getCenterOfMassPosition().y());
        highest = std::max(highest, b->getCenterOfMassPosition().y());
    }
    std::printf(
        "%s: %d touching pairs, %d awake bodies, part centres between %.2f and %.2f m (%d pairs, %d "
        "manifolds)\n",
        what, touching, awake, lowest, highest, world.getPairCache()->getNumOverlappingPairs(),
        world.getDispatcher()->getNumManifolds());
}

template <class Scene>
void StepScene(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    int step = 0;
    for (; step < kWarmUp; ++step) scene.Step(step);
    for (auto _ : state) scene.Step(step++);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Layer(benchmark::State& state) {
    StepScene<LayerScene>(state);
}
void BM_RawBullet(benchmark::State& state) {
    StepScene<RawScene>(state);
}
// Repeated and interleaved: the medians are compared.
BENCHMARK(BM_Layer)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawBullet)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Both scenes side by side, stepped in alternating blocks, so that load on the machine hits both alike.
/// Returns the median ratio of the layer's time per step over raw Bullet's.
double InterleavedRatio(int fighters, const char* what, int rawIterations = kIterations,
                        float rawWarmStarting = kWarmStarting) {
    LayerScene layer(fighters);
    RawScene raw(fighters, rawIterations, rawWarmStarting);
    int step = 0;
    for (; step < kWarmUp; ++step) layer.Step(step), raw.Step(step);
    constexpr int kBlock = 40, kRounds = 60;
    std::vector<double> layerTimes, rawTimes, ratios;
    for (int r = 0; r < kRounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i) layer.Step(step + i);
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i) raw.Step(step + i);
        auto t2 = std::chrono::steady_clock::now();
        step += kBlock;
        const double l = std::chrono::duration<double, std::micro>(t1 - t0).count() / kBlock;
        const double b = std::chrono::duration<double, std::micro>(t2 - t1).count() / kBlock;
        layerTimes.push_back(l);
        rawTimes.push_back(b);
        ratios.push_back(l / b);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "%d fighter%s, interleaved, %s: layer %.1f us/step (%d iterations, warm starting %.2f), raw Bullet "
        "%.1f "
        "us/step (%d iterations, warm starting %.2f), ratio %.3f (median of %d)\n",
        fighters, fighters == 1 ? "" : "s", what, median(layerTimes), kIterations, double(kWarmStarting),
        median(rawTimes), rawIterations, double(rawWarmStarting), median(ratios), kRounds);
    return median(ratios);
}

/// Tracking error of a scene over 4 s after the warm-up.
template <class Scene>
double Tracking(Scene& scene) {
    double sum = 0;
    int n = 0;
    for (int step = 0; step < kWarmUp + 800; ++step) {
        scene.Step(step);
        if (step >= kWarmUp && step % 8 == 0) sum += scene.TrackingError(), ++n;
    }
    return sum / n;
}

/// Our layer as fighters use it against raw Bullet, whose joint rows start from zero every step, at the
/// fewest iterations that track the targets as well as the layer does (to within 1 %: from zero, even many
/// iterations only approach the converged error, which the warm-started rows reach at a few).
void Matched() {
    double layerError;
    {
        LayerScene layer(4);
        layerError = Tracking(layer);
    }
    std::printf("layer, 4 fighters: tracking error %.3f deg at %d iterations, warm starting %.2f\n",
                layerError, kIterations, double(kWarmStarting));
    int needed = 0;
    for (int n : {10, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120}) {
        RawScene raw(4, n, 0);
        const double e = Tracking(raw);
        std::printf("raw Bullet, 4 fighters: tracking error %.3f deg at %d iterations\n", e, n);
        if (e <= layerError * 1.01) {
            needed = n;
            break;
        }
    }
    if (needed == 0) {
        std::printf("matched: raw Bullet does not track as well at up to 120 iterations\n");
        return;
    }
    const double ratio = InterleavedRatio(4, "matched tracking", needed, 0);
    std::printf("matched %.3f\n", ratio);
}

/// Keeps each run's time per step to print the comparison after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> microseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                microseconds[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    }
};

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    engine::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    {
        engine::LayerScene layer(4);
        for (int i = 0; i < 200; ++i) layer.Step(i);
        engine::Describe("layer, 4 fighters after 1 s", engine::PhysicsWorld::Get().world());
        for (int i = 200; i < 4000; ++i) layer.Step(i);
        engine::Describe("layer, 4 fighters after 20 s", engine::PhysicsWorld::Get().world());
    }
    {
        engine::RawScene raw(4);
        for (int i = 0; i < 200; ++i) raw.Step(i);
        engine::Describe("raw Bullet, 4 fighters after 1 s", raw.world);
        for (int i = 200; i < 4000; ++i) raw.Step(i);
        engine::Describe("raw Bullet, 4 fighters after 20 s", raw.world);
    }
    auto& t = reporter.microseconds;
    for (int n : {1, 4}) {
        const std::string layer = "BM_Layer/" + std::to_string(n);
        const std::string raw = "BM_RawBullet/" + std::to_string(n);
        if (!t.count(layer) || !t.count(raw)) continue;
        std::printf(
            "%d fighter%s (medians): layer %.1f us/step (%.0f steps/s), raw Bullet %.1f us/step (%.0f "
            "steps/s), ratio %.3f\n",
            n, n == 1 ? "" : "s", t[layer], 1e6 / t[layer], t[raw], 1e6 / t[raw], t[layer] / t[raw]);
    }
    engine::InterleavedRatio(1, "same solver settings");
    engine::InterleavedRatio(4, "same solver settings");
    engine::Matched();
    benchmark::Shutdown();
    return 0;
}
