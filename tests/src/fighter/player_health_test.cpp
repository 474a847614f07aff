/*
 * Exercises a fighter's health component from spawn to death: who gets told of it, what kills it,
 * how it bleeds, and what death does to joints, hands, ball and camera vignette. The fixture puts
 * fake services into the service hub before a fighter is spawned, and these write what they are
 * told into logs and counters. A test then sets fields or calls methods, advances engine time with
 * Step, Seconds or RunFrame, and compares the logs and the fighter's state. Time matters
 * throughout, since registration, bleeding, letting go and fading are checked after the engine has
 * run for a chosen span.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture_2d.h"
#include "src/core/settings_helper.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/navigation_layers.h"
#include "tests/src/fighter/fighter_fixture.h"

using namespace bwtest;
using bw::DeathReason;
using bw::HandState;
using bw::PlayerHealth;
using engine::GameObject;
using engine::Vector3;
using J = bw::JointType;

namespace {

// Keeps registrations and deaths in order, so a test can compare the whole list and catch a second
// report as well as a missing one. It also checks that no killer is passed, so a test that kills a
// fighter through another one would need a different fake. The fixture creates it in the scene
// but, unlike the services, does not install it in the hub.
struct FakeGameMaster : engine::Component, bw::IGameMaster {
    std::vector<PlayerHealth*> registered;
    std::vector<DeathReason> deaths;
    void RegisterPlayer(PlayerHealth& p) override { registered.push_back(&p); }
    void InformPlayerDeath(PlayerHealth&, DeathReason r, PlayerHealth* killer) override {
        deaths.push_back(r);
        EXPECT_EQ(killer, nullptr);
    }
};

// One component stands in for three services, so their calls land in a single log in the order
// they came. The flag clientOnly drives the session answers together: false means no active
// session with this side acting as server, true means an active client that is not the server.
struct FakeServices : engine::Component, bw::IReplayRecorder, bw::ICoreManager, bw::INetworkSession {
    std::vector<std::string> calls;
    bool clientOnly = false;
    void AddPlayerHealthToRecording(PlayerHealth&) override { calls.push_back("replay add"); }
    void RecordPlayerDeath(PlayerHealth& p, DeathReason r) override {
        calls.push_back("replay death " + bw::EnumName(r));
        // The fighter must already carry its death reason when the recorder hears of the death;
        // setting it afterwards would fail here.
        EXPECT_EQ(p.deathReason, r);
    }
    void UpdatePlayerInfo(PlayerHealth& p) override { calls.push_back("replay name " + p.playerName); }
    void RegisterPlayerHealth(PlayerHealth&) override { calls.push_back("core register"); }
    void SetVignetteValue(float, bool) override {}
    void UpdateCursorState() override {}
    bool IsActive() const override { return clientOnly; }
    bool IsClientOnly() const override { return clientOnly; }
    bool IsClientActive() const override { return clientOnly; }
    bool IsServer() const override { return !clientOnly; }
    uint32_t NetworkIdOf(const GameObject&) const override { return 0; }
    void InitPlayerHealthOnControllers(PlayerHealth&) override {}
};

// Counts death notices; the other answers are fixed values that leave the input idle.
struct FakeInput : engine::Component, bw::IPlayerInputManager {
    int deaths = 0;
    bool targetRotationInUse() const override { return false; }
    float lastMouseActionTime() const override { return 0.0f; }
    void HandlePlayerDeath() override { ++deaths; }
    bw::AttackDirection GetAttackDirection() const override { return bw::AttackDirection::Up; }
    void UpdateTargetRotation() override {}
};

struct FakeOrgan : engine::Component, bw::IBleedableOrgan {
    int stopped = 0;
    void StopDestroyEffect() override { ++stopped; }
};

/// Records what a hand's network twin is told, in order, into a shared log.
struct TwinSpy : engine::Component, bw::IHandNetworkTwin {
    // Must be set before the first call, because both overrides write through it unchecked. The
    // vector belongs to the test and has to outlive those calls.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void SetGrabbedItem(GameObject&) override { log->push_back(name + " holds"); }
    void ServerRemoveGrabbedItem() override { log->push_back(name + " empty"); }
};

// Adds the fake services and the game master to the fighter world. Both pointers refer to
// components in the engine's scene, so they are good only until the engine is reset; a test that
// resets it between cases calls SetUp again to get fresh ones.
class PlayerHealthTest : public FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        services = GameObject::Create("Services")->AddComponent<FakeServices>();
        // Installed after the base SetUp and before any fighter is spawned, so that fighters find
        // the fakes from their first frame.
        bw::FighterServices::replayRecorder.Install(services);
        bw::FighterServices::coreManager.Install(services);
        bw::FighterServices::network.Install(services);
        referee = GameObject::Create("GameMaster")->AddComponent<FakeGameMaster>();
    }
    // Compares whole entries, so the argument has to include the suffix, as in "replay death
    // Heart"; a bare "replay death" would count nothing.
    int Count(const std::string& call) const {
        return int(std::count(services->calls.begin(), services->calls.end(), call));
    }
    FakeServices* services = nullptr;
    FakeGameMaster* referee = nullptr;
};

TEST_F(PlayerHealthTest, AFighterWithItsPhysicalBodyRegistersEverywhereOnce) {
    PlayerHealth* f = Spawn();
    // Several steps rather than one, so that registration repeated on later frames would show up
    // in the counts.
    Step(3);
    ASSERT_EQ(referee->registered.size(), 1u);
    EXPECT_EQ(referee->registered[0], f);
    EXPECT_EQ(Count("replay add"), 1);
    EXPECT_EQ(Count("core register"), 1);
    f->SetPlayerName("Lin");
    EXPECT_EQ(f->playerNameTextMesh->text(), "Lin");
    EXPECT_EQ(Count("replay name Lin"), 1);
}

TEST_F(PlayerHealthTest, AnAnimationOnlyFighterIsRegisteredNowhere) {
    // Instantiated by hand instead of through Spawn, so that OnlyAnimation takes effect before the
    // fighter's first step, which is when registration would otherwise happen.
    GameObject* g = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
    auto* f = g->GetComponent<PlayerHealth>();
    f->OnlyAnimation();
    Step(3);
    EXPECT_FALSE(f->physicalPlayer->activeSelf());
    EXPECT_TRUE(referee->registered.empty());
    EXPECT_EQ(Count("replay add"), 0);
    EXPECT_EQ(Count("core register"), 0);
    f->SetAnimatedPlayerVisible(false);
    EXPECT_FALSE(f->playerAnimator->gameObject()->activeSelf());
}

TEST_F(PlayerHealthTest, OnlyPhysicalHidesTheAnimatedBodyBelowTheWorldAndKeepsItDriving) {
    GameObject* g = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
    g->transform()->SetPosition(Vector3(3, 0, -2));
    auto* f = g->GetComponent<PlayerHealth>();
    f->OnlyPhysical();
    const Vector3 p = f->playerAnimator->transform()->position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    // Only the height is replaced: the fighter stands at (3, 0, -2) and its animated body goes to
    // (3, -100, -2), keeping it under the same spot.
    EXPECT_NEAR(p.y, -100, 1e-5f);
    EXPECT_NEAR(p.z, -2, 1e-5f);
    for (auto* r : f->playerAnimator->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_FALSE(r->enabled());
    for (auto* r : f->physicalPlayer->GetComponentsInChildren<engine::MeshRenderer>())
        EXPECT_TRUE(r->enabled());
    f->playerAnimator->SetMoveSet(bw::FighterDemoMoveSet::Build(), false, true);
    Seconds(1.0);
    // The animated body sits at -100, far below the -10 at which a fall kills, so the fall check
    // must not go by its height.
    EXPECT_TRUE(f->alive) << "the hidden body must not count as a fall";
    // Hips still above 0.9 after a second show that the hidden body goes on driving the physical
    // one; a limp fighter ends up below 0.5.
    EXPECT_GT(HipHeight(*f), 0.9f);
}

TEST_F(PlayerHealthTest, DiesOnceWithTheFirstReason) {
    PlayerHealth* f = Spawn();
    auto* input = GameObject::Create("Input")->AddComponent<FakeInput>();
    f->playerInputManager = input;
    auto* organ = GameObject::Create("Vessel")->AddComponent<FakeOrgan>();
    f->bleedableOrgans.emplace_back(organ);
    Step();
    f->Die(DeathReason::Heart);
    // The second call must change nothing: the reason stays Heart, and the game master, the
    // recorder, the input manager and the organ are each told a single time.
    f->Die(DeathReason::Brain);
    EXPECT_FALSE(f->alive);
    EXPECT_EQ(f->deathReason, DeathReason::Heart);
    EXPECT_EQ(referee->deaths, std::vector<DeathReason>{DeathReason::Heart});
    EXPECT_EQ(Count("replay death Heart"), 1);
    EXPECT_EQ(Count("replay death Brain"), 0);
    EXPECT_EQ(input->deaths, 1);
    EXPECT_EQ(organ->stopped, 1);
}

TEST_F(PlayerHealthTest, FallingBelowMinusTenKillsOnceWithFall) {
    PlayerHealth* f = Spawn(Vector3(100, 0, 0));  // beyond the floor
    // Runs on well after the fall has killed the fighter, so that a check reporting again on later
    // frames would add a second entry to the list.
    Seconds(3.0);
    EXPECT_FALSE(f->alive);
    EXPECT_EQ(f->deathReason, DeathReason::Fall);
    EXPECT_EQ(referee->deaths, std::vector<DeathReason>{DeathReason::Fall});
}

TEST_F(PlayerHealthTest, DeathGoesLimpLetsTheBallGoAndCollapses) {
    PlayerHealth* f = Spawn();
    Seconds(1.0);
    // A separate reference to the joint, because Die clears the fighter's own one at once while
    // the joint itself is checked as destroyed after the next step. The sphere is also fetched
    // beforehand, as it is reached through that joint.
    engine::Ref<engine::ConfigurableJoint> ball = f->ballHolderjoint;
    GameObject* sphere = ball->connectedBody()->gameObject();
    f->Die(DeathReason::Spine);
    for (const bw::FighterJoint& joint : f->playerAnimator->FighterJoints) {
        // Some joints have no strength component and so nothing to weaken.
        if (!joint.jointStrength) continue;
        EXPECT_FLOAT_EQ(joint.jointStrength->currentPercent, 1.0f) << bw::EnumName(joint.jointType);
        // A strength of 1 percent must reach the physics drive too, not just the field: a joint
        // with a maximum of 500 would be left with a spring of 5.
        EXPECT_NEAR(joint.jointStrength->joint->angularXDrive().positionSpring,
                    joint.jointStrength->totalMaxPower * 0.01f, 1e-3f);
    }
    EXPECT_TRUE(f->playerAnimator->RunningSingleMoves.empty());
    EXPECT_FALSE(f->ballHolderjoint);
    EXPECT_FALSE(sphere->activeSelf());
    Step();
    EXPECT_FALSE(ball) << "the ball joint is destroyed";
    Seconds(3.0);
    EXPECT_LT(HipHeight(*f), 0.5f) << "the body collapses";
}

TEST_F(PlayerHealthTest, DeadHandsLetGoAfterFourTenthsTheSecondaryHandFirst) {
    struct Case {
        const char* what;
        bool twoHanded;
        std::vector<std::string> order;
        bool leftHoldsFirst = false;
    };
    const Case cases[] = {
        // The secondary hand lets go first, so the primary one never hands the item over.
        {"one item in both hands, the right holding first", true, {"right empty"}},
        {"one item in both hands, the left holding first", true, {"left empty"}, true},
        {"two items: left before right", false, {"left empty", "right empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty world. The reset removes the previous fighter and the fakes
        // with it, so SetUp has to run again before the next Spawn.
        engine::Engine::Reset();
        SetUp();
        PlayerHealth* f = Spawn({}, 0.0f, true, c.twoHanded);
        Seconds(1.5);
        // Arms the right hand first unless the case says otherwise. With one-handed items a second
        // call arms the left hand, giving two separate items; with a two-handed one both hands end
        // up on the same item.
        Arm(*f, c.twoHanded, c.leftHoldsFirst);
        if (!c.twoHanded) Arm(*f, false, true);
        Seconds(0.5);
        ASSERT_TRUE(f->leftHand->grabbed && f->rightHand->grabbed);
        ASSERT_EQ(f->leftHand->currentlyGrabbedItem.get() == f->rightHand->currentlyGrabbedItem.get(),
                  c.twoHanded);
        if (c.twoHanded) {
            ASSERT_EQ(f->leftHand->IsPrimaryHoldingHand(), c.leftHoldsFirst);
        }
        // The spies are attached after both hands have grabbed, so the log holds nothing from the
        // pick-up. An item handed from one hand to the other would add a "holds" entry and break
        // the exact comparison below.
        std::vector<std::string> log;
        for (bool left : {true, false}) {
            auto* spy = GameObject::Create("Twin")->AddComponent<TwinSpy>();
            spy->log = &log;
            spy->name = left ? "left" : "right";
            (left ? f->leftHand : f->rightHand)->handMultiplayer = spy;
        }
        f->Die(DeathReason::Heart);
        // The two waits bracket the delay of 0.4 s: at 0.39 s both hands must still hold, at 0.41
        // s both must have let go.
        Seconds(0.39);
        EXPECT_TRUE(f->leftHand->grabbed && f->rightHand->grabbed);
        Seconds(0.02);
        EXPECT_FALSE(f->leftHand->grabbed);
        EXPECT_FALSE(f->rightHand->grabbed);
        EXPECT_EQ(f->leftHand->handState, HandState::NoHold);
        EXPECT_EQ(log, c.order);
    }
}

TEST_F(PlayerHealthTest, OneVesselBleedsOutInThirtySecondsAndTwoInFifteen) {
    struct Case {
        int vessels;
        double seconds;
    };
    for (const Case& c : {Case{1, 30.0}, Case{2, 15.0}}) {
        SCOPED_TRACE(c.vessels);
        engine::Engine::Reset();
        SetUp();
        GameObject* g = GameObject::Create("Fighter");
        auto* f = g->AddComponent<PlayerHealth>();
        Step();
        // The pool starts at 2.0 and loses a tenth of this rate per step. One vessel takes
        // 0.00666, so 300 steps leave about 0.002 and the 301st, at 30.0 s, goes below zero. Two
        // vessels take 0.01332, so the 151st step, at 15.0 s, does it.
        f->bleedAmount = 0.0666 * c.vessels;
        const double start = engine::Time::time();
        f->StartBleeding();
        // A second loop running beside the first would drain the pool twice as fast and kill a
        // fighter with one vessel after about 15 s instead of 30.
        f->StartBleeding();  // once only
        double lastAlive = start;
        // The limit of 40 s ends the loop if the fighter fails to die, so the test reports a
        // failure instead of hanging.
        while (f->alive && engine::Time::time() - start < 40) {
            lastAlive = engine::Time::time();
            Step();
        }
        EXPECT_FALSE(f->alive);
        EXPECT_EQ(f->deathReason, DeathReason::Bleedout);
        EXPECT_NEAR(engine::Time::time() - start, c.seconds, 0.006);
        // The last moment the fighter was seen alive must lie before the mark, so death may not
        // slip past it by an extra step.
        EXPECT_LT(lastAlive - start, c.seconds);
        EXPECT_LT(f->bloodAmount, 0.0);
    }
}

TEST_F(PlayerHealthTest, BleedStepsAreCountedInTenths) {
    GameObject* g = GameObject::Create("Fighter");
    auto* f = g->AddComponent<PlayerHealth>();
    Step();
    f->bleedAmount = 0.0666;
    f->StartBleeding();  // step 1 now, step n at (n - 1) tenths
    Seconds(29.95);      // steps 2..300
    EXPECT_TRUE(f->alive);
    // The tick is a float, and double(0.1f) is about 1.5e-9 more than 0.1. Over a total of 300 *
    // 0.0666 = 19.98 that adds up to some 3e-8, more than the tolerance of 1e-9, so a plain 0.1
    // would fail here.
    EXPECT_NEAR(f->bloodAmount, 2.0 - 300 * 0.0666 * double(0.1f), 1e-9);
    Seconds(0.1);  // step 301 at 30.0 s
    EXPECT_FALSE(f->alive);
}

TEST_F(PlayerHealthTest, APoolOfExactlyZeroIsStillAlive) {
    GameObject* g = GameObject::Create("Fighter");
    auto* f = g->AddComponent<PlayerHealth>();
    Step();
    // Powers of two are exact in binary, so the first step takes 0.5 * 0.125 = 0.0625 and leaves
    // exactly 0.0. Decimal values such as 0.1 would leave a rounding remainder and miss the
    // boundary.
    f->bleedTick = 0.125f;
    f->bloodAmount = 0.0625;
    f->bleedAmount = 0.5;
    f->StartBleeding();
    EXPECT_EQ(f->bloodAmount, 0.0);
    EXPECT_TRUE(f->alive);
    // Just long enough for the second step at 0.125 s, which takes the pool to -0.0625. Death
    // needs a pool below zero, not an empty one.
    Seconds(0.13);
    EXPECT_FALSE(f->alive);
}

// A fighter removed while it bleeds (a fight left mid-way) bleeds no more: nobody is told of a bleed-out
// death of a fighter that is gone, though its blood would have run out within the next second.
TEST_F(PlayerHealthTest, TheBleedLoopEndsWithTheFighter) {
    PlayerHealth* f = Spawn();
    Step();
    f->bleedAmount = 0.0666;
    f->StartBleeding();
    Seconds(1.0);
    ASSERT_TRUE(f->alive);
    // At 0.00666 a step this lasts four steps and runs out on the fifth, about half a second on,
    // so a loop that outlived the fighter would report a death within the wait below.
    f->bloodAmount = 0.03;
    engine::Destroy(f->gameObject());
    Seconds(2.0);  // no step of a destroyed fighter runs (the sanitizer build checks its memory too)
    EXPECT_TRUE(referee->deaths.empty());
    EXPECT_EQ(Count("replay death Bleedout"), 0);
}

TEST_F(PlayerHealthTest, TheVignetteFollowsTheBloodLossAndFadesAfterDeath) {
    PlayerHealth* f = Spawn();
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    f->SetupPlayerCameraEffects(camera);
    ASSERT_TRUE(f->playerCameraEffects);
    Seconds(0.5);
    EXPECT_EQ(f->playerCameraEffects->vignetteValue, 0.0f) << "no bleeding, no vignette";
    f->bloodAmount = 1.0;
    // A slow rate, about 0.02 lost over the two seconds, so the target hardly moves and the
    // vignette has time to settle on it.
    f->bleedAmount = 0.01;
    f->StartBleeding();
    Seconds(2.0);
    const float target = 1.0f - float(f->bloodAmount / f->maxBloodAmount);
    EXPECT_NEAR(f->playerCameraEffects->vignetteValue, target, 0.01f);
    f->Die(DeathReason::Heart);
    // Death freezes the vignette reached so far as the starting point of the fade. The fade is
    // linear over one second: half is left after 0.5 s, and after 1.1 s it must be exactly zero,
    // not merely close.
    EXPECT_NEAR(f->maxBloodlossVignetteValue, target, 0.01f);
    Seconds(0.5);
    EXPECT_NEAR(f->playerCameraEffects->vignetteValue, f->maxBloodlossVignetteValue * 0.5f, 0.02f);
    Seconds(0.6);
    EXPECT_EQ(f->playerCameraEffects->vignetteValue, 0.0f);
}

TEST_F(PlayerHealthTest, TheVignetteClosesInOnTheBloodLossAtTenTimesTheFrameTime) {
    PlayerHealth* f = Spawn();
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    f->SetupPlayerCameraEffects(camera);
    f->bloodAmount = f->maxBloodAmount * 0.5;  // a vignette of 0.5 to reach; nothing more is lost
    // Bleeding has to be started for the vignette to show, but a zero rate keeps the blood and
    // thus the target fixed, so the frames below depend on frame time alone.
    f->bleedAmount = 0.0;
    f->StartBleeding();
    struct Frame {
        double seconds;
        float vignette;
    };
    // Each frame closes frame time x 10 of the remaining gap, all of it from a tenth of a second on.
    const Frame frames[] = {{0.02, 0.1f}, {0.02, 0.18f}, {0.05, 0.34f}, {0.01, 0.356f}, {0.15, 0.5f}};
    for (const Frame& frame : frames) {
        engine::Engine::RunFrame(frame.seconds);
        EXPECT_NEAR(f->playerCameraEffects->vignetteValue, frame.vignette, 1e-4f) << frame.seconds;
    }
}

TEST_F(PlayerHealthTest, OnANetworkClientOnlyTheServersReportKills) {
    // Set before the spawn, so that the fighter already finds itself on a client when it starts up
    // and switches its local logic off.
    services->clientOnly = true;
    PlayerHealth* f = Spawn(Vector3(100, 0, 0));
    Step();
    EXPECT_TRUE(f->disableLocalLogic);
    f->Die(DeathReason::Heart);
    // Would empty the pool of 2.0 in a single step, which takes 100 * 0.1 = 10. A direct Die, this
    // bleeding and the fall are three separate ways to die, and all have to be ignored here.
    f->bleedAmount = 100;
    f->StartBleeding();
    Seconds(3.0);  // falls below -10 as well
    EXPECT_TRUE(f->alive);
    // The server's report takes its own way in and works although local logic is off.
    f->HandleClientDeath(DeathReason::Lung);
    EXPECT_FALSE(f->alive);
    EXPECT_EQ(f->deathReason, DeathReason::Lung);
    EXPECT_TRUE(referee->deaths.empty()) << "the referee hears of deaths on the server";
}

TEST_F(PlayerHealthTest, ACustomTextureIsAppliedOnceAndShared) {
    PlayerHealth* f = Spawn();
    Step();
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    f->SetPlayerTexture(texture);
    auto* renderer = f->playerTextureObject->GetComponent<engine::Renderer>();
    auto material = renderer->material();
    EXPECT_EQ(material->GetTexture("_MainTexture"), texture);
    ASSERT_FALSE(f->shareMaterialRenderers.empty());
    for (auto& r : f->shareMaterialRenderers) EXPECT_EQ(r->sharedMaterial(), material);
    auto other = std::make_shared<engine::Material>("Standard");
    // Serves as a marker: if the second call with the same texture shared the material again, this
    // one would be replaced.
    f->shareMaterialRenderers[0]->SetSharedMaterial(other);
    f->SetPlayerTexture(texture);  // already applied: not even the sharing runs
    EXPECT_EQ(f->shareMaterialRenderers[0]->sharedMaterial(), other);
    // A fighter run by the computer must not pick up the local player's custom texture, so the one
    // already set stays.
    f->ai = true;
    f->LoadLocalCustomPlayerTexture();
    EXPECT_EQ(f->playerTexture, texture);
}

// The composition root's settings adapter: fighters ask the hub for their files, and a settings load
// re-applies every fighter's texture.
TEST_F(PlayerHealthTest, ASettingsLoadReappliesEveryFightersTexture) {
    EXPECT_EQ(bw::FighterServices::UserSavePath(), bw::SettingsHelper::GetUserSavePath());

    PlayerHealth* a = Spawn();
    PlayerHealth* b = Spawn(Vector3(3, 0, 0));
    Step();
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    a->SetPlayerTexture(texture);
    b->SetPlayerTexture(texture);
    // Written straight into the materials, behind the fighters' backs: their own playerTexture
    // still names the right one. The reload therefore has to write the texture again even though
    // the fighter counts it as applied, where a repeated SetPlayerTexture would do nothing.
    auto stale = std::make_shared<engine::Texture2D>(1, 1);
    for (PlayerHealth* f : {a, b})
        f->playerTextureObject->GetComponent<engine::Renderer>()->material()->SetTexture("_MainTexture",
                                                                                         stale);
    bw::SettingsHelper::LoadPlayerSettings();
    for (PlayerHealth* f : {a, b})
        EXPECT_EQ(
            f->playerTextureObject->GetComponent<engine::Renderer>()->material()->GetTexture("_MainTexture"),
            texture);
}

// Keeps the last pair of targets, so that a test can tell the point looked at from the point
// followed.
struct FakeFollow : engine::Component, bw::ICameraFollow {
    GameObject* look = nullptr;
    GameObject* position = nullptr;
    void SetTarget(GameObject* l, GameObject* p) override {
        look = l;
        position = p;
    }
};

TEST_F(PlayerHealthTest, AFollowCameraAimsAtTheFighterAndOrientsTheBallMovers) {
    PlayerHealth* f = Spawn();
    Step();
    // Looks for a follow component on the camera before adding one, so asking twice for the same
    // camera gives the same component. The last check of the test relies on this.
    struct Source : bw::ICameraFollowSource {
        engine::Ref<bw::ICameraFollow> CameraFollowFor(GameObject& cameraObject) override {
            auto* existing = cameraObject.GetComponent<FakeFollow>();
            return existing ? existing : cameraObject.AddComponent<FakeFollow>();
        }
    };
    bw::FighterServices::cameraFollow.Install(std::make_shared<Source>());
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    bw::ICameraFollow* follow = f->SetupSmoothCameraFollow(camera);
    ASSERT_TRUE(follow);
    // The interface has no way to read the targets back, so the test goes through the concrete
    // fake.
    auto* fake = dynamic_cast<FakeFollow*>(follow);
    EXPECT_EQ(fake->look, f->cameraPoint.get());
    EXPECT_EQ(fake->position, f->cameraPositionPoint.get());
    EXPECT_EQ(f->cameraSmoothFollow.get(), follow);
    EXPECT_EQ(f->playerCamera.get(), camera);
    EXPECT_TRUE(camera->gameObject()->GetComponent<bw::PlayerCameraEffects>());
    for (auto* mover : f->gameObject()->GetComponentsInChildren<bw::BallMovement>())
        EXPECT_EQ(mover->userCamera.get(), camera);
    EXPECT_EQ(f->SetupSmoothCameraFollow(camera), follow) << "the existing follow component is reused";
}

TEST_F(PlayerHealthTest, TheEditorGetsPickingCollidersOnTheAnimatedMeshesOnly) {
    PlayerHealth* f = Spawn();
    // Counted before the setup, so the final check can show that the physical body gained no
    // colliders, which would disturb its physics.
    const size_t physicalBefore = f->physicalPlayer->GetComponentsInChildren<engine::Collider>(true).size();
    f->SetupPlayerForMoveEditor();
    const auto meshes = f->playerAnimator->gameObject()->GetComponentsInChildren<engine::MeshFilter>(true);
    ASSERT_FALSE(meshes.empty());
    // The layer rules must be in place before the collision masks are read below.
    bw::NavigationLayers::Setup();
    for (auto* m : meshes) {
        engine::Transform* pick = m->transform()->Find("pickCollider");
        ASSERT_TRUE(pick && pick->gameObject()->GetComponent<engine::MeshCollider>()) << m->name();
        // A mask of 0 means the collider's layer collides with no layer, so it can be there for
        // picking without pushing bodies around.
        EXPECT_EQ(engine::Physics::GetLayerCollisionMask(pick->gameObject()->layer()), 0)
            << "collides with nothing";
    }
    EXPECT_EQ(f->physicalPlayer->GetComponentsInChildren<engine::Collider>(true).size(), physicalBefore);
}

}  // namespace
