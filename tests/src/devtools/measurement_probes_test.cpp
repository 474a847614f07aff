// The measurement and physics probes: heights, reach, directions, forced velocities, the keyboard mover.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/input/keyboard.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "src/combat/weapon.h"
#include "src/devtools/generate_mesh.h"
#include "src/devtools/jump_height_calculator.h"
#include "src/devtools/limited_rotation_test.h"
#include "src/devtools/log_vector_direction.h"
#include "src/devtools/max_height_calculator.h"
#include "src/devtools/measure_max_weapon_distance.h"
#include "src/devtools/move_painter_test.h"
#include "src/devtools/set_velocity.h"
#include "src/fighter/hand.h"
#include "src/input/player_input_manager.h"
#include "tests/src/devtools/devtools_fixture.h"
#include "tests/src/input/ai_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Vector3;

using Probes = DevtoolsTest;

// The position is set before the body is added, so the body starts at `at` and needs no move
// afterwards. Gravity is left on, which the velocity and jump tests count on.
engine::Rigidbody* Ball(const Vector3& at) {
    GameObject* g = GameObject::Create("Ball");
    g->transform()->SetPosition(at);
    g->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    return g->AddComponent<engine::Rigidbody>();
}

// The drop to 3 is the real proof of the reset: had the old maximum of 5, or the 7 of the reset
// frame, survived, the last height would be higher than 3.
TEST_F(Probes, MaxHeightResetReportsZeroThatFrameAndMeasuresFromTheNext) {
    GameObject* g = GameObject::Create("High");
    g->transform()->SetPosition({0, 5, 0});
    auto* probe = g->AddComponent<bw::MaxHeightCalculator>();
    Frame();
    EXPECT_FLOAT_EQ(probe->height, 5);
    g->transform()->SetPosition({0, 7, 0});
    // The object is already at 7 when the reset is asked for, so a height of 0 afterwards shows
    // that the reset frame takes no measurement. The probe clears the flag itself, which makes it
    // a one-shot request.
    probe->reset = true;
    Frame();
    EXPECT_FLOAT_EQ(probe->height, 0);
    EXPECT_FALSE(probe->reset);
    g->transform()->SetPosition({0, 3, 0});
    Frame();
    EXPECT_FLOAT_EQ(probe->height, 3);
}

TEST_F(Probes, SetVelocityActsOnlyAboveItsThresholdAndThenEveryStep) {
    struct Case {
        Vector3 velocity;
        bool sets;
    };
    // The threshold lies between 0.04 and 0.06. One step of gravity takes 9.81 * 0.005 = 0.049
    // m/s, so the set ball ends at 0.06 - 0.049 = 0.011, and the untouched one at -0.049 * 40 =
    // -1.962.
    for (const Case& c : {Case{{0, 0.04f, 0}, false}, Case{{0, 0.06f, 0}, true}}) {
        // A new SetUp for each case keeps the previous ball and probe from acting on this one.
        SetUp();
        engine::Rigidbody* body = Ball({0, 10, 0});
        auto* probe = GameObject::Create("Probe")->AddComponent<bw::SetVelocity>();
        probe->objectRigidbody = body;
        probe->velocityToSet = c.velocity;
        for (int i = 0; i < 40; ++i) Frame();
        // Set before each step, the velocity ends each step one step of gravity below it; untouched, gravity
        // has run for all 40 steps.
        const float expected = c.sets ? c.velocity.y - 9.81f * kStep : -9.81f * kStep * 40;
        EXPECT_NEAR(body->velocity().y, expected, 1e-3f) << c.velocity.y;
        // With its body assigned the probe has nothing to report, even in the case where the
        // velocity is too small to be set.
        EXPECT_EQ(Lines("SetVelocity"), 0);
    }
}

TEST_F(Probes, LimitedRotationHoldsPitchAndRollWithinTenDegrees) {
    struct Case {
        Vector3 target, expected;
    };
    // Angles have to be made signed before they are limited. A pitch of 350 is -10 and stays as it
    // is, where a plain clamp to 10 would tip it the other way; a yaw of 200 becomes -160 but is
    // not limited, and a roll of 5 is within the range.
    const Case cases[] = {
        {{30, 45, 0}, {10, 45, 0}}, {{350, 200, 5}, {-10, -160, 5}}, {{0, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        SetUp();
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetEulerAngles(c.target);
        auto* probe = GameObject::Create("Limited")->AddComponent<bw::LimitedRotationTest>();
        probe->target = target->transform();
        Frame();
        // Limit is called directly as well, because it returns the signed angles themselves, which
        // can be compared one by one.
        const Vector3 limited = bw::LimitedRotationTest::Limit(target->transform()->rotation());
        EXPECT_NEAR(limited.x, c.expected.x, 1e-3f) << c.target.x;
        EXPECT_NEAR(limited.y, c.expected.y, 1e-3f) << c.target.y;
        EXPECT_NEAR(limited.z, c.expected.z, 1e-3f) << c.target.z;
        // The probe's rotation is compared as the angle between two rotations, since the same
        // rotation can be written with different Euler angles, such as 350 and -10.
        EXPECT_LT(
            engine::Quaternion::Angle(probe->transform()->rotation(), engine::Quaternion::Euler(c.expected)),
            0.05f);
    }
}

TEST_F(Probes, JumpHeightOfABallThrownUpAtFiveMetresPerSecond) {
    engine::Rigidbody* body = Ball({0, 1, 0});
    auto* probe = body->gameObject()->AddComponent<bw::JumpHeightCalculator>();
    // One frame with reset held fixes the start position before the throw. It has to be released
    // again, or the maxima would start over during the flight.
    probe->reset = true;
    Frame();
    probe->reset = false;
    body->SetVelocity({0, 5, 0});
    // Up and nearly back down to where it started (about 1.02 s), never faster than thrown.
    for (int i = 0; i < 190; ++i) Frame();
    // v^2 / 2g = 1.274 m.
    EXPECT_NEAR(probe->maxPositionChange.y, 1.27f, 0.03f);
    // The change is counted from the position taken at the reset and not from the world origin,
    // which is about 1 m lower here.
    EXPECT_NEAR(probe->maxPositionChange.y, probe->maxPosition.y - probe->startposition.y, 1e-5f);
    EXPECT_NEAR(probe->maxVelocity, 5, 0.05f);
    // After 190 steps, 0.95 s, the ball moves at about 5 - 9.81 * 0.95 = -4.3 m/s. A value above 4
    // shows that currentVelocity is a speed without a sign.
    EXPECT_GT(probe->currentVelocity, 4);

    // Held reset starts over every frame.
    probe->reset = true;
    // The ball is still falling, so a reset that acted on the first frame alone would leave a
    // position change or an older maximum after the second.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(probe->maxVelocity, probe->currentVelocity);
    EXPECT_FLOAT_EQ(probe->maxPositionChange.y, 0);
}

TEST_F(Probes, LogVectorDirectionLogsTheAngleAndDrawsTheDirectionAndItsLimit) {
    struct Case {
        float angle;
        const char* line;
        bool limited;
    };
    // The limit appears past 90 degrees. At 180 the target is exactly opposite to up, so no single
    // perpendicular direction leans towards it; just the direction itself is drawn, and the NaN
    // check below guards this case.
    for (const Case& c : {Case{45, "45", false}, Case{135, "135", true}, Case{180, "180", false}}) {
        SetUp();
        GameObject* base = GameObject::Create("Base");
        GameObject* start = GameObject::Create("Start");
        GameObject* target = GameObject::Create("Target");
        const float a = c.angle * engine::Mathf::Deg2Rad;
        // Base and start stay at the origin, so a target at (sin a, cos a) is a degrees away from
        // up: 45 gives (0.71, 0.71), 135 gives (0.71, -0.71).
        target->transform()->SetPosition({std::sin(a), std::cos(a), 0});
        auto* probe = GameObject::Create("Probe")->AddComponent<bw::LogVectorDirection>();
        probe->baseObject = base->transform();
        probe->startObject = start->transform();
        probe->targetObject = target->transform();
        Frame();
        ASSERT_FALSE(log.empty());
        // The angle has to be the newest log line and has to begin with the number, because stof
        // reads from the start of the text and throws when it finds none.
        EXPECT_NEAR(std::stof(log.back()), c.angle, 1e-3f);
        const auto& lines = engine::Gizmos::lines();
        ASSERT_EQ(lines.size(), c.limited ? 2u : 1u) << c.angle;
        // The direction is drawn last. When there is a limit line it comes first, so back() is the
        // direction in both cases and lines[0] is the limit in the limited one.
        const auto& direction = lines.back();
        EXPECT_EQ(direction.color, c.angle > 90 ? engine::Color::red : engine::Color::blue);
        for (const auto& l : lines) {
            EXPECT_FALSE(std::isnan(l.to.x) || std::isnan(l.to.y) || std::isnan(l.to.z));
        }
        if (c.limited) {
            EXPECT_EQ(lines[0].color, engine::Color::green);
            EXPECT_NEAR(Vector3::Angle(lines[0].to - lines[0].from, Vector3::up), 90, 0.01f);
        }
    }
}

TEST_F(Probes, GenerateMeshBuildsTheUnitSquareOnItsOwnObject) {
    auto material = std::make_shared<engine::Material>("Standard");
    GameObject::Create("Generator")->AddComponent<bw::GenerateMesh>()->material = material;
    Frame();
    // The mesh is put on a separate object that is found by its name; the generator itself merely
    // supplies the material.
    GameObject* square = GameObject::Find(bw::GenerateMesh::kObjectName);
    ASSERT_TRUE(square);
    const auto& mesh = square->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_TRUE(mesh);
    const std::vector<Vector3> vertices{{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(mesh->vertices(), vertices);
    const std::vector<engine::Vector2> uvs{{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    EXPECT_EQ(mesh->uv(), uvs);
    // Vertices 0 and 1 are the top corners, 2 and 3 the bottom ones. Both triangles share the edge
    // 1-2 and run clockwise with x to the right and y up; swapping two indices of one would turn
    // its face the other way.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(square->GetComponent<engine::MeshRenderer>()->sharedMaterial(), material);
}

TEST_F(Probes, MovePainterMovesByTheKeyboardDeviceAndGivesTheScreenBack) {
    // Both settings differ from the -1 and 0 that the mover applies, so the checks at the end can
    // tell a restored value from one left behind.
    engine::Screen::SetTargetFrameRate(60);
    engine::Screen::SetVSyncCount(1);
    GameObject* painter = GameObject::Create("Painter");
    GameObject* child = GameObject::Create("Brush", painter->transform());
    // The child starts inactive and its body is not made kinematic here, so both checks after the
    // first frame see changes made by the mover.
    child->SetActive(false);
    auto* body = child->AddComponent<engine::Rigidbody>();
    auto* mover = painter->AddComponent<bw::MovePainterTest>();
    Frame();
    EXPECT_EQ(engine::Screen::targetFrameRate(), -1);
    EXPECT_EQ(engine::Screen::vSyncCount(), 0);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(body->isKinematic());

    engine::InputSystem::QueueKey("w", true);
    Frame();
    Frame();
    // The release is merely queued and reaches the keyboard in the next frame. The two frames
    // before it moved the painter by 0.01 each, which gives 0.02.
    engine::InputSystem::QueueKey("w", false);
    EXPECT_NEAR(painter->transform()->position().y, 0.02f, 1e-5f);
    EXPECT_EQ(mover->moveVector, Vector3(0, 1, 0));
    engine::InputSystem::QueueKey("space", true);
    Frame();
    engine::InputSystem::QueueKey("space", false);
    Frame();  // held, not pressed again: no second jump
    // The jump adds 0.75 once to the 0.02 already covered. A second jump would give 1.52.
    EXPECT_NEAR(painter->transform()->position().y, 0.77f, 1e-5f);
    engine::InputSystem::QueueKey("a", true);
    Frame();
    engine::InputSystem::QueueKey("a", false);
    Frame();
    EXPECT_NEAR(painter->transform()->position().x, -0.01f, 1e-5f);
    // The key was already released in the last frame, yet moveVector still holds the last
    // direction, while the position has stopped after one step of 0.01.
    EXPECT_EQ(mover->moveVector, Vector3(-1, 0, 0));

    // The screen settings come back through the destruction of the component, which needs the
    // following frame to have taken place.
    engine::Destroy(painter);
    Frame();
    EXPECT_EQ(engine::Screen::targetFrameRate(), 60);
    EXPECT_EQ(engine::Screen::vSyncCount(), 1);
}

/// A fighter on a floor with a local player input manager, for the reach probe.
class WeaponReach : public AiFightTest {
protected:
    void SetUp() override {
        AiFightTest::SetUp();
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        // The singleton is static and outlives a single test. A leftover from an earlier case
        // could make the next probe count as a second instance.
        bw::MeasureMaxWeaponDistance::singleton = nullptr;
    }
    void TearDown() override {
        engine::InputSystem::Reset();
        AiFightTest::TearDown();
    }
    // The connected input manager is what makes this fighter the local player the probe looks for;
    // a fighter from Spawn alone is not found. Returns null when the built-in move set cannot be
    // read, so callers that use the result must check it.
    bw::PlayerHealth* LocalFighter(const char* set) {
        auto moveSet = BuiltIn(set);
        if (!moveSet) return nullptr;
        bw::PlayerHealth* fighter = Spawn(*moveSet, {0, 0, 0});
        auto* input = GameObject::Create("Input")->AddComponent<bw::PlayerInputManager>();
        input->ConnectToPlayerCharacter(*fighter->gameObject());
        return fighter;
    }
    // Works out the expected number of points independently of the probe: two per weapon section,
    // with a weapon held in both hands counted once. A weapon of three sections gripped by both
    // hands gives 6, not 12.
    static size_t Points(bw::PlayerHealth& fighter) {
        std::vector<bw::Weapon*> weapons;
        for (const auto& hand : {fighter.leftHand, fighter.rightHand}) {
            // A hand may be missing or empty, and an item need not be a bw::Weapon; such hands add
            // nothing.
            if (!hand || !hand->currentlyGrabbedItem) continue;
            auto* w = dynamic_cast<bw::Weapon*>(hand->currentlyGrabbedItem->GetWeapon());
            if (w && std::find(weapons.begin(), weapons.end(), w) == weapons.end()) weapons.push_back(w);
        }
        size_t points = 0;
        for (bw::Weapon* w : weapons) points += 2 * w->GetWeaponSections().size();
        return points;
    }
};

TEST_F(WeaponReach, MeasuresEachHeldWeaponsEdgePointsOnce) {
    struct Case {
        const char* set;
        size_t weapons;
    };
    for (const Case& c : {Case{"moveset_basic_zweihander", 1}, Case{"moveset_basic_daggers", 2}}) {
        SetUp();
        bw::PlayerHealth* fighter = LocalFighter(c.set);
        ASSERT_TRUE(fighter) << c.set;
        // Grabbing takes a number of frames that is not fixed, so this waits until both hands hold
        // something and gives up after 400. The assertion that follows turns a timeout into a
        // failure before the pointers are used.
        for (int i = 0; i < 400 && !(fighter->leftHand->currentlyGrabbedItem &&
                                     fighter->rightHand->currentlyGrabbedItem);
             ++i)
            RunFrames(1, kStep);
        ASSERT_TRUE(fighter->leftHand->currentlyGrabbedItem && fighter->rightHand->currentlyGrabbedItem)
            << c.set;
        auto* probe = GameObject::Create("Reach")->AddComponent<bw::MeasureMaxWeaponDistance>();
        // The probe gets one frame to start. FindParts is then called by hand, so that the test
        // need not load a scene and wait for the delayed search.
        RunFrames(1, kStep);
        probe->FindParts();
        ASSERT_EQ(probe->playerHealth.get(), fighter) << c.set;
        const bw::Weapon* left =
            dynamic_cast<bw::Weapon*>(fighter->leftHand->currentlyGrabbedItem->GetWeapon());
        const bw::Weapon* right =
            dynamic_cast<bw::Weapon*>(fighter->rightHand->currentlyGrabbedItem->GetWeapon());
        // One two-handed weapon shows up as the same pointer in both hands, two daggers as
        // different ones. This confirms that the case really covers what its count says.
        EXPECT_EQ(left == right, c.weapons == 1) << c.set;
        EXPECT_EQ(probe->distanceTransforms.size(), Points(*fighter)) << c.set;
        EXPECT_GT(probe->distanceTransforms.size(), 0u);
        // Finding the parts does not measure yet; the distances are taken in the frame that
        // follows.
        RunFrames(1, kStep);
        EXPECT_GT(probe->maxDistance, 0.3f) << c.set;
        EXPECT_LT(probe->minDistance, probe->maxDistance);
        EXPECT_LE(probe->currentMaxDistance, probe->maxDistance);
    }
}

TEST_F(WeaponReach, LooksForTheFighterOneSecondAfterEachSceneLoadWhileItLives) {
    engine::SceneManager::RegisterScene("Reach fighter",
                                        [this](engine::Scene) { LocalFighter("moveset_basic_zweihander"); });
    // The probe is created before the load on purpose: it has to survive the scene change for its
    // delayed search to run at all.
    auto* probe = GameObject::Create("Reach")->AddComponent<bw::MeasureMaxWeaponDistance>();
    RunFrames(1, kStep);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Reach fighter"));
    // The two waits bracket the delay: after about 0.9 s nothing may be found, after about 1.1 s
    // the fighter must be. The cast drops a fraction of a frame, which does not move either wait
    // across the one second mark.
    RunFrames(int(0.9 / kStep), kStep);
    EXPECT_FALSE(probe->playerHealth) << "not before a second has passed";
    RunFrames(int(0.2 / kStep), kStep);
    ASSERT_TRUE(probe->playerHealth) << "it survived the load and looked";
    EXPECT_FALSE(probe->distanceTransforms.empty());

    // Gone, it neither looks again nor hears the next load.
    engine::Destroy(probe->gameObject());
    RunFrames(1, kStep);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Reach fighter"));
    // Waiting past the one second mark gives a search left over from the destroyed probe time to
    // run.
    RunFrames(int(1.2 / kStep), kStep);
    EXPECT_FALSE(bw::MeasureMaxWeaponDistance::singleton);
}

TEST_F(WeaponReach, MeasuresNothingWithoutALocalPlayerAndOnlyOneInstanceLives) {
    auto set = BuiltIn("moveset_basic_zweihander");
    ASSERT_TRUE(set);
    Spawn(*set, {0, 0, 0});  // a fighter, but no local input
    auto* probe = GameObject::Create("Reach")->AddComponent<bw::MeasureMaxWeaponDistance>();
    auto* second = GameObject::Create("Reach 2")->AddComponent<bw::MeasureMaxWeaponDistance>();
    // The first instance keeps the singleton, and the later one is gone within these two frames,
    // so `second` must not be used after this point.
    RunFrames(2, kStep);
    EXPECT_EQ(bw::MeasureMaxWeaponDistance::singleton.get(), probe);
    EXPECT_FALSE(GameObject::Find("Reach 2"));
    (void)second;
    probe->FindParts();
    EXPECT_FALSE(probe->playerHealth);
    EXPECT_TRUE(probe->distanceTransforms.empty());
    // The minimum is still at its starting value of 100, so no distance has been taken.
    EXPECT_FLOAT_EQ(probe->minDistance, 100);
}

}  // namespace
}  // namespace bwtest
