// Local input connected to the real fighter: what it finds on the body, what it tells the follow camera and
// the HUD, and the death lock-out through the fighter root.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/templates.h"
#include "engine/input/input_system.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "src/fighter/configurable_joint_script.h"
#include "src/fighter/hidden_until_stance.h"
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

// The joints are made in the rest pose (arms out, sword sideways); the first frame the fighter is drawn its
// limbs already stand where its stance's animated bones are.
TEST_F(LocalFighter, TheFirstFrameAFighterIsDrawnItStandsInItsStance) {
    for (const char* name : {"moveset_basic_longsword", "moveset_basic_zweihander", "moveset_basic_spear"}) {
        SCOPED_TRACE(name);
        auto set = BuiltIn(name);
        ASSERT_TRUE(set);
        bw::PlayerHealth* fighter = Spawn(*set, {0, 0, 0});
        const auto drawn = [&] {
            for (engine::Renderer* r : fighter->GetComponentsInChildren<engine::Renderer>())
                if (r->enabled()) return true;
            return false;
        };
        // The largest angle between a physical limb and its animated bone.
        const auto worst = [&] {
            float most = 0.0f;
            for (auto* f : fighter->GetComponentsInChildren<bw::ConfigurableJointScript>(true)) {
                if (!f->hj || !f->target || !f->hj->connectedBody()) continue;
                const engine::Transform* body = f->hj->connectedBody()->transform();
                if (body->gameObject()->name() == "HipSphere") continue;
                most = std::max(most,
                                engine::Quaternion::Angle(body->localRotation(), f->target->localRotation()));
            }
            return most;
        };
        // A frame is drawn after its updates: what is switched on then is on the screen.
        int frame = 0;
        float armsAtStart = 0.0f;
        for (; frame < 200; ++frame) {
            RunFrames(1);
            if (frame == 0) armsAtStart = worst();
            if (drawn()) break;
        }
        ASSERT_TRUE(drawn()) << "the fighter is shown within 200 frames";
        EXPECT_GT(armsAtStart, 30.0f) << "the body starts in its rest pose, far from the stance";
        EXPECT_LE(worst(), bw::HiddenUntilStance::kToleranceDegrees) << "drawn first at frame " << frame;
        EXPECT_LT(frame, 60) << "the stance holds within a second";
        engine::Destroy(fighter->gameObject());
        RunFrames(1);
    }
}

}  // namespace
}  // namespace bwtest
