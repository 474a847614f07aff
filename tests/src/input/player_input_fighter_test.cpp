// Local input connected to the real fighter: what it finds on the body, what it tells the follow camera and
// the HUD, and the death lock-out through the fighter root.
#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/input/input_system.h"
#include "src/fighter/rotate_player.h"
#include "src/input/player_input_manager.h"
#include "tests/src/input/ai_fixture.h"
#include "tests/src/input/fake_input_services.h"

namespace bwtest {
namespace {

class LocalFighter : public AiFightTest {
protected:
    void SetUp() override {
        AiFightTest::SetUp();
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
    }
    void TearDown() override {
        engine::InputSystem::Reset();
        AiFightTest::TearDown();
    }
};

TEST_F(LocalFighter, ConnectsToBodyCameraAndHudAndLocksOutForGoodAtDeath) {
    engine::Templates::Register(bw::PlayerInputManager::kHudCanvasTemplate, [] {
        auto* hud = engine::GameObject::Create("Hud");
        hud->AddComponent<FakeHud>();
        return hud;
    });
    auto set = BuiltIn("moveset_basic_longsword");
    ASSERT_TRUE(set);
    bw::PlayerHealth* fighter = Spawn(*set, {0, 0, 0});
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<FakeCamera>();
    fighter->cameraSmoothFollow = camera;
    auto* input = engine::GameObject::Create("Input")->AddComponent<bw::PlayerInputManager>();
    input->ConnectToPlayerCharacter(*fighter->gameObject());

    EXPECT_EQ(input->playerAnimator.get(), fighter->playerAnimator.get());
    ASSERT_TRUE(input->rotatePlayer);
    EXPECT_FALSE(input->ballMovements.empty());
    EXPECT_EQ(fighter->playerInputManager.get(), static_cast<bw::IPlayerInputManager*>(input));
    EXPECT_EQ(camera->Take(), "start offset");
    EXPECT_EQ(camera->manager, input);
    EXPECT_TRUE(input->targetRotationInUse());
    auto* hud = engine::FindObjectOfType<FakeHud>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->manager, input);
    EXPECT_TRUE(hud->cameraSet);

    // The block stance key changes the real animator's stance while held.
    RunFrames(5);
    const auto standing = fighter->playerAnimator->currentStance;
    engine::InputSystem::QueueKey("semicolon", true);
    RunFrames(2);
    EXPECT_NE(fighter->playerAnimator->currentStance, standing);
    engine::InputSystem::QueueKey("semicolon", false);
    RunFrames(2);
    EXPECT_EQ(fighter->playerAnimator->currentStance, standing);

    fighter->Die(bw::DeathReason::Heart);
    EXPECT_TRUE(hud->forcedOff);
    EXPECT_TRUE(input->forceDisableControls);
    input->EnableInputManager();
    EXPECT_FALSE(input->userControls->PlayerActionMap().enabled());
    // A reload after death keeps the copy off.
    input->LoadUserControl();
    EXPECT_FALSE(input->userControls->PlayerActionMap().enabled());
}

}  // namespace
}  // namespace bwtest
