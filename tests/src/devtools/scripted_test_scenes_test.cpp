// The scripted test components: the stinger and its health, the spinner, the per-device input test, the cut
// checker, the collision-ignore tests, the paint test's texture copy and the scene without references.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_user.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/devtools/add_torque.h"
#include "src/devtools/enemy_health.h"
#include "src/devtools/generate_mesh.h"
#include "src/devtools/limited_rotation_test.h"
#include "src/devtools/log_vector_direction.h"
#include "src/devtools/set_velocity.h"
#include "src/devtools/simple_paint_test.h"
#include "src/devtools/stinger.h"
#include "src/devtools/test_controls_player.h"
#include "src/devtools/test_if_object_was_cut.h"
#include "src/devtools/test_ignore_collision.h"
#include "src/devtools/test_ignore_collisions_between_objects.h"
#include "src/devtools/test_user_manager.h"
#include "tests/src/devtools/devtools_fixture.h"

namespace bwtest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

using TestScenes = DevtoolsTest;

// The stinger finds its target by this tag, so the head has to be in the scene before the
// stinger's first frame.
GameObject* Head(const Vector3& at) {
    GameObject* head = GameObject::Create("Head");
    head->SetTag(bw::EnemyHealth::kPlayerHeadTag);
    head->transform()->SetPosition(at);
    return head;
}

// Gravity is off so that changes in velocity come from the stinger's own forces. thisRigidBody is
// filled when the component starts, so tests must run a frame before using it and go through
// GetComponent until then.
bw::Stinger* FlyingStinger() {
    GameObject* g = GameObject::Create("Stinger");
    g->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    auto* body = g->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    return g->AddComponent<bw::Stinger>();
}

TEST_F(TestScenes, StingerHomesGentlyWhileClosingInFullyWhileLeavingAndBrakesAboveItsTopSpeed) {
    // One frame is one step of 0.02 s, so the smoothed frame time is 0.02 s: the full homing force is
    // 300 * 0.02 = 6 N, 0.12 m/s more per step on the stinger's 1 kg.
    struct Case {
        float speedTowardsHead;
        float expectedChange;  // along the head's direction, in one step
        bool brakes;
    };
    // Closing in at 10 m/s it gains a third of the full 0.12 m/s, flying away at 10 all of it. At
    // 20 it is above its top speed, so it loses 0.1 and logs that it brakes.
    const Case cases[] = {{10, 0.04f, false}, {-10, 0.12f, false}, {20, -0.1f, true}};
    for (const Case& c : cases) {
        SetUp();
        // This has to follow SetUp, which sets the step to 0.005 s. With that step a frame of 0.02
        // s would hold four physics steps, and the expected changes would not fit.
        engine::Time::SetFixedDeltaTime(0.02f);
        Head({0, 0, 100});
        bw::Stinger* stinger = FlyingStinger();
        Frame(0.02);  // starts, and settles the smoothed frame time
        Frame(0.02);
        // Messages from the settling frames are dropped, so the braking count covers just the
        // measured frame.
        log.clear();
        stinger->thisRigidBody->SetVelocity({0, 0, c.speedTowardsHead});
        Frame(0.02);
        EXPECT_NEAR(stinger->thisRigidBody->velocity().z - c.speedTowardsHead, c.expectedChange, 2e-3f)
            << c.speedTowardsHead;
        EXPECT_EQ(Lines("braking"), c.brakes ? 1 : 0) << c.speedTowardsHead;
        // A dot product above 0.99 means that it faces the head to within about 8 degrees, even
        // when it is flying backwards.
        EXPECT_GT(engine::Vector3::Dot(stinger->transform()->forward(), Vector3::forward), 0.99f);
    }
}

TEST_F(TestScenes, ThreeHitsDefeatAnEnemy) {
    GameObject* g = GameObject::Create("Enemy");
    auto* body = g->AddComponent<engine::Rigidbody>();
    // Gravity is switched off first so that the change made by the defeat can be seen.
    body->SetUseGravity(false);
    auto* enemy = g->AddComponent<bw::EnemyHealth>();
    Frame();
    EXPECT_EQ(enemy->currentHealth, 3);
    // Both kinds of damage draw on the same health: 3 falls to 2 and then to 1, with the enemy
    // still alive and weightless. The third hit brings it to 0, which ends its life and turns
    // gravity on.
    enemy->MeleeDamage(1);
    enemy->Damage(1, {}, {}, {});
    EXPECT_TRUE(enemy->alive);
    EXPECT_FALSE(body->useGravity());
    enemy->MeleeDamage(1);
    EXPECT_FALSE(enemy->alive);
    EXPECT_TRUE(body->useGravity());
}

TEST_F(TestScenes, ADeadSlowStingerSticksToItsBladeUntilAPullBreaksTheJoint) {
    Head({0, 0, 100});
    bw::Stinger* stinger = FlyingStinger();
    // The drag must be set before the first frame, when the stinger records it as defaultDrag. It
    // is this recorded value that returns once the joint is made.
    stinger->GetComponent<engine::Rigidbody>()->SetDrag(0.5f);
    GameObject* blade = GameObject::Create("Blade");
    blade->transform()->SetPosition({0, 0, 0.1f});
    auto* bladeBody = blade->AddComponent<engine::Rigidbody>();
    bladeBody->SetUseGravity(false);
    bladeBody->SetMass(2);
    Frame();
    EXPECT_FLOAT_EQ(stinger->defaultDrag, 0.5f);

    // The blade is handed over directly, so no contact has to be simulated. The higher drag
    // applies at once, while the joint has to wait until the stinger is dead and slow.
    stinger->SetCollidingBlade(blade);
    EXPECT_FLOAT_EQ(stinger->thisRigidBody->drag(), bw::Stinger::kBladeDrag);
    EXPECT_FLOAT_EQ(stinger->thisRigidBody->angularDrag(), bw::Stinger::kBladeDrag);
    Frame();
    EXPECT_FALSE(stinger->joint) << "alive, it only flies";
    for (int i = 0; i < 3; ++i) stinger->MeleeDamage(1);
    ASSERT_FALSE(stinger->alive);
    // Dying has just turned gravity on. It is turned off again and the speed is zeroed, so the
    // stinger counts as slow and does not drift away from the blade.
    stinger->thisRigidBody->SetUseGravity(false);
    stinger->thisRigidBody->SetVelocity({0, 0, 0});
    Frame();
    ASSERT_TRUE(stinger->joint);
    EXPECT_EQ(stinger->joint->connectedBody(), bladeBody);
    EXPECT_FLOAT_EQ(stinger->joint->breakForce(), 4);
    EXPECT_FLOAT_EQ(stinger->joint->breakTorque(), 4);
    // The body becomes very light, so the blade can carry it along without straining a joint that
    // breaks at 4.
    EXPECT_FLOAT_EQ(stinger->thisRigidBody->mass(), 0.01f);
    EXPECT_FLOAT_EQ(stinger->thisRigidBody->drag(), 0.5f);
    // The conditions for sticking still hold in this frame, and a second joint must not be added.
    Frame();
    EXPECT_EQ(stinger->GetComponents<engine::FixedJoint>().size(), 1u) << "one joint only";

    // Carried along by the blade at first, then torn off by a hard pull.
    for (int i = 0; i < 20 && stinger->joint; ++i) {
        // 2000 N on the 2 kg blade is about 1000 m/s^2. Dragging the 0.01 kg stinger along at that
        // rate takes about 10 N, well above the break force of 4.
        bladeBody->AddForce({0, 0, 2000});
        Frame();
    }
    EXPECT_FALSE(stinger->joint);
}

TEST_F(TestScenes, AddTorqueSpinsEachFrameAndTheOtherWayWithDirection) {
    // `direction` flips the torque on all three axes, so the sign turns both cases into the same
    // check for a positive spin.
    for (bool direction : {false, true}) {
        SetUp();
        // Set after SetUp, which would otherwise put gravity back.
        engine::Physics::SetGravity(Vector3::zero);
        GameObject* g = GameObject::Create("Spinner");
        g->AddComponent<engine::BoxCollider>();
        g->AddComponent<engine::Rigidbody>();
        auto* spinner = g->AddComponent<bw::AddTorque>();
        spinner->direction = direction;
        Frame();
        Frame();
        const Vector3 w = g->GetComponent<engine::Rigidbody>()->angularVelocity();
        const float sign = direction ? -1.f : 1.f;
        EXPECT_GT(w.x * sign, 0) << direction;
        EXPECT_GT(w.y * sign, 0) << direction;
        EXPECT_GT(w.z * sign, 0) << direction;
    }
}

// A fixed slab without a body, 0.2 thick and centred on `at`. At the origin its top lies at y =
// 0.1, so a ball of radius 0.1 rests at y = 0.2.
engine::Collider* Floor(const Vector3& at) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition(at);
    auto* c = floor->AddComponent<engine::BoxCollider>();
    c->SetSize({4, 0.2f, 4});
    return c;
}

TEST_F(TestScenes, IgnoreGroupsAreRecordedPerActivationAndOneResetRestoresThemAll) {
    engine::Collider* floor = Floor({0, 0, 0});
    engine::Rigidbody* a = nullptr;
    engine::Collider* ballA = nullptr;
    engine::Collider* ballB = nullptr;
    // The loop runs over the addresses of the two pointers, so each pass fills one of them and the
    // comparison with &ballA picks the side. `a` keeps the body of the first ball, the one
    // followed later.
    for (auto* ball : {&ballA, &ballB}) {
        GameObject* g = GameObject::Create("Ball");
        g->transform()->SetPosition({ball == &ballA ? -1.f : 1.f, 0.6f, 0});
        *ball = g->AddComponent<engine::SphereCollider>();
        static_cast<engine::SphereCollider*>(*ball)->SetRadius(0.1f);
        auto* body = g->AddComponent<engine::Rigidbody>();
        if (!a) a = body;
    }
    auto* test = GameObject::Create("Ignore")->AddComponent<bw::TestIgnoreCollisionsBetweenObjects>();
    // The two groups are activated in separate frames. The lists are emptied after each
    // activation, so they have to be filled again, and the second record must be added to the
    // first instead of replacing it.
    test->collidersList1 = {floor};
    test->collidersList2 = {ballA};
    test->activateIgnore = true;
    Frame();
    test->collidersList1 = {floor};
    test->collidersList2 = {ballB};
    test->activateIgnore = true;
    Frame();
    EXPECT_FALSE(test->activateIgnore);
    ASSERT_EQ(test->existingIgnores.size(), 2u);
    EXPECT_TRUE(test->collidersList1.empty());
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(floor, ballA));
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(floor, ballB));
    // 200 steps are one second, in which free fall covers about 4.9 m, so the ball is far below
    // the floor if nothing stops it.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_LT(a->position().y, -0.5f) << "fell through the floor";

    test->reset = true;
    Frame();
    EXPECT_FALSE(test->reset);
    EXPECT_TRUE(test->existingIgnores.empty());
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(floor, ballA));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(floor, ballB));
    // The speed gathered in the fall has to be cleared too, or the ball would start its second
    // drop at about 10 m/s.
    a->SetPosition({-1, 0.6f, 0});
    a->SetVelocity(Vector3::zero);
    // The drop of 0.4 m takes about 0.3 s, and the rest of the 1.5 s lets the ball settle at 0.2.
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_NEAR(a->position().y, 0.2f, 0.02f) << "rests on top again";
}

TEST_F(TestScenes, IgnoreCollisionCarriesOnThroughAContactAtItsSpeed) {
    // Without gravity the speed should not change at all, so any difference from -3 comes from the
    // contact.
    engine::Physics::SetGravity(Vector3::zero);
    Floor({0, 0, 0});
    GameObject* g = GameObject::Create("Passer");
    g->transform()->SetPosition({0, 0.5f, 0});
    g->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    auto* body = g->AddComponent<engine::Rigidbody>();
    g->AddComponent<bw::TestIgnoreCollision>();
    // The component starts in this frame, before the ball is set in motion.
    Frame();
    body->SetVelocity({0, -3, 0});
    // 80 steps are 0.4 s, or 1.2 m at 3 m/s, which takes the ball from 0.5 to -0.7. The floor
    // spans -0.1 to 0.1, so a ball that was stopped or thrown back could not get below -0.4.
    for (int i = 0; i < 80; ++i) Frame();
    EXPECT_NEAR(body->velocity().y, -3, 1e-3f);
    EXPECT_LT(body->position().y, -0.4f);
}

TEST_F(TestScenes, CutCheckerColoursAndLosesTheCleanCutForGood) {
    auto place = [](const char* name, const Vector3& at) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        return g->transform();
    };
    GameObject* target = GameObject::Create("Target");
    target->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* cut = GameObject::Create("Cut")->AddComponent<bw::TestIfObjectWasCut>();
    // Blade 1 faces +x from x = -1, blade 2 faces +x from x = 1: the target lies between the planes.
    cut->blade1 = place("Blade 1", {-1, 0, 0});
    cut->blade1->SetRotation(engine::Quaternion::LookRotation(Vector3::right));
    cut->blade2 = place("Blade 2", {1, 0, 0});
    cut->blade2->SetRotation(engine::Quaternion::LookRotation(Vector3::right));
    cut->line1Start = place("L1 start", {-1, 1, 0});
    cut->line1End = place("L1 end", {-1, -1, 0});
    cut->line2Start = place("L2 start", {1, 1, 0});
    cut->line2End = place("L2 end", {1, -1, 0});
    cut->cutTarget = target;
    Frame();
    Frame();
    auto lines = engine::Gizmos::lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].color, Color::green);
    EXPECT_EQ(lines[1].color, Color::green);
    EXPECT_EQ(lines[2].color, Color::red);
    EXPECT_EQ(lines[3].color, Color::red);
    // The last line shows the verdict on the cut and is green while nothing touches the target.
    EXPECT_EQ(lines[4].color, Color::green);
    EXPECT_TRUE(cut->cleanCut);

    // The target reaches 0.1 to every side of the origin, so this end point lies well inside it
    // and spoils the cut.
    cut->line2End->SetPosition({0, 0, 0});  // inside the target
    Frame();
    Frame();
    EXPECT_FALSE(cut->cleanCut);
    EXPECT_EQ(engine::Gizmos::lines()[4].color, Color::red);
    // The line is taken out of the target again, so a cleanCut that stays false afterwards must
    // have been kept from before.
    cut->line2End->SetPosition({1, -1, 0});
    cut->line2Start->SetPosition({-2, 1, 0});  // both planes behind the target now: the same side
    Frame();
    EXPECT_FALSE(cut->cleanCut) << "never set back";
    // The first line reports whether the target lies between the two planes. With the second plane
    // at x = -2 and the first at x = -1 it no longer does.
    EXPECT_EQ(engine::Gizmos::lines()[0].color, Color::red);
}

TEST_F(TestScenes, EachNewGamepadGetsATestPlayerThatOnlyItMoves) {
    // The manager creates players from a template name, so the factory has to be registered before
    // a gamepad is used.
    engine::Templates::Register("Test/ControlsPlayer", [] {
        GameObject* g = GameObject::Create("Test player");
        g->AddComponent<bw::TestControlsPlayer>();
        return g;
    });
    auto* manager = GameObject::Create("Users")->AddComponent<bw::TestUserManager>();
    manager->playerTemplate = "Test/ControlsPlayer";
    Frame();
    // The manager raises this count while it lives and gives it back when destroyed, which the end
    // of the test checks.
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), 1);

    engine::Gamepad& first = engine::InputSystem::AddVirtualGamepad("one");
    engine::Gamepad& second = engine::InputSystem::AddVirtualGamepad("two");
    // A player is made by activity on a gamepad that has no user yet, not by connecting it. Press
    // and release are spread over two frames, so the press is seen before it ends.
    for (engine::Gamepad* pad : {&first, &second}) {
        engine::InputSystem::QueueButton(*pad, "buttonSouth", true);
        Frame();
        engine::InputSystem::QueueButton(*pad, "buttonSouth", false);
        Frame();
    }
    auto players = engine::FindObjectsOfType<bw::TestControlsPlayer>();
    ASSERT_EQ(players.size(), 2u);
    // The order in which the players are found says nothing about the pads, so the player is
    // matched through the user paired with the second pad.
    bw::TestControlsPlayer* forSecond =
        players[0]->inputUser == engine::InputUser::FindUserPairedToDevice(second) ? players[0] : players[1];
    bw::TestControlsPlayer* forFirst = forSecond == players[0] ? players[1] : players[0];
    EXPECT_EQ(forSecond->testControls->asset()->name(), "TestControls");

    engine::InputSystem::QueueValue(second, "leftStick", engine::Vector2{1, 0});
    // Ten frames of 0.02 s hold the stick to the right for 0.2 s. The first pad's player must stay
    // at exactly 0, which shows that the input is kept apart by device.
    for (int i = 0; i < 10; ++i) Frame(0.02);
    EXPECT_GT(forSecond->transform()->position().x, 0.1f);
    EXPECT_FLOAT_EQ(forFirst->transform()->position().x, 0);
    engine::InputSystem::QueueValue(second, "leftStick", engine::Vector2{0, 0});
    Frame();
    // Centring the stick has to clear the stored value, or the player would keep moving.
    EXPECT_FALSE(forSecond->moveValue);

    engine::Destroy(manager->gameObject());
    Frame();
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), 0);
}

/// A paint test on a unit quad that shows `source` (the quad's material is the shared one until it starts).
bw::SimplePaintTest* PaintTestOn(const std::shared_ptr<engine::Texture2D>& source) {
    GameObject* quad = engine::Primitives::CreateObject(engine::PrimitiveType::Quad, "Quad");
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetMainTexture(source);
    auto* renderer = quad->GetComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    // The paint test sits on an object of its own and reaches the quad through these two
    // references. They must be set before the first frame, in which it copies the texture.
    auto* paint = GameObject::Create("Paint")->AddComponent<bw::SimplePaintTest>();
    paint->startRenderer = renderer;
    paint->startMeshFilter = quad->GetComponent<engine::MeshFilter>();
    return paint;
}

TEST_F(TestScenes, TestControlsMoveIsAValueOnTheLeftStickAndWASDWithOnMoveOnEveryPhase) {
    bw::TestControls controls;
    ASSERT_TRUE(controls.asset());
    EXPECT_EQ(controls.asset()->name(), "TestControls");
    engine::InputAction& move = controls.TestGameplay().Move();
    EXPECT_EQ(move.name(), "Move");
    EXPECT_EQ(controls.FindAction("TestGameplay/Move"), &move);
    EXPECT_EQ(controls.TestGameplay().Get().name(), "TestGameplay");
    EXPECT_EQ(controls.bindings().size(), 6u) << "the stick, the composite and its four parts";

    struct Recorder : bw::TestControls::ITestGameplayActions {
        std::vector<std::pair<engine::InputActionPhase, engine::Vector2>> calls;
        void OnMove(const engine::InputAction::CallbackContext& c) override {
            calls.emplace_back(c.phase, c.ReadVector2());
        }
    } recorder;
    // The recorder is attached before the map is enabled, so it misses no phase.
    controls.TestGameplay().SetCallbacks(&recorder);
    controls.TestGameplay().Enable();
    EXPECT_TRUE(controls.TestGameplay().enabled());
    engine::InputSystem::QueueKey("d", true);
    Frame();
    engine::InputSystem::QueueKey("d", false);
    Frame();
    // Pressing the key gives Started and Performed together, releasing it gives Canceled. That
    // makes three calls for two frames.
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].first, engine::InputActionPhase::Started);
    EXPECT_EQ(recorder.calls[1].first, engine::InputActionPhase::Performed);
    EXPECT_EQ(recorder.calls[1].second, engine::Vector2(1, 0));
    EXPECT_EQ(recorder.calls[2].first, engine::InputActionPhase::Canceled);

    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    engine::InputSystem::QueueValue(pad, "leftStick", engine::Vector2{0, -1});
    Frame();
    EXPECT_EQ(move.ReadVector2(), engine::Vector2(0, -1));
    // The recorder is declared after the controls and is therefore destroyed before them, so the
    // pointer to it is dropped first.
    controls.TestGameplay().SetCallbacks(nullptr);
    controls.Dispose();
    EXPECT_FALSE(controls.asset());
}

TEST_F(TestScenes, AUserManagerWithoutItsTemplateLogsOnceAndSpawnsNothing) {
    // playerTemplate is left unset here.
    GameObject::Create("Users")->AddComponent<bw::TestUserManager>();
    Frame();
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    // The second press shows that the missing template is reported once, not at every attempt to
    // make a player.
    for (int i = 0; i < 2; ++i) {
        engine::InputSystem::QueueButton(pad, "buttonSouth", true);
        Frame();
        engine::InputSystem::QueueButton(pad, "buttonSouth", false);
        Frame();
    }
    EXPECT_EQ(Lines("TestUserManager on 'Users' has no player template"), 1);
    EXPECT_TRUE(engine::FindObjectsOfType<bw::TestControlsPlayer>().empty());
}

TEST_F(TestScenes, PaintTestCopiesEveryMipLevelIntoItsOwnTexture) {
    auto source = std::make_shared<engine::Texture2D>(512, 256, engine::TextureFormat::RGBA32, true);
    source->Fill({0.2f, 0.6f, 0.9f, 1});
    // A single odd pixel off the diagonal makes a flipped or shifted copy differ from the source.
    source->SetPixel(3, 5, Color::red);
    source->Apply();
    bw::SimplePaintTest* paint = PaintTestOn(source);
    auto* renderer = paint->startRenderer.get();
    // Kept from before the first frame, because the paint test gives the renderer a material of
    // its own. The shared one must go on showing the source.
    const auto material = renderer->sharedMaterial();
    Frame();
    ASSERT_TRUE(paint->outTex);
    EXPECT_EQ(paint->outTex->width(), 512);
    EXPECT_EQ(paint->outTex->height(), 256);
    EXPECT_EQ(paint->outTex->mipmapCount(), 10);
    EXPECT_EQ(paint->outArray->mipmapCount(), 10);
    EXPECT_EQ(paint->outArray->depth(), 1);
    for (int m = 0; m < 10; ++m) EXPECT_EQ(paint->outTex->GetMipData(m), source->GetMipData(m)) << m;
    // At level 9 the width is 512 >> 9 = 1, but 256 >> 9 is 0 and has to be held at 1. One RGBA32
    // pixel takes 4 bytes.
    EXPECT_EQ(paint->outTex->GetMipData(9).size(), 4u) << "the last level is 1 x 1, not 1 x 0";
    EXPECT_EQ(renderer->material()->mainTexture(), paint->outTex);
    EXPECT_EQ(material->mainTexture(), source);

    // Points near the corner blacken what lies inside the texture and skip the rest; the source stays.
    paint->drawPoints = {{0, 0}, {0.5f, 0.5f}};
    paint->DrawPoints(*paint->startMeshFilter);
    // Drawn points are used up, so a later call does not paint them again.
    EXPECT_TRUE(paint->drawPoints.empty());
    EXPECT_EQ(paint->outTex->GetPixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(paint->outTex->GetPixel(2, 2), Color(0, 0, 0, 1));
    EXPECT_NEAR(paint->outTex->GetPixel(3, 3).b, 0.9f, 0.01f) << "outside the square";
    EXPECT_EQ(paint->outTex->GetPixel(256, 128), Color(0, 0, 0, 1));
    // The source was filled with one colour here, so two equal neighbours that are not black show
    // that the painting went into the copy.
    EXPECT_EQ(source->GetPixel(0, 0), source->GetPixel(1, 1));
    EXPECT_NE(source->GetPixel(0, 0), Color(0, 0, 0, 1));
}

TEST_F(TestScenes, PaintTestMarksWhereATriangleCrossesTheMesh) {
    auto source = std::make_shared<engine::Texture2D>(64, 64);
    source->Fill(Color::white);
    bw::SimplePaintTest* paint = PaintTestOn(source);
    // With size 0 a point blackens no wide square, so the marks stay close to the crossing line.
    paint->size = 0;
    Frame();
    // A vertical triangle through the quad's centre, across it along y.
    paint->DrawTriangleOnMesh({0, -2, -1}, {0, 2, -1}, {0, 0, 1});
    EXPECT_FALSE(engine::Gizmos::lines().empty());
    EXPECT_EQ(engine::Gizmos::lines().front().color, Color::black);
    int black = 0;
    // The triangle lies in the plane x = 0, the middle of the quad, where u is 0.5 and the column
    // is 0.5 * 64 = 32. The whole column is searched, since the rows that get marked depend on
    // where the crossing is sampled.
    for (int y = 0; y < 64; ++y) black += paint->outTex->GetPixel(32, y) == Color(0, 0, 0, 1);
    EXPECT_GT(black, 0);
    EXPECT_FALSE(paint->tris.empty());
    // Each crossing point needs its texture coordinate at the same index.
    EXPECT_EQ(paint->vectors.size(), paint->uvs.size());
}

/// Each component in a scene without what it needs: one log line naming it and its object, nothing else.
TEST_F(TestScenes, ComponentsWithoutTheirReferencesLogOnceAndDoNothing) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> add;
    };
    // The stinger is listed twice, because it needs two things: once it has a body but finds no
    // head, once it has no body either.
    const Case cases[] = {
        {"SetVelocity",
         [](GameObject* g) {
             // The velocity must be above the threshold, or the probe would have no reason to
             // reach for its missing body.
             g->AddComponent<bw::SetVelocity>()->velocityToSet = {0, 1, 0};
         }},
        {"LimitedRotationTest", [](GameObject* g) { g->AddComponent<bw::LimitedRotationTest>(); }},
        {"LogVectorDirection", [](GameObject* g) { g->AddComponent<bw::LogVectorDirection>(); }},
        {"GenerateMesh", [](GameObject* g) { g->AddComponent<bw::GenerateMesh>(); }},
        {"Stinger",
         [](GameObject* g) {
             g->AddComponent<engine::Rigidbody>();
             g->AddComponent<bw::Stinger>();
         }},
        {"Stinger", [](GameObject* g) { g->AddComponent<bw::Stinger>(); }},
        {"AddTorque", [](GameObject* g) { g->AddComponent<bw::AddTorque>(); }},
        {"SimplePaintTest", [](GameObject* g) { g->AddComponent<bw::SimplePaintTest>(); }},
        {"TestIfObjectWasCut", [](GameObject* g) { g->AddComponent<bw::TestIfObjectWasCut>(); }},
        {"TestIgnoreCollision", [](GameObject* g) { g->AddComponent<bw::TestIgnoreCollision>(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        GameObject* g = GameObject::Create("Bare");
        c.add(g);
        // Over five frames a message repeated every frame would be counted five times.
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(Lines(std::string(c.name) + " on 'Bare'"), 1) << c.name;
        EXPECT_FALSE(GameObject::Find(bw::GenerateMesh::kObjectName)) << c.name;
    }
    // A paint test whose quad has no texture of its own to draw into.
    SetUp();
    // No frame is run from here on, so the paint test has not started and owns no texture. The two
    // draw calls are made directly and must each stop at what they lack.
    auto* paint = GameObject::Create("Bare")->AddComponent<bw::SimplePaintTest>();
    paint->drawPoints = {{0.5f, 0.5f}};
    GameObject* quad = engine::Primitives::CreateObject(engine::PrimitiveType::Quad, "Quad");
    paint->DrawPoints(*quad->GetComponent<engine::MeshFilter>());
    paint->DrawTriangleOnMesh({0, -1, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(Lines("SimplePaintTest on 'Bare'"), 2) << "the texture and the mesh filter, once each";
}

}  // namespace
}  // namespace bwtest
