/*
 * Checks how forces, velocities and poses pass between a Rigidbody, the transform of its object
 * and the fixed-step simulation. Step(n) runs physics steps directly, while Engine::RunFrame hands
 * over seconds that the engine loop divides into steps, keeping the remainder for the next frame.
 * A transform written from code reaches the body at the next step, and the step writes the body's
 * new pose back to the transform. Gravity is set for Physics as a whole, so cases that measure
 * bare motion set it to zero before they step.
 */
#include "engine/physics/rigidbody.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/physics/capsule_collider.h"
#include "physics_fixture.h"

namespace engine {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, ForceAddedBetweenStepsActsInExactlyOneStep) {
    Physics::SetGravity(Vector3::zero);
    auto* rb = Box("Body", {0, 0, 0}, {1, 1, 1}, 2.f)->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    Step(1);
    rb->AddForce({10, 0, 0});
    Step(1);
    // A force of 10 on mass 2 accelerates by 5, so one step adds 5 * kStep. The three idle steps
    // that follow must add nothing, which shows that the force was cleared after use.
    EXPECT_NEAR(rb->velocity().x, 10.f / 2.f * kStep, 1e-6f);
    Step(3);
    EXPECT_NEAR(rb->velocity().x, 10.f / 2.f * kStep, 1e-6f);
    // Through the engine loop: a frame of four steps applies it in the first only.
    rb->AddForce({10, 0, 0});
    // If the force acted in all four steps the speed would reach 5 units of 5 * kStep; acting
    // once, it brings the total to 2.
    Engine::RunFrame(4 * kStep);
    EXPECT_NEAR(rb->velocity().x, 2 * 10.f / 2.f * kStep, 1e-6f);
    // Impulse and velocity change act at once.
    rb->AddForce({1, 0, 0}, ForceMode::Impulse);
    // An impulse is divided by the mass, 1 / 2 = 0.5, whereas a velocity change ignores the mass
    // and adds its full 1. Both are read back without a step in between.
    EXPECT_NEAR(rb->velocity().x, 2 * 10.f / 2.f * kStep + 0.5f, 1e-5f);
    rb->AddForce({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().y, 1.f, 1e-6f);
}

TEST_F(RigidbodyTest, MaxAngularVelocityClampsAndIsSettable) {
    Physics::SetGravity(Vector3::zero);
    auto* rb = Box("Spinner", {0, 0, 0}, {1, 1, 1}, 1.f)->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    // A unit cube of mass 1 has inertia 1/6, so torque 100 accelerates it by 600 rad/s². That
    // passes the default limit of 7 long before 50 steps are over, and the result shows the clamp,
    // not the torque.
    for (int i = 0; i < 50; ++i) {
        rb->AddTorque({0, 100, 0});
        Step(1);
    }
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.f, 1e-3f);
    rb->SetMaxAngularVelocity(40);
    for (int i = 0; i < 100; ++i) {
        rb->AddTorque({0, 100, 0});
        Step(1);
    }
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 40.f, 1e-2f);
    // The limit also holds for a velocity set directly: 100 is cut to 40 at once, with no step
    // run.
    rb->SetAngularVelocity({0, 0, 100});
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 40.f, 1e-3f);
}

TEST_F(RigidbodyTest, FrozenAxesStayPutAndPointVelocityIncludesTheSpin) {
    Physics::SetGravity(Vector3::zero);
    auto* rb = Box("Body", {0, 0, 0}, {1, 1, 1}, 1.f)->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    rb->SetConstraints(FreezeRotationX | FreezeRotationZ | FreezePositionY);
    // Equal pushes on the three axes make the constraints visible: of the spin only Y survives,
    // and of the movement only X and Z.
    rb->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    rb->AddForce({1, 1, 1}, ForceMode::VelocityChange);
    Step(20);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().z, 0, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().y, 5, 1e-3f);
    EXPECT_NEAR(rb->position().y, 0, 1e-5f);
    // The point lies 1 along X from the centre of mass. With a spin of 5 about Y the cross product
    // adds (0, 0, -5) to the linear velocity, so leaving out the spin would miss by 5.
    const Vector3 p = rb->worldCenterOfMass() + Vector3(1, 0, 0);
    const Vector3 expected = rb->velocity() + Vector3::Cross(rb->angularVelocity(), Vector3(1, 0, 0));
    EXPECT_LT(Vector3::Distance(rb->GetPointVelocity(p), expected), 1e-4f);
}

TEST_F(RigidbodyTest, FallsOnTheFloorWritesItsTransformAndGoesToSleep) {
    Floor();
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, 1.f);
    auto* rb = box->GetComponent<Rigidbody>();
    // The fall of 1.5 takes about 0.55 s and the rest of the steps let the box settle. Its centre
    // then stands half its height above the floor, at 0.5.
    Step(600);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    Step(600);
    EXPECT_TRUE(rb->IsSleeping());
    // The force must wake the body in the call itself, before a step runs. It acts for one step
    // against gravity, yet that lifts the box by more than 0.02 within ten steps.
    rb->AddForce({0, 200, 0});
    EXPECT_FALSE(rb->IsSleeping());
    Step(10);
    EXPECT_GT(box->transform()->position().y, 0.52f);
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsADynamicBodyKeepingItsVelocity) {
    Physics::SetGravity(Vector3::zero);
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, 1.f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetVelocity({1, 0, 0});
    Step(10);
    // The jump must not be read as movement: the body restarts from the written pose and advances
    // by its old velocity, one kStep along X, in the same step.
    box->transform()->SetPosition({5, 5, 5});
    Step(1);
    EXPECT_NEAR(rb->position().x, 5 + kStep, 1e-4f);
    EXPECT_NEAR(rb->position().y, 5, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Physics::SetGravity(Vector3::zero);
    GameObject* pusher = Box("Pusher", {-2, 0, 0}, {1, 1, 1}, 0.f, true);
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, 1.f);
    // The pusher advances 0.01 a step and ends at -2 + 199 * 0.01 = -0.01. Unit boxes touch when
    // their centres are 1 apart, so from x = -1 on it drives the box ahead of it, to about 0.99.
    for (int i = 0; i < 200; ++i) {
        pusher->transform()->SetPosition({-2 + i * 0.01f, 0, 0});
        Step(1);
    }
    EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->position().x, -2 + 1.99f, 1e-4f);
    EXPECT_GT(box->transform()->position().x, 0.9f);
    EXPECT_GT(box->GetComponent<Rigidbody>()->velocity().x, 0.5f);
}

TEST_F(RigidbodyTest, MovePositionSweepsAKinematicBodyInTheNextStep) {
    GameObject* k = Box("Kinematic", {0, 0, 0}, {1, 1, 1}, 0.f, true);
    auto* rb = k->GetComponent<Rigidbody>();
    // The moves are targets for the next step, not teleports. The body therefore reports the speed
    // needed to get there, 0.1 / kStep, which is what contacts would feel.
    rb->MovePosition({0.1f, 0, 0});
    rb->MoveRotation(Quaternion::AngleAxis(10, Vector3::up));
    Step(1);
    EXPECT_NEAR(k->transform()->position().x, 0.1f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(k->transform()->rotation(), Quaternion::AngleAxis(10, Vector3::up)), 0,
                0.05f);
    EXPECT_NEAR(rb->velocity().x, 0.1f / kStep, 1e-2f);
}

TEST_F(RigidbodyTest, ChildBodyKeepsSimulatingInWorldSpaceUnderAMovingParent) {
    Physics::SetGravity(Vector3::zero);
    GameObject* parent = Box("Parent", {0, 0, 0}, {1, 1, 1}, 1.f);
    // The child has a body of its own, so the parent's motion must not carry it along. Were it to
    // follow the hierarchy, it would end near x = 1 and turned about Y.
    GameObject* child = Box("Child", {0, 3, 0}, {1, 1, 1}, 1.f, false, parent->transform());
    parent->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    parent->GetComponent<Rigidbody>()->SetAngularVelocity({0, 1, 0});
    Step(200);
    EXPECT_NEAR(parent->transform()->position().x, 1, 1e-3f);
    EXPECT_NEAR(child->transform()->position().x, 0, 1e-4f);
    EXPECT_NEAR(child->transform()->position().y, 3, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::identity), 0, 0.05f);
}

TEST_F(RigidbodyTest, InterpolationShowsThePoseBetweenTheLastTwoSteps) {
    Physics::SetGravity(Vector3::zero);
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, 1.f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({1, 0, 0});
    // With half a step left over, the shown pose lies halfway between the old pose 0 and the new
    // pose kStep. The transform therefore reads 0.5 * kStep while the body itself is already at
    // kStep.
    Engine::RunFrame(kStep * 1.5);  // one step, half a step left over
    Physics::ApplyInterpolation();
    EXPECT_NEAR(rb->position().x, kStep, 1e-6f);
    EXPECT_NEAR(box->transform()->position().x, kStep * 0.5f, 1e-5f);
    // The shown pose is no teleport: the body carries on from its own pose.
    Engine::RunFrame(kStep * 0.5);
    EXPECT_NEAR(rb->position().x, 2 * kStep, 1e-6f);
}

// A transform set from code wins over the interpolated pose of a step that has not run: the body is not sent
// back to where it was (a fighter placed at its spawn point must not snap back to where it was made).
struct PlacedCase {
    const char* name;
    bool moveTheParent;  // the body sits under an object without a body, and that object is moved
    int stepsBefore;     // steps run before the transform is set
    double firstFrame;   // seconds of the first frame after it: 0, or less than a step
};

// The using declaration makes kStep public, because the parameter list below names it from outside
// the class.
class PlacedBeforeAStep : public PhysicsTest, public ::testing::WithParamInterface<PlacedCase> {
public:
    using PhysicsTest::kStep;
};

TEST_P(PlacedBeforeAStep, StaysWhereTheCodePutIt) {
    const PlacedCase c = GetParam();
    Physics::SetGravity(Vector3::zero);
    GameObject* root = GameObject::Create("Root");
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, 1.f, false, root->transform());
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    for (int i = 0; i < c.stepsBefore; ++i) Engine::RunFrame(kStep);
    // The box sits at local zero under the root, so moving either object puts the box at the same
    // world point and one expected value serves both variants.
    const Vector3 placed(3, 1, -2);
    (c.moveTheParent ? root : box)->transform()->SetPosition(placed);
    // Neither of these two frames may reach a step: 0 + 0 and 0.3 + 0.3 of a step both stay below
    // 1. Interpolation thus runs twice on poses that are older than the placement.
    Engine::RunFrame(c.firstFrame);
    EXPECT_NEAR(Vector3::Distance(box->transform()->position(), placed), 0, 1e-5f) << c.name;
    Engine::RunFrame(c.firstFrame);
    EXPECT_NEAR(Vector3::Distance(box->transform()->position(), placed), 0, 1e-5f) << c.name;
    // Now steps do run. The body must have taken over the placed pose, and interpolating between
    // its steps must not pull the transform away from it.
    for (int i = 0; i < 4; ++i) Engine::RunFrame(kStep);
    EXPECT_NEAR(Vector3::Distance(rb->position(), placed), 0, 1e-5f) << c.name;
    EXPECT_NEAR(Vector3::Distance(box->transform()->position(), placed), 0, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(FramesWithoutAStep, PlacedBeforeAStep,
                         ::testing::Values(PlacedCase{"zero-length first frame", false, 0, 0.0},
                                           PlacedCase{"zero-length first frame, parent moved", true, 0, 0.0},
                                           PlacedCase{"frames faster than the step", false, 3,
                                                      PlacedBeforeAStep::kStep * 0.3},
                                           PlacedCase{"frames faster than the step, parent moved", true, 3,
                                                      PlacedBeforeAStep::kStep * 0.3}),
                         [](const ::testing::TestParamInfo<PlacedCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in a test name,
                             // so spaces, commas and hyphens are dropped. What remains has to stay
                             // unique within the suite.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(RigidbodyTest, CollidersOfChildrenFormOneCompoundBodyWithItsCentreOfMass) {
    GameObject* root = GameObject::Create("Dumbbell");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(3);
    // The boxes get no body of their own here, so their colliders go to the body of the root once
    // the transforms are synced.
    GameObject* heavy = Box("Heavy", {1, 0, 0}, {1, 1, 1}, 0.f, false, root->transform());
    GameObject* light = Box("Light", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.f, false, root->transform());
    EXPECT_EQ(heavy->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);  // attached at the next sync
    Physics::SyncTransforms();
    EXPECT_EQ(heavy->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(light->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // Mass shared by volume: 1 against 0.125.
    EXPECT_NEAR(rb->centerOfMass().x, (1 - 0.125f) / 1.125f, 1e-4f);
    // A centre set by hand replaces the computed one. The root stands at the origin, so local and
    // world values agree.
    rb->SetCenterOfMass({0.25f, 0, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.25f, 1e-5f);
}

TEST_F(RigidbodyTest, DestroyingTheBodyLeavesItsCollidersStatic) {
    GameObject* box = Box("Box", {0, 3, 0}, {1, 1, 1}, 1.f);
    Step(1);
    DestroyImmediate(box->GetComponent<Rigidbody>());
    Step(50);
    // Gravity first changes the speed to -9.81 * kStep and that speed then moves the box for one
    // kStep. The 50 steps after the body is gone must add nothing to this drop.
    EXPECT_NEAR(box->transform()->position().y, 3 - 9.81f * kStep * kStep, 1e-5f);  // one semi-implicit step
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
}

}  // namespace
}  // namespace engine
