// The follow cameras and the overview camera, from their numbers: where each stands and where it looks.
#include <gtest/gtest.h>

#include <cmath>

#include "content/composition_root.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"
#include "src/fighter/rotate_player.h"
#include "src/input/player_input_manager.h"
#include "src/modes/camera_follow_players.h"
#include "src/modes/camera_settings.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/demo_free_camera_controls.h"
#include "src/modes/map_layers.h"
#include "tests/src/modes/fight_set_up_fixture.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::CameraSmoothFollow;
using bw::CameraSmoothFollowControllable;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// One millimetre for positions in metres; most position checks below use it, and angles and
// distances pass a tolerance of their own.
constexpr float kTol = 1e-3f;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Turns the 0 to 360 range of eulerAngles into a signed tilt, positive looking down: 350 becomes
// -10, while 33.69 stays as it is.
float Pitch(const GameObject& camera) {
    const float x = camera.transform()->eulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

/// Reports whether the fighter turns with the camera.
struct FakeInput : engine::Component, bw::IPlayerInputManager {
    // Set directly by a test to switch the camera between staying behind the fighter's facing and
    // orbiting on its own yaw.
    bool inUse = false;
    bool targetRotationInUse() const override { return inUse; }
    float lastMouseActionTime() const override { return 0.0f; }
    void HandlePlayerDeath() override {}
    bw::AttackDirection GetAttackDirection() const override { return bw::AttackDirection::Up; }
    void UpdateTargetRotation() override {}
};

/// A rotation target at the origin facing +Z and a position target 1 m up; the live camera settings are the
/// defaults unless a test changes them first.
class FollowCameraTest : public EngineTest {
protected:
    // The camera settings are reached through static calls and tests below change them, so each
    // test starts by writing known values. A sensitivity of 150 is what gives the 15 degrees
    // expected later from a full input held for 0.1 s.
    void SetUp() override {
        EngineTest::SetUp();
        bw::SettingsHelper::SetCameraSettings(bw::PlayerCameraSettings{});
        bw::SettingsHelper::SetInvertCameraY(false);
        bw::SettingsHelper::SetControllerSensitivity(150.0f);
        bw::SettingsHelper::SetTimeScaleAffactsCameraTurnSpeed(true);
        lookTarget = GameObject::Create("CameraPoint");
        positionTarget = GameObject::Create("CameraPositionPoint");
        positionTarget->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    }
    // One test slows time to a quarter; the scale goes back to 1 before the engine is torn down,
    // so that it can't slow a later test.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    // Builds a follow camera of either kind. The Camera component goes on before the follow
    // component, and the targets are set last. The settings in force at this moment shape the new
    // camera, so a test that needs others must change them before calling this. Tests that build
    // one per loop pass destroy it themselves.
    template <class T>
    T* MakeCamera() {
        GameObject* object = GameObject::Create("Camera1");
        object->AddComponent<engine::Camera>();
        T* follow = object->AddComponent<T>();
        follow->SetTarget(lookTarget, positionTarget);
        return follow;
    }
    // The size is the full extent around the centre: centre z = -1 with depth 0.2 puts the faces
    // at z = -0.9 and z = -1.1. The layer decides whether the camera treats the box as an
    // obstacle.
    static GameObject* Wall(const Vector3& centre, const Vector3& size, int layer) {
        GameObject* wall = GameObject::Create("Wall");
        wall->SetLayer(layer);
        wall->transform()->SetPosition(centre);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }

    GameObject* lookTarget = nullptr;
    GameObject* positionTarget = nullptr;
};

// The look-at point is 0.6 above the position target, at y = 1.6, and the camera is 1.8 above and
// 1.8 behind that target. So it stands 1.2 above and 1.8 behind the look-at point: sqrt(1.44 +
// 3.24) = 2.163 away, tilted by atan(1.2 / 1.8) = 33.69 degrees.
TEST_F(FollowCameraTest, DefaultSettingsLookFromAbout2Point163BehindTilted33Point7Down) {
    // Both follow cameras must give the same resting view, as the controllable one has had no
    // input.
    for (bool controllable : {false, true}) {
        CameraSmoothFollow* follow =
            controllable ? MakeCamera<CameraSmoothFollowControllable>() : MakeCamera<CameraSmoothFollow>();
        RunFrames(1);
        ExpectNear(follow->cameraTarget, {0.0f, 1.6f, 0.0f});
        const Vector3 at = follow->transform()->position();
        ExpectNear(at, {0.0f, 2.8f, -1.8f});
        EXPECT_NEAR(Vector3::Distance(at, follow->cameraTarget), 2.163f, 1e-3f);
        // The offset is held as a plain distance backwards along z, with the tilt kept apart:
        // turning 2.163 by 33.69 degrees gives back 1.8 behind and 1.2 up.
        EXPECT_NEAR(follow->cameraOffsetDistance.z, -2.163f, 1e-3f);
        EXPECT_NEAR(Pitch(*follow->gameObject()), 33.69f, 0.01f);
        EXPECT_NEAR(follow->camera()->fieldOfView(), 60.0f, 1e-4f);
        engine::Destroy(follow->gameObject());
        RunFrames(1);
    }
}

// The ray from (0, 1.8, 0) runs to the unobstructed place (0, 2.8, -1.8). It climbs 1.0 over 1.8,
// so at z = -0.9 it has risen 0.5 to y = 2.3. The camera is pulled in along the way but keeps the
// tilt of the unobstructed view, so the picture doesn't swing when a wall comes between.
TEST_F(FollowCameraTest, AMapPartStopsTheCamera0Point1InFrontWhileItFacesTheUnobstructedLine) {
    // The wall's face towards the fighter is at z = -0.9; the test ray from (0, 1.8, 0) meets it at (0, 2.3,
    // -0.9).
    GameObject* wall = Wall({0.0f, 2.0f, -1.0f}, {4.0f, 4.0f, 0.2f}, bw::MapLayers::kMapPart);
    CameraSmoothFollow* follow = MakeCamera<CameraSmoothFollow>();
    RunFrames(1);
    const Vector3 hitPoint(0.0f, 2.3f, -0.9f);
    const Vector3 at = follow->transform()->position();
    EXPECT_NEAR(Vector3::Distance(at, hitPoint), 0.1f, 1e-3f);
    // The distance alone would also pass 0.1 behind the hit point, inside the wall, so the side is
    // checked as well.
    EXPECT_GT(at.z, -0.9f) << "on the fighter's side of the wall";
    EXPECT_NEAR(Pitch(*follow->gameObject()), 33.69f, 0.01f);

    // Only map parts count.
    wall->SetLayer(0);
    // A single frame is enough to return to the full distance, so the pull-in leaves nothing
    // behind once the obstacle no longer counts.
    RunFrames(1);
    ExpectNear(follow->transform()->position(), {0.0f, 2.8f, -1.8f});
}

// The wall is the same one that stops the camera in the test above, so reaching z = -1.8 here
// shows that the obstacle check is skipped along with the turning.
TEST_F(FollowCameraTest, WithoutShouldRotateTheCameraMovesButKeepsItsOrientationAndIgnoresWalls) {
    Wall({0.0f, 2.0f, -1.0f}, {4.0f, 4.0f, 0.2f}, bw::MapLayers::kMapPart);
    CameraSmoothFollow* follow = MakeCamera<CameraSmoothFollow>();
    follow->shouldRotate = false;
    // Taken before the first frame, so that a turn made by the very first update would show as
    // well.
    const Quaternion before = follow->transform()->rotation();
    RunFrames(1);
    ExpectNear(follow->transform()->position(), {0.0f, 2.8f, -1.8f});
    EXPECT_EQ(follow->transform()->rotation(), before);
}

// The start tilt comes from the camera's height over the look-at point: atan((1.8 - 0.6) / 1.8) =
// 33.69 and atan((0.2 - 0.6) / 2.0) = -11.31. The second must be kept as a negative angle. Held as
// 348.69 it would lie outside the limit of 89 degrees, and the first turn would throw the view to
// that limit.
TEST_F(FollowCameraTest, AStartTiltBelowTheLookAtPointLooksUpInsteadOfSnapping) {
    struct Case {
        Vector3 cameraOffset;
        float startTilt;
    };
    const Case cases[] = {
        {{0.0f, 1.8f, -1.8f}, 33.69f},   // above: looking down
        {{0.0f, 0.2f, -2.0f}, -11.31f},  // below the look-at point (0.6 up): looking up
    };
    for (const Case& c : cases) {
        // Changes the live settings through the returned reference, before the camera is made, so
        // that its start tilt is worked out from this offset.
        bw::SettingsHelper::GetCameraSettings().SetCameraPositionOffset(c.cameraOffset);
        auto* follow = MakeCamera<CameraSmoothFollowControllable>();
        EXPECT_NEAR(follow->rotationOffset.x, c.startTilt, 0.01f);
        follow->TurnCameraVertical(1.0f);
        EXPECT_NEAR(follow->rotationOffset.x, c.startTilt + 1.0f, 0.01f) << "a step, not a jump to a limit";
        // Drops the turn made above and works the start tilt out again from the offset.
        follow->SetStartRotationOffset();
        EXPECT_NEAR(follow->rotationOffset.x, c.startTilt, 0.01f);
        engine::Destroy(follow->gameObject());
        RunFrames(1);
    }
}

// The held stick tilt and a mouse or touch drag (TurnCameraVertical) both follow the inversion.
TEST_F(FollowCameraTest, HeldTiltFollowsSensitivityAndInversionAndStaysWithin89Degrees) {
    // Each pass mirrors the other: with inversion on, the same inputs must give the same steps
    // with the opposite sign.
    for (bool invert : {false, true}) {
        bw::SettingsHelper::SetInvertCameraY(invert);
        auto* follow = MakeCamera<CameraSmoothFollowControllable>();
        const float start = follow->rotationOffset.x;
        follow->TurnCameraVertical(2.0f);
        EXPECT_NEAR(follow->rotationOffset.x, start + (invert ? -2.0f : 2.0f), 0.01f) << "a drag";
        // Takes the drag back, so that the held tilt below is measured from the start angle.
        follow->TurnCameraVertical(-2.0f);
        // The held input stays in force until it is set again, so one call drives all the frames
        // below. Its sign runs against the drag's: without inversion a drag of 2 raises the angle,
        // while a held 1 lowers it by 150 x 0.1 = 15 degrees a frame.
        follow->SetMoveCameraVerticalTurn(1.0f);
        RunFrames(1, 0.1);
        EXPECT_NEAR(follow->rotationOffset.x, start + (invert ? 15.0f : -15.0f), 0.01f);
        // Twenty more frames would add 300 degrees, far past the limit, so the angle must come to
        // rest on it.
        RunFrames(20, 0.1);
        EXPECT_FLOAT_EQ(follow->rotationOffset.x, invert ? 89.0f : -89.0f);
        // This call adds its value as given, without the inversion. In the inverted pass a flipped
        // 50 would pull the angle back from 89 to 39.
        follow->AddToVerticalOffsetRotation(invert ? 50.0f : -50.0f);
        EXPECT_FLOAT_EQ(follow->rotationOffset.x, invert ? 89.0f : -89.0f);
        engine::Destroy(follow->gameObject());
        RunFrames(1);
    }
}

// RunFrames is given real time: 0.1 s at 150 degrees a second is 15 degrees, and a quarter of
// that, 3.75, when the turn speed follows the time scale.
TEST_F(FollowCameraTest, TurningRunsAtAQuarterAtTimeScaleQuarterUnlessTheOptionIsOff) {
    engine::Time::SetTimeScale(0.25f);
    for (bool affected : {true, false}) {
        auto* follow = MakeCamera<CameraSmoothFollowControllable>();
        // Set on the camera itself after it is made, in place of the value from the settings.
        follow->timeScaleAffectCameraTurnSpeed = affected;
        const float start = follow->rotationOffset.y;
        follow->SetRotationInputLeft(1.0f);
        RunFrames(1, 0.1);
        EXPECT_NEAR(follow->rotationOffset.y - start, affected ? 3.75f : 15.0f, 1e-3f);
        engine::Destroy(follow->gameObject());
        RunFrames(1);
    }
}

// The yaw input is stored in either case, but it reaches the view only while the input manager
// reports its target rotation in use. Otherwise the camera stays behind the look target's facing.
TEST_F(FollowCameraTest, YawInputTurnsTheViewOnlyWhileTheFighterFollowsTheCamera) {
    auto* follow = MakeCamera<CameraSmoothFollowControllable>();
    auto* input = GameObject::Create("Input")->AddComponent<FakeInput>();
    follow->SetPlayerInputManager(input);
    follow->SetStartRotationOffset();
    follow->TurnCameraHorizontal(90.0f);
    RunFrames(1);
    EXPECT_NEAR(follow->rotationOffset.y, 90.0f, 1e-3f);
    EXPECT_NEAR(follow->transform()->eulerAngles().y, 0.0f, 1e-2f) << "behind the fighter's facing";

    // No new input is given: the 90 degrees stored above now take effect. Behind a view turned
    // from +Z to +X is -X, so the offset of 1.8 moves from z = -1.8 to x = -1.8 at the same
    // height.
    input->inUse = true;
    RunFrames(1);
    EXPECT_NEAR(follow->transform()->eulerAngles().y, 90.0f, 1e-2f) << "orbiting freely";
    ExpectNear(follow->transform()->position(), {-1.8f, 2.8f, 0.0f});
}

// Shows that loading the settings changes a camera that is already running. No frame runs between
// a load and its checks, so the values must arrive during the call.
TEST_F(FollowCameraTest, TheStartUpLoadReachesEveryFollowCameraAndItsGraphicsSettings) {
    bw::CompositionRoot::Install();
    auto* follow = MakeCamera<CameraSmoothFollowControllable>();
    follow->gameObject()->AddComponent<bw::CameraSettings>();
    RunFrames(1);
    bw::PlayerCameraSettings wider;
    wider.cameraFov = 75;
    wider.SetCameraPositionOffset({0.0f, 2.0f, -3.0f});
    bw::SettingsHelper::SetCameraSettings(wider);
    bw::SettingsHelper::SetInvertCameraY(true);
    bw::SettingsHelper::LoadCameraSettings();
    EXPECT_FLOAT_EQ(follow->camera()->fieldOfView(), 75.0f);
    ExpectNear(follow->cameraOffset, {0.0f, 2.0f, -3.0f});
    EXPECT_FLOAT_EQ(follow->invertYMultiplier, -1.0f);
    // Spoiled on purpose: only a fresh write by the load below can bring the expected value back.
    follow->camera()->nearClipPlane = 1.0f;
    bw::SettingsHelper::LoadScreenSettings();
    EXPECT_FLOAT_EQ(follow->camera()->nearClipPlane, bw::CameraSettings::kNearClipPlane)
        << "graphics re-read too";
}

TEST_F(FollowCameraTest, AutoSizeScalesWithDistanceAndFieldOfView) {
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    GameObject* marker = GameObject::Create("Marker");
    marker->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    auto* size = marker->AddComponent<bw::AutoSize>();
    size->Camera = camera;
    RunFrames(1);
    ExpectNear(marker->transform()->localScale(), {3.0f, 3.0f, 3.0f});  // 10 m x 0.005 x 60 degrees
    // Half the distance must give half the size, which shows that the scale is worked out anew and
    // not multiplied onto the last one.
    marker->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    RunFrames(1);
    EXPECT_NEAR(marker->transform()->localScale().x, 1.5f, 1e-4f);
}

// The players' span is the base of an isosceles triangle with the field of view as its apex angle.
// For 10 and 80 degrees the sides are 5 / sin(40) = 7.78 and the median, the camera's distance, is
// 5 / tan(40) = 5.96. Six metres between fighters reaches this as 10, with 4 added as margin.
TEST(OverviewCameraGeometry, SixMetresApartAtEightyDegreesStandsAbout5Point96Away) {
    bw::CameraFollowPlayers overview;
    EXPECT_NEAR(overview.GetCameraDistance(10.0f, 80.0f), 5.96f, 0.005f);
    // GetCameraDistance leaves the side length in this field, so it is read before the next call.
    EXPECT_NEAR(overview.triangleSide, 7.78f, 0.005f);
    // The triangle alone would give 0.25 / tan(40), about 0.3, so the lower limit takes over.
    EXPECT_FLOAT_EQ(overview.GetCameraDistance(0.5f, 80.0f), 3.0f) << "never nearer than minDistance";
    EXPECT_NEAR(bw::CameraFollowPlayers::GetTriangleMedian(10.0f, 7.779f, 7.779f), 5.96f, 0.005f);
}

/// Stand-in fighters: a root that never wakes, with its camera position point where the test puts it.
class OverviewCameraTest : public EngineTest {
protected:
    // The root is switched off before PlayerHealth is added, so the component doesn't start up and
    // needs none of a real fighter's parts. The camera point is an object of its own, not a child
    // of the root, and stays active.
    bw::PlayerHealth* Fighter(const Vector3& at, bool alive = true) {
        GameObject* root = GameObject::Create("Fighter");
        root->SetActive(false);
        auto* health = root->AddComponent<bw::PlayerHealth>();
        GameObject* point = GameObject::Create("CameraPositionPoint");
        point->transform()->SetPosition(at);
        health->cameraPositionPoint = point;
        health->alive = alive;
        return health;
    }
    // The target source must be in place before UpdateTargets asks it for the fighters. The lambda
    // copies the vector, because it outlives this call. The aspect is pinned so that the
    // horizontal field of view doesn't depend on a window.
    bw::CameraFollowPlayers* Overview(std::vector<bw::PlayerHealth*> fighters, const Vector3& at = {}) {
        GameObject* object = GameObject::Create("Main Camera");
        object->transform()->SetPosition(at);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->SetAspect(16.0f / 9.0f);
        auto* overview = object->AddComponent<bw::CameraFollowPlayers>();
        overview->offlineTargets = [fighters](std::vector<bw::PlayerHealth*>& out) { out = fighters; };
        overview->UpdateTargets();
        return overview;
    }
    // The angle of the camera above the horizontal, seen from the look point: 2.98 up over a
    // distance of 5.96 gives asin(0.5) = 30 degrees.
    static float Elevation(const Vector3& camera, const Vector3& look) {
        const Vector3 d = camera - look;
        return std::asin(d.y / d.magnitude()) * engine::Mathf::Rad2Deg;
    }
};

TEST_F(OverviewCameraTest, TwoFightersSixApartAreWatchedFromTheSideThirtyDegreesUpAtFirstFrame) {
    auto* overview = Overview({Fighter({-3.0f, 1.0f, 5.0f}), Fighter({3.0f, 1.0f, 5.0f})});
    RunFrames(1);
    // Set after a first frame, so that nothing done at start-up can replace it. The two force
    // flags then take the camera straight to its goal instead of gliding there.
    overview->horizontalFov = 80.0f;
    overview->forcePosition = overview->forceRotation = true;
    RunFrames(1);
    const Vector3 look(0.0f, 1.0f, 5.0f);
    const Vector3 at = overview->transform()->position();
    EXPECT_NEAR(overview->longestDistance, 6.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(at, look), 5.96f, 0.01f);
    EXPECT_NEAR(Elevation(at, look), 30.0f, 0.05f);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f) << "beside the line of the two, not along it";
    ExpectNear(overview->transform()->forward(), (look - at).normalized());

    // Later frames glide: a fighter moving away pulls the camera only part of the way.
    overview->targets[1]->cameraPositionPoint->transform()->SetPosition({9.0f, 1.0f, 5.0f});
    // The fighters are now 12 apart with their centre at x = 3, so the goal lies further off and
    // to the side.
    RunFrames(1, 0.1);
    const float glided = Vector3::Distance(overview->transform()->position(), at);
    EXPECT_GT(glided, 0.0f);
    // The flag has to be raised again, as it serves for one move only. Had it still been set in
    // the frame before, the camera would have arrived already and this jump could not take it
    // further.
    overview->forcePosition = true;
    RunFrames(1, 0.1);
    EXPECT_GT(Vector3::Distance(overview->transform()->position(), at), glided);
}

// With one fighter alive there is no pair to frame, so the camera only turns. It looks at (0, 1,
// 5), the middle of both; the living one alone would draw it to (-3, 1, 5).
TEST_F(OverviewCameraTest, OneLivingFighterKeepsThePlaceAndTurnsToTheCentre) {
    auto* overview =
        Overview({Fighter({-3.0f, 1.0f, 5.0f}), Fighter({3.0f, 1.0f, 5.0f}, false)}, {10.0f, 2.0f, 0.0f});
    RunFrames(1);
    ExpectNear(overview->transform()->position(), {10.0f, 2.0f, 0.0f});
    // The centre counts the dead fighter too.
    ExpectNear(overview->transform()->forward(),
               (Vector3(0.0f, 1.0f, 5.0f) - Vector3(10.0f, 2.0f, 0.0f)).normalized());
}

// The goal is 5.96 from the centre at 30 degrees up: y = 1 + 2.98 and z = 5 - 5.16 = -0.16, beyond
// the wall. The box at z = 3 is met first but isn't a map part, so only the face at z = 2.1 may
// stop the camera.
TEST_F(OverviewCameraTest, AMapPartBetweenTheCentreAndTheGoalStopsTheCameraOnTheCentresSide) {
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(bw::MapLayers::kMapPart);
    wall->transform()->SetPosition({0.0f, 2.0f, 2.0f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 10.0f, 0.2f});
    GameObject* other = GameObject::Create("NotAWall");
    other->transform()->SetPosition({0.0f, 2.0f, 3.0f});
    other->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 10.0f, 0.2f});
    auto* overview = Overview({Fighter({-3.0f, 1.0f, 5.0f}), Fighter({3.0f, 1.0f, 5.0f})});
    const Vector3 centre(0.0f, 1.0f, 5.0f);
    const Vector3 goal(0.0f, 3.98f, -0.16f);
    const Vector3 stopped = overview->CheckCameraPositionForCollisions(centre, goal);
    EXPECT_NEAR(stopped.z, 2.2f, 0.02f)
        << "0.1 before the face at z = 2.1, ignoring the nearer box on layer 0";
    EXPECT_GT(stopped.z, 2.1f);
    // The stop must lie on the line to the goal: going from z = 5 to 2.2 covers 2.8 of the 5.16,
    // so the same share of the whole distance is expected.
    EXPECT_NEAR(Vector3::Distance(centre, stopped), Vector3::Distance(centre, goal) * (2.8f / 5.16f), 0.05f);
    // This goal lies in front of both boxes and comes back unchanged.
    ExpectNear(overview->CheckCameraPositionForCollisions(centre, {0.0f, 3.0f, 4.0f}), {0.0f, 3.0f, 4.0f});
}

/// Split screen with real fighters: each camera steers the fighter it follows.
class SplitScreenSteeringTest : public FightSetUpTest {};

TEST_F(SplitScreenSteeringTest, EachCameraTurnsItsOwnFighterToItsOwnYaw) {
    SpawnPoints(4);
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    bw::PlayersManager* manager = Start({Human(engine::Keyboard::current()), Human(&pad)});
    ASSERT_EQ(manager->players.size(), 2u);
    RunFrames(1);
    auto* first = manager->players[0].camera->GetComponent<CameraSmoothFollowControllable>();
    auto* second = manager->players[1].camera->GetComponent<CameraSmoothFollowControllable>();
    auto* firstTurn = manager->players[0].player->GetComponentInChildren<bw::RotatePlayer>();
    auto* secondTurn = manager->players[1].player->GetComponentInChildren<bw::RotatePlayer>();
    // The pointers are used without further checks below, so the test ends here if one is missing.
    ASSERT_TRUE(first && second && firstTurn && secondTurn);
    EXPECT_EQ(first->rotatePlayer.get(), firstTurn);
    EXPECT_EQ(second->rotatePlayer.get(), secondTurn);
    // Yaw input turns the view only in this state, so without it the turn below would prove
    // nothing.
    ASSERT_TRUE(second->playerInputManager && second->playerInputManager->targetRotationInUse());

    const float firstWanted = firstTurn->targetRotation;
    second->TurnCameraHorizontal(40.0f);
    RunFrames(1);
    const float secondYaw = second->transform()->eulerAngles().y;
    // DeltaAngle compares across the wrap, so 359.99 and 0 count as almost equal.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(secondTurn->targetRotation, secondYaw), 0.0f, 0.01f);
    // The difference is the first yaw minus the second, hence -40. It rests on both cameras
    // starting with nearly the same yaw, and the 3 degrees leave room for small differences.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(secondYaw, first->transform()->eulerAngles().y), -40.0f, 3.0f)
        << "the second camera turned, the first did not";
    EXPECT_FLOAT_EQ(firstTurn->targetRotation, firstWanted) << "the other player's fighter is left alone";
}

}  // namespace
}  // namespace bwtest

namespace bwtest {
namespace {

/// "-freecam" on a one-human fight: F1 and F2 of the only camera.
class FreeCameraTest : public FightSetUpTest {
protected:
    // One frame sees the key go down and the next sees it released, so a second tap of the same
    // key counts as a new press.
    void Tap(const char* key) {
        engine::InputSystem::QueueKey(key, true);
        RunFrames(1);
        engine::InputSystem::QueueKey(key, false);
        RunFrames(1);
    }
};

TEST_F(FreeCameraTest, F1FliesTheOnlyCameraWithTheFightersInputOffAndF2KeepsTheFollowCamera) {
    // Set before the fight starts, so that it is in force when the cameras are made.
    bw::SettingsHelper::freecam = true;
    SpawnPoints(2);
    bw::PlayersManager* manager = Start({Human(), Ai()});
    RunFrames(1);
    GameObject* camera = manager->players[0].camera->gameObject();
    auto* free = camera->GetComponent<bw::DemoFreeCameraControls>();
    ASSERT_NE(free, nullptr) << "the only camera, the main one, gets the free camera";
    auto* follow = camera->GetComponent<CameraSmoothFollowControllable>();
    bw::PlayerInputManager* input = manager->players[0].playerInputManager.get();
    EXPECT_EQ(free->playerHealth.get(), manager->players[0].playerHealth.get());

    Tap("f1");
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(free->FreeCameraActive());
    EXPECT_FALSE(input->userControlsEnabled) << "the fighter stands still while the camera flies";
    const Vector3 before = camera->transform()->position();
    const Vector3 forward = camera->transform()->forward();
    // Full speed for 0.1 s covers 0.5 m, or 5 m a second, along the direction taken before the
    // move. The speed goes back to zero afterwards so that the camera doesn't fly on during the
    // taps below.
    free->forwardSpeed = 1.0f;
    RunFrames(1, 0.1);
    free->forwardSpeed = 0.0f;
    ExpectNear(camera->transform()->position(), before + forward * 0.5f, 1e-3f);

    // The second press undoes all three changes, so F2 below starts from the normal state.
    Tap("f1");
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(free->FreeCameraActive());
    EXPECT_TRUE(input->userControlsEnabled);

    Tap("f2");
    EXPECT_TRUE(follow->enabled()) << "F2 flies without switching the follow camera off";
    EXPECT_TRUE(free->FreeCameraActive());
    EXPECT_FALSE(input->userControlsEnabled);
}

// The option is on here too; what differs from the test above is the second human, and with it a
// second camera.
TEST_F(FreeCameraTest, SplitScreenCamerasGetNoFreeCamera) {
    bw::SettingsHelper::freecam = true;
    SpawnPoints(2);
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    bw::PlayersManager* manager = Start({Human(engine::Keyboard::current()), Human(&pad)});
    RunFrames(1);
    for (const bw::GamePlayer& p : manager->players)
        EXPECT_EQ(p.camera->GetComponent<bw::DemoFreeCameraControls>(), nullptr);
}

}  // namespace
}  // namespace bwtest
