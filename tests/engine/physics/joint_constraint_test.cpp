// The joint constraint on raw Bullet: a 2.5 kg hand (0.08 x 0.2 x 0.08 m box) hung from a static body.
#include "engine/physics/joint_constraint.h"
#include "engine/physics/joint_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr btScalar kDeg = SIMD_PI / 180;

btScalar AngleBetween(const btQuaternion& a, const btQuaternion& b) {
    btScalar d = std::fabs(a.normalized().dot(b.normalized()));
    return 2 * std::acos(btMin(d, btScalar(1)));
}

/// A static body at the origin with a hand below it; the joint's anchor is the top of the hand, at the
/// origin.
struct HangingHand {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape handShape{btVector3(0.04f, 0.1f, 0.04f)};
    btBoxShape baseShape{btVector3(0.05f, 0.05f, 0.05f)};
    std::unique_ptr<btRigidBody> base, hand;
    std::unique_ptr<JointConstraint> joint;
    btScalar peakAngularVelocity = 0;

    explicit HangingHand(const JointConstraint::Settings& settings,
                         const btQuaternion& jointFrame = btQuaternion::getIdentity(), btScalar mass = 2.5f) {
        world.setGravity(btVector3(0, -9.81f, 0));
        base = std::make_unique<btRigidBody>(0, nullptr, &baseShape);
        base->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.05f, 0)));
        world.addRigidBody(base.get());
        btVector3 inertia;
        handShape.calculateLocalInertia(mass, inertia);
        hand = std::make_unique<btRigidBody>(mass, nullptr, &handShape, inertia);
        hand->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0)));
        hand->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(hand.get());
        JointConstraint::Settings s = settings;
        // Joint frame at the origin in both bodies, coincident at rest.
        s.frameA = btTransform(jointFrame, btVector3(0, -0.05f, 0));
        s.frameB = btTransform(jointFrame, btVector3(0, 0.1f, 0));
        joint = std::make_unique<JointConstraint>(*base, *hand, s);
        world.addConstraint(joint.get(), true);
    }
    ~HangingHand() {
        world.removeConstraint(joint.get());
        world.removeRigidBody(hand.get());
        world.removeRigidBody(base.get());
    }
    void Step(btScalar h, int steps) {
        for (int i = 0; i < steps; ++i) {
            world.stepSimulation(h, 0, h);
            peakAngularVelocity = btMax(peakAngularVelocity, hand->getAngularVelocity().length());
        }
    }
    bool Finite() const {
        const btVector3& w = hand->getAngularVelocity();
        const btVector3& p = hand->getCenterOfMassPosition();
        return std::isfinite(w.x()) && std::isfinite(w.y()) && std::isfinite(w.z()) && std::isfinite(p.x()) &&
               std::isfinite(p.y()) && std::isfinite(p.z());
    }
    btScalar Separation() const { return (joint->AnchorA() - joint->AnchorB()).length(); }
};

// The implicit drive never adds energy: the body can at most turn the spring's starting energy (plus what
// gravity gives over the hand's length) into rotation about its lightest axis.
btScalar EnergyBound(btScalar spring, btScalar angle) {
    const btScalar lightestInertia = 2.5f / 12 * (0.08f * 0.08f + 0.08f * 0.08f);
    const btScalar gravityWork = 2 * 2.5f * 9.81f * 0.2f;
    return std::sqrt((spring * angle * angle + gravityWork) / lightestInertia);
}

JointConstraint::Settings Driven(btScalar spring, btScalar damper, const btQuaternion& target) {
    JointConstraint::Settings s;
    s.angularDrive = {spring, damper, FLT_MAX};
    s.target = target;
    return s;
}

struct StabilityCase {
    btScalar spring, damper, step;
};

class JointDriveStability : public ::testing::TestWithParam<StabilityCase> {};

TEST_P(JointDriveStability, HoldsTargetForTenThousandStepsWithoutBlowingUp) {
    const StabilityCase c = GetParam();
    btQuaternion target(btVector3(1, 0.5f, 0.2f).normalized(), 30 * kDeg);
    HangingHand rig(Driven(c.spring, c.damper, target));
    rig.Step(c.step, 10000);
    ASSERT_TRUE(rig.Finite());
    EXPECT_LT(rig.peakAngularVelocity, EnergyBound(c.spring, 30 * kDeg))
        << "spring " << c.spring << " damper " << c.damper;
    EXPECT_LT(AngleBetween(rig.joint->RelativeRotation(), target), 0.002f);
    EXPECT_LT(rig.Separation(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(SpringsAndSteps, JointDriveStability,
                         ::testing::Values(StabilityCase{1000, 1, 0.005f}, StabilityCase{1000, 50, 0.005f},
                                           StabilityCase{1000, 90, 0.005f}, StabilityCase{5000, 1, 0.005f},
                                           StabilityCase{5000, 450, 0.005f}, StabilityCase{50000, 1, 0.005f},
                                           StabilityCase{50000, 2500, 0.005f},
                                           StabilityCase{10000, 2700, 0.005f},
                                           StabilityCase{1000, 1, 0.0025f}, StabilityCase{5000, 450, 0.0025f},
                                           StabilityCase{50000, 1, 0.0025f},
                                           StabilityCase{50000, 2500, 0.0025f}));

TEST(JointDrive, StaysStableAcrossAChangeOfStepAndASuddenTargetChange) {
    btQuaternion first(btVector3(0, 0, 1), 25 * kDeg);
    btQuaternion second(btVector3(1, 0, 0), -30 * kDeg);
    HangingHand rig(Driven(50000, 1, first));
    rig.Step(0.005f, 5000);
    rig.joint->settings().target = second;
    rig.Step(0.0025f, 5000);
    ASSERT_TRUE(rig.Finite());
    EXPECT_LT(rig.peakAngularVelocity, EnergyBound(50000, AngleBetween(first, second)));
    EXPECT_LT(AngleBetween(rig.joint->RelativeRotation(), second), 0.002f);
}

// The convention: with the joint on A and connected body B, r = qB^-1 qA is pulled towards r0 L T^-1 L^-1.
TEST(JointDrive, TargetRotationIsTheInverseChangeOfTheJointBodyInJointSpace) {
    btQuaternion L(btVector3(0, 0, 1), 90 * kDeg);  // joint X along the bodies' Y
    btQuaternion target(btVector3(1, 0, 0), 20 * kDeg);
    HangingHand rig(Driven(5000, 450, target), L);
    rig.Step(0.005f, 400);
    btQuaternion qA = rig.base->getOrientation(), qB = rig.hand->getOrientation();
    btQuaternion wanted = btQuaternion::getIdentity() * L * target.inverse() * L.inverse();
    EXPECT_LT(AngleBetween(qB.inverse() * qA, wanted), 0.005f);
    // The hand (B) has turned by +20 degrees about the joint X axis, the world Y axis.
    btVector3 bodyX = quatRotate(qB, btVector3(1, 0, 0));
    EXPECT_NEAR(std::atan2(-bodyX.z(), bodyX.x()), 20 * kDeg, 0.005f);
}

TEST(JointDrive, WorldTargetTurnsTheJointBodyToIt) {
    // Joint on the hand (A), connected to the static base (B); the hand's world rotation is the target.
    HangingHand rig(JointConstraint::Settings{});
    rig.world.removeConstraint(rig.joint.get());
    JointConstraint::Settings s = Driven(5000, 450, btQuaternion(btVector3(0, 1, 0), 40 * kDeg));
    s.targetInWorld = true;
    s.frameA = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.1f, 0));
    s.frameB = btTransform(btQuaternion::getIdentity(), btVector3(0, -0.05f, 0));
    rig.joint = std::make_unique<JointConstraint>(*rig.hand, *rig.base, s);
    rig.world.addConstraint(rig.joint.get(), true);
    rig.Step(0.005f, 400);
    EXPECT_LT(AngleBetween(rig.hand->getOrientation(), s.target), 0.005f);
}

TEST(JointDrive, FiniteMaximumForceLimitsTheDrive) {
    // Gravity on the sideways hand needs about 2.5 * 9.81 * 0.1 = 2.45 N m; a 1 N m drive cannot hold it.
    JointConstraint::Settings s = Driven(50000, 100, btQuaternion(btVector3(0, 0, 1), 90 * kDeg));
    s.angularDrive.maxForce = 1;
    HangingHand weak(s);
    weak.Step(0.005f, 1000);
    s.angularDrive.maxForce = FLT_MAX;
    HangingHand strong(s);
    strong.Step(0.005f, 1000);
    EXPECT_GT(AngleBetween(weak.joint->RelativeRotation(), s.target), 30 * kDeg);
    EXPECT_LT(AngleBetween(strong.joint->RelativeRotation(), s.target), 0.002f);
}

struct LimitCase {
    const char* name;
    btScalar low, high, targetDeg, expectDeg;
};

class JointTwistLimit : public ::testing::TestWithParam<LimitCase> {};

// Limits take the sign of the target: a knee 0..160 driven to 170 stops at 160; a right elbow -160..0 driven
// to +20 stops at 0.
TEST_P(JointTwistLimit, HoldsAgainstTheDrive) {
    const LimitCase c = GetParam();
    JointConstraint::Settings s = Driven(4500, 405, btQuaternion(btVector3(1, 0, 0), c.targetDeg * kDeg));
    s.angularMotion = {ConfigurableJointMotion::Limited, ConfigurableJointMotion::Locked,
                       ConfigurableJointMotion::Locked};
    s.lowTwist.value = c.low * kDeg;
    s.highTwist.value = c.high * kDeg;
    HangingHand rig(s);
    rig.Step(0.005f, 400);
    btVector3 angles = rig.joint->JointAngles();
    EXPECT_NEAR(angles.x() / kDeg, c.expectDeg, 1.0f) << c.name;
    EXPECT_NEAR(angles.y() / kDeg, 0, 0.5f) << c.name;
    EXPECT_NEAR(angles.z() / kDeg, 0, 0.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Joints, JointTwistLimit,
                         ::testing::Values(LimitCase{"knee", 0, 160, 170, 160},
                                           LimitCase{"knee within", 0, 160, 90, 90},
                                           LimitCase{"right elbow", -160, 0, 20, 0},
                                           LimitCase{"right elbow within", -160, 0, -45, -45},
                                           LimitCase{"knee below", 0, 160, -30, 0}));

TEST(JointSwingLimit, ConeHoldsTheSwingOnEitherAxis) {
    for (btVector3 axis : {btVector3(0, 1, 0), btVector3(0, 0, 1), btVector3(0, 1, 1).normalized()}) {
        JointConstraint::Settings s = Driven(6000, 540, btQuaternion(axis, 80 * kDeg));
        s.angularMotion = {ConfigurableJointMotion::Limited, ConfigurableJointMotion::Limited,
                           ConfigurableJointMotion::Limited};
        s.lowTwist.value = -20 * kDeg;
        s.highTwist.value = 45 * kDeg;
        s.swingY.value = 45 * kDeg;
        s.swingZ.value = 45 * kDeg;
        HangingHand rig(s);
        rig.Step(0.005f, 600);
        btVector3 a = rig.joint->JointAngles();
        btScalar swing = std::sqrt(a.y() * a.y() + a.z() * a.z());
        EXPECT_NEAR(swing / kDeg, 45, 1.5f) << axis.y() << "," << axis.z();
    }
}

TEST(JointLinear, LimitedAxisSlidesWithinItsLimitAndLockedAxesHold) {
    // The hand may slide 5 cm along the joint's Y axis (down, with gravity): it stops at the limit.
    JointConstraint::Settings s;
    s.linearMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Limited,
                      ConfigurableJointMotion::Locked};
    s.linearLimit.value = 0.05f;
    s.angularMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                       ConfigurableJointMotion::Locked};
    HangingHand rig(s);
    rig.Step(0.005f, 400);
    btVector3 offset = rig.joint->AnchorB() - rig.joint->AnchorA();
    EXPECT_NEAR(offset.y(), -0.05f, 0.001f);
    EXPECT_NEAR(offset.x(), 0, 1e-4f);
    EXPECT_NEAR(offset.z(), 0, 1e-4f);
}

TEST(JointLinear, DamperDriveSlowsAFreeAxis) {
    // Free vertical axis: undamped, the hand falls freely; a 200 N s/m damper holds it near terminal speed m
    // g / c.
    JointConstraint::Settings s;
    s.linearMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Free,
                      ConfigurableJointMotion::Locked};
    s.angularMotion = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                       ConfigurableJointMotion::Locked};
    s.linearDrive[1] = {0, 200, FLT_MAX};
    HangingHand damped(s);
    damped.Step(0.005f, 100);
    EXPECT_NEAR(damped.hand->getLinearVelocity().y(), -2.5f * 9.81f / 200, 0.01f);
    s.linearDrive[1] = {};
    HangingHand free(s);
    free.Step(0.005f, 100);
    EXPECT_NEAR(free.hand->getLinearVelocity().y(), -9.81f * 0.5f, 0.05f);
}

TEST(SwingTwist, SplitsRotationsIntoTwistAboutXAndSwing) {
    btVector3 a = SwingTwistAngles(btQuaternion(btVector3(1, 0, 0), 100 * kDeg));
    EXPECT_NEAR(a.x() / kDeg, 100, 1e-3f);
    EXPECT_NEAR(a.y(), 0, 1e-5f);
    a = SwingTwistAngles(btQuaternion(btVector3(0, 0, 1), -30 * kDeg) *
                         btQuaternion(btVector3(1, 0, 0), 50 * kDeg));
    EXPECT_NEAR(a.x() / kDeg, 50, 1e-3f);
    EXPECT_NEAR(a.z() / kDeg, -30, 1e-3f);
    a = SwingTwistAngles(btQuaternion(btVector3(1, 0, 0), 190 * kDeg));
    EXPECT_NEAR(a.x() / kDeg, -170, 1e-3f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

/// A heavy body (60 kg, a 0.2 m cube) hung 0.5 m below a static base by a driven ball joint, like the
/// fighter's hip carrying the whole body: anchor locked, rotation free, the drive holding the body out
/// sideways against gravity. Solved at 10 iterations.
struct HeavyBall {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape bodyShape{btVector3(0.1f, 0.1f, 0.1f)};
    btEmptyShape baseShape;
    btRigidBody base{0, nullptr, &baseShape};
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<JointConstraint> joint;
    static constexpr btScalar kLever = 0.5f;

    HeavyBall(btScalar warmStart, const btQuaternion& start, const btQuaternion& target) {
        solver.warmStartFactor = warmStart;
        world.getSolverInfo().m_numIterations = 10;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.addRigidBody(&base);
        btVector3 inertia;
        bodyShape.calculateLocalInertia(60, inertia);
        body = std::make_unique<btRigidBody>(60, nullptr, &bodyShape, inertia);
        body->setWorldTransform(btTransform(start, quatRotate(start, btVector3(0, -kLever, 0))));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        JointConstraint::Settings s = Driven(200000, 5000, target);
        s.frameB = btTransform(btQuaternion::getIdentity(), btVector3(0, kLever, 0));
        joint = std::make_unique<JointConstraint>(base, *body, s);
        world.addConstraint(joint.get(), true);
    }
    ~HeavyBall() {
        world.removeConstraint(joint.get());
        world.removeRigidBody(body.get());
        world.removeRigidBody(&base);
    }
    void Step(int steps) {
        for (int i = 0; i < steps; ++i) world.stepSimulation(0.005f, 0, 0.005f);
    }
    btScalar ErrorDegrees() const {
        return AngleBetween(joint->RelativeRotation(), joint->settings().target) / kDeg;
    }
};

const btQuaternion kSideways(btVector3(0, 0, 1), 90 * kDeg);
const btQuaternion kFurther(btVector3(0, 0, 1), 95 * kDeg);

// From zero each step, 10 iterations move a heavy body's drive only part of the way, step after step; started
// from the last step's impulse the drive builds up over the steps.
TEST(JointWarmStart, HeavyBodyReachesItsTargetWithinADegreeInTenStepsOnlyWhenWarmStarted) {
    HeavyBall warm(0.85f, kSideways, kFurther);
    HeavyBall cold(0, kSideways, kFurther);
    warm.Step(10);
    cold.Step(10);
    EXPECT_LT(warm.ErrorDegrees(), 1);
    EXPECT_GT(cold.ErrorDegrees(), 1);
}

// A drive on for 10 steps, off for one, on again starts like a fresh joint: nothing of the impulse it had
// before the gap comes back with it. The anchor is held by one of Bullet's own point joints here, so that
// the drive's rows are the only ones this solver warm-starts.
TEST(JointWarmStart, ADriveSwitchedBackOnStartsWithoutItsOldImpulse) {
    auto stepBackOn = [](btScalar warmOnReturn) {
        HeavyBall rig(0.85f, kSideways, kFurther);
        rig.joint->settings().linearMotion.fill(ConfigurableJointMotion::Free);
        btPoint2PointConstraint pin(rig.base, *rig.body, btVector3(0, 0, 0),
                                    btVector3(0, HeavyBall::kLever, 0));
        rig.world.addConstraint(&pin, true);
        const JointConstraint::Drive drive = rig.joint->settings().angularDrive;
        rig.Step(10);
        rig.joint->settings().angularDrive = {};
        rig.Step(1);
        rig.joint->settings().angularDrive = drive;
        rig.solver.warmStartFactor = warmOnReturn;
        const btScalar before = rig.body->getAngularVelocity().z();
        rig.Step(1);
        rig.world.removeConstraint(&pin);
        return rig.body->getAngularVelocity().z() - before;
    };
    const btScalar warm = stepBackOn(0.85f), fresh = stepBackOn(0);
    EXPECT_NEAR(warm, fresh, 1e-5f * std::fabs(fresh));
}

// A muscle hit lowers a joint's strength mid-fight: a drive warmed while it held at force F and lowered to
// F/10 pushes with at most F/10 in the next step, and the body falls nearly freely.
TEST(JointWarmStart, AWarmImpulseStaysWithinTheLoweredMaximumForce) {
    // Holding the ball sideways takes m g r = 294 N m; at 300 the drive holds it with nearly all of it.
    const btScalar force = 300;
    HeavyBall rig(0.85f, kSideways, kSideways);
    rig.joint->settings().angularDrive.maxForce = force;
    rig.Step(100);
    const btScalar before = rig.body->getAngularVelocity().z();
    rig.joint->settings().angularDrive.maxForce = force / 10;
    rig.Step(1);
    const btScalar drop = rig.body->getAngularVelocity().z() - before;
    // About the anchor: (gravity's torque - at most F/10) over the inertia about it, for one step.
    const btScalar inertia = 60 * 0.04f / 6 + 60 * 0.25f, h = 0.005f;
    const btScalar gravity = 60 * 9.81f * 0.5f;
    EXPECT_LE(drop, -(gravity - force / 10) / inertia * h * 0.99f);
}

TEST(JointWarmStart, SwitchingTheDriveOffDropsItsImpulseAtOnce) {
    // Held sideways, then let go: the next step is free fall about the anchor, warm-started or not. A kept
    // holding impulse would stop the fall for a step.
    auto dropRate = [](btScalar warmStart) {
        HeavyBall rig(warmStart, kSideways, kSideways);
        rig.Step(100);
        const btScalar before = rig.body->getAngularVelocity().z();
        rig.joint->settings().angularDrive = {};
        rig.Step(1);
        return rig.body->getAngularVelocity().z() - before;
    };
    const btScalar warm = dropRate(0.85f), cold = dropRate(0);
    // Gravity alone over one step: m g r / (I + m r^2) * h.
    const btScalar freeFall = -60 * 9.81f * 0.5f / (60 * 0.04f / 6 + 60 * 0.25f) * 0.005f;
    EXPECT_NEAR(cold, freeFall, 0.1f * std::fabs(freeFall));
    EXPECT_NEAR(warm, freeFall, 0.1f * std::fabs(freeFall));
}

}  // namespace
}  // namespace engine
