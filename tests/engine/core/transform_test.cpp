/*
 * Checks the transform hierarchy with poses that can be worked out by hand: how local and world
 * values convert, what reparenting keeps, and how siblings and change stamps behave. The tests
 * build small trees of game objects, set a pose through one accessor and read it back through
 * another. Vectors are compared within a tolerance because the results pass through float
 * rotations.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
class TransformTest : public bwtest::EngineTest {};

// Compares each axis on its own with an absolute tolerance, so a failure names the axes that
// differ.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TransformTest, ChildFollowsParentAndReparentKeepsWorldPose) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->transform()->SetPosition({1, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // World position is the parent's position plus the rotated offset: (1,0,0) + (1,0,0) =
    // (2,0,0).
    child->transform()->SetLocalPosition({0, 0, 1});
    ExpectNear(child->transform()->position(), {2, 0, 0});  // +90 about Y turns forward to +X
    ExpectNear(child->transform()->forward(), {1, 0, 0});

    child->transform()->SetParent(nullptr);
    ExpectNear(child->transform()->position(), {2, 0, 0});
    ExpectNear(child->transform()->eulerAngles(), {0, 90, 0});
    // Passing false keeps the local numbers instead of the world pose. The detached child had
    // (2,0,0) as its local position, so it keeps that and its place in the world shifts.
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), {2, 0, 0});
}

TEST_F(TransformTest, PointsAndDirectionsRoundTripWithScale) {
    auto* g = GameObject::Create("g");
    g->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 20, 30));
    g->transform()->SetLocalScale({2, 2, 2});
    const Vector3 p(0.5f, -1, 4);
    ExpectNear(g->transform()->InverseTransformPoint(g->transform()->TransformPoint(p)), p);
    ExpectNear(g->transform()->InverseTransformDirection(g->transform()->TransformDirection(p)), p);
    // Subtracting the position leaves the rotated and scaled X axis. It equals right() times 2, so
    // points take the scale while right() stays at unit length.
    ExpectNear(g->transform()->TransformPoint({1, 0, 0}) - g->transform()->position(),
               g->transform()->right() * 2.f);
}

TEST_F(TransformTest, EulerReadsBackInZeroTo360) {
    auto* g = GameObject::Create("g");
    // Negative angles come back a full turn higher: -30 + 360 = 330 and -45 + 360 = 315. The
    // tolerance is wider because floats are coarser at this size.
    g->transform()->SetLocalEulerAngles({-30, -45, 0});
    ExpectNear(g->transform()->localEulerAngles(), {330, 315, 0}, 1e-3f);
}

TEST_F(TransformTest, ChangeStampMovesWithAncestorsAndLookAtRotateAroundWork) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    // The child itself is not touched between the two reads; moving its parent alone must raise
    // the stamp, so code that caches world poses can compare stamps.
    const uint64_t before = child->transform()->changeStamp();
    parent->transform()->SetPosition({0, 1, 0});
    EXPECT_GT(child->transform()->changeStamp(), before);

    auto* g = GameObject::Create("g");
    g->transform()->LookAt(Vector3(0, 0, -5));
    ExpectNear(g->transform()->forward(), {0, 0, -1});
    g->transform()->SetPosition({1, 0, 0});
    // A positive quarter turn about up takes +X to -Z, the same sense that takes forward to +X.
    g->transform()->RotateAround(Vector3::zero, Vector3::up, 90);
    ExpectNear(g->transform()->position(), {0, 0, -1});
}

TEST_F(TransformTest, SiblingOrderAndCycleRefusal) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    // b was created second, so moving it to the front pushes a from index 0 to 1.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    root->transform()->SetParent(a->transform());  // would be a cycle: refused
    EXPECT_EQ(root->transform()->parent(), nullptr);
}
