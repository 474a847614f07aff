/*
 * Feeds the gizmo math real cameras and transforms and compares the results with angles and points
 * worked out by hand. Sweep projects the gizmo to the screen and passes a circular pointer path
 * through GetRotationAngle step by step. The hip and knee tests turn transforms and read the pose
 * back, and the last tests cover the nearest point on an axis and which rings are shown. Angles
 * are in degrees.
 */
#include "src/editor/gizmo_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "src/movesets/move_set.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace G = bw::GizmoMath;

/// A camera 5 m in front of a gizmo at the origin, looking at it along +Z.
class GizmoCamera : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        camera = GameObject::Create("AnimationCamera")->AddComponent<engine::Camera>();
        camera->transform()->SetPosition(Vector3(0, 0, -5));
        gizmo = GameObject::Create("AnimationRotationGizmo")->transform();
    }
    /// The summed turn of a drag around the gizmo's screen centre from angle from to angle to (degrees,
    /// counter-clockwise from screen right), in steps of frames.
    Vector3 Sweep(const char* axis, float from, float to, int frames, float radius = 80) {
        const Vector3 s = camera->WorldToScreenPoint(gizmo->position());
        const auto at = [&](float degrees) {
            const float r = degrees / 57.29578f;
            return Vector2(s.x + radius * std::cos(r), s.y + radius * std::sin(r));
        };
        Vector3 sum;
        Vector2 previous = at(from);
        for (int i = 1; i <= frames; ++i) {
            const Vector2 pointer = at(from + (to - from) * float(i) / float(frames));
            // The current pointer goes in before the previous one. The steps add up to the whole
            // turn: 0 to 90 in 9 frames is nine steps of 10 degrees.
            sum = sum + G::GetRotationAngle(*camera, *gizmo, axis, pointer, previous);
            previous = pointer;
        }
        return sum;
    }
    engine::Camera* camera = nullptr;
    engine::Transform* gizmo = nullptr;
};

// A counter-clockwise drag gives a negative turn when the axis points away from the camera and a
// positive one when it points towards it. An unrotated gizmo's Z runs along the view, so 0 to 90
// gives -90; after a half turn about Y the same drag gives 90.
TEST_F(GizmoCamera, AQuarterTurnOfThePointerTurnsTheRingAQuarterSignedByTheAxisFacing) {
    struct Case {
        const char* axis;
        Vector3 gizmoEuler;
        float from, to;
        Vector3 expected;
    };
    const Case cases[] = {
        {"Z", {0, 0, 0}, 0, 90, {0, 0, -90}},      // counter-clockwise, axis away from the camera
        {"Z", {0, 180, 0}, 0, 90, {0, 0, 90}},     // the axis towards the camera
        {"Z", {0, 0, 0}, 90, 0, {0, 0, 90}},       // clockwise
        {"X", {0, -90, 0}, 30, 120, {-90, 0, 0}},  // right turned to +Z: away
        {"Y", {-90, 0, 0}, 200, 290, {0, 90, 0}},  // up turned to -Z: towards
        {"W", {0, 0, 0}, 0, 90, {0, 0, 0}},        // no such axis
    };
    for (const Case& c : cases) {
        gizmo->SetRotation(Quaternion::Euler(c.gizmoEuler));
        // One jump of 90 degrees and nine small steps must give the same sum, so the turn does not
        // depend on the frame rate.
        for (int frames : {1, 9}) {
            const Vector3 r = Sweep(c.axis, c.from, c.to, frames);
            EXPECT_NEAR(Vector3::Distance(r, c.expected), 0, 0.05f)
                << c.axis << " " << c.from << " in " << frames;
        }
    }
    const Vector3 s = camera->WorldToScreenPoint(gizmo->position());
    // On the centre there is no direction to measure an angle from, so the result must be zero.
    EXPECT_EQ(G::GetRotationAngle(*camera, *gizmo, "Z", Vector2(s.x, s.y), Vector2(s.x + 10, s.y)),
              Vector3::zero)
        << "a pointer on the centre turns nothing";
}

// The request is cut so that current plus allowed stays within -10 to 10 on X and Z, while Y
// passes through. From x 8 a request of 5 leaves 2. Angles above 180 count as negative: 350 is
// already -10, so -5 more is refused, and 355 is -5, so only -5 of -10 is left.
TEST(GizmoMath, HipTurnsStopAtTenDegreesOnXAndZ) {
    struct Case {
        Vector3 current, request, allowed;
    };
    const Case cases[] = {{{0, 0, 0}, {15, 0, 0}, {10, 0, 0}},
                          {{8, 0, 0}, {5, 7, -30}, {2, 7, -10}},
                          {{350, 0, 355}, {-5, 0, -10}, {0, 0, -5}},
                          {{0, 0, 0}, {-3, 0, 4}, {-3, 0, 4}}};
    for (const Case& c : cases) {
        const Vector3 r = G::GetRotationForHips(c.current, c.request);
        EXPECT_NEAR(Vector3::Distance(r, c.allowed), 0, 1e-4f) << c.current.x << " " << c.request.x;
    }
}

TEST_F(GizmoCamera, RotatingTheHipNeverShowsMoreThanTenDegrees) {
    engine::Transform* hip = GameObject::Create("HIP")->transform();
    G::RotateLocal(*hip, Vector3(15, 0, 0), true);
    EXPECT_NEAR(hip->localEulerAngles().x, 10, 0.01f);
    // Added up, these turns would go far past the limit, so it has to hold for the accumulated
    // pose and not just for a single call.
    for (int i = 0; i < 20; ++i) G::RotateLocal(*hip, Vector3(7, 13, -9), true);
    const Vector3 e = hip->localEulerAngles();
    // Angles are folded to a signed range first, so 350 reads as -10. Y is left out because it has
    // no limit.
    for (float a : {e.x, e.z}) EXPECT_LE(std::abs(a > 180 ? a - 360 : a), 10.01f);
    engine::Transform* neck = GameObject::Create("NECK")->transform();
    G::RotateLocal(*neck, Vector3(15, 0, 0), false);
    EXPECT_NEAR(neck->localEulerAngles().x, 15, 0.01f);
}

// Without a stored x the turn starts from the bone's pose, read as a turn about X alone: (30, 180,
// 180) is the same pose as (150, 0, 0), so it starts at 150. A stored x wins over the bone: 175
// plus 10 is 185, which wraps to -175.
TEST_F(GizmoCamera, KneeTurnsOnlyAboutXFromTheBonesOwnReading) {
    engine::Transform* knee = GameObject::Create("KNEE_RIGHT")->transform();
    struct Case {
        Vector3 bone;
        std::optional<float> startX;
        float turn, expectedX;
    };
    const Case cases[] = {{{30, 180, 180}, std::nullopt, 0, 150},  // the same pose written the other way
                          {{40, 0, 0}, std::nullopt, 10, 50},
                          {{40, 0, 0}, 175.0f, 10, -175},  // wraps into -180..180
                          {{12, 30, 0}, std::nullopt, 0, 12}};
    for (const Case& c : cases) {
        knee->SetLocalEulerAngles(c.bone);
        bw::JointMove temp;
        temp.targetRotation.SetValues(c.startX, std::nullopt, std::nullopt);
        G::RotateKnee(temp, *knee, c.turn);
        ASSERT_TRUE(temp.targetRotation.x());
        EXPECT_NEAR(*temp.targetRotation.x(), c.expectedX, 0.02f) << c.bone.x;
        // Y becomes 0 only when there was no x to start from; otherwise an empty y stays empty.
        EXPECT_EQ(temp.targetRotation.y(), c.startX ? std::nullopt : std::optional<float>(0.0f));
        EXPECT_NEAR(Quaternion::Angle(knee->localRotation(),
                                      Quaternion::Euler(temp.targetRotation.ConvertToVector3())),
                    0, 0.02f);
    }
}

TEST(GizmoMath, TheArrowsPointNearestTheRayAndParallelRaysMoveNothing) {
    const engine::Ray above(Vector3(0, 0.2f, -5), Vector3::forward);
    const auto p = G::ClosestPointOnAxis(above, Vector3::zero, Vector3::up);
    ASSERT_TRUE(p);
    EXPECT_NEAR(Vector3::Distance(*p, Vector3(0, 0.2f, 0)), 0, 1e-5f);
    // A ray parallel to the axis is equally near to it everywhere, so there is no single point to
    // return.
    EXPECT_FALSE(G::ClosestPointOnAxis(above, Vector3::zero, Vector3::forward));
}

TEST_F(GizmoCamera, AxisVisibilityShowsTheJointsRingsOnEveryGizmo) {
    std::vector<GameObject*> gizmos;
    for (const char* name : {"PhysicsRotationGizmo", "AnimationRotationGizmo", "AnimationPositionGizmo"}) {
        GameObject* g = GameObject::Create(name);
        for (const char* axis : {"X", "Y", "Z"}) GameObject::Create(axis, g->transform());
        gizmos.push_back(g);
    }
    const auto shown = [&](const char* axis) {
        int n = 0;
        for (GameObject* g : gizmos)
            if (engine::Transform* child = g->transform()->Find(axis)) n += child->gameObject()->activeSelf();
        return n;
    };
    // The second argument names the axes to show and the third the one axis being set, hence one
    // call per axis. Letter case does not matter.
    for (const char* axis : {"x", "y", "z"}) G::SetGizmoAxisVisibility(gizmos, "y", axis);
    EXPECT_EQ(shown("X") + shown("Z"), 0);
    EXPECT_EQ(shown("Y"), 3);
    for (const char* axis : {"x", "y", "z"}) G::SetGizmoAxisVisibility(gizmos, "XYZ", axis);
    EXPECT_EQ(shown("X") + shown("Y") + shown("Z"), 9);

    // Hiding z must now fail on the other two gizmos as well: two Z rings and the renamed one stay
    // active, which makes 3.
    gizmos[2]->transform()->Find("Z")->gameObject()->SetName("Q");
    G::SetGizmoAxisVisibility(gizmos, "x", "z");
    EXPECT_EQ(shown("Z") + shown("Q"), 3) << "an axis missing on one gizmo stays as it is on all";
}

}  // namespace
}  // namespace bwtest
