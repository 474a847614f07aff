// The scene helper and debug components: back navigation, the physics-step overlay and the follow marker.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/flow/back_to_main_menu_manager.h"
#include "src/flow/fixed_time_analyzer.h"
#include "src/flow/follow_transforms.h"
#include "tests/src/flow/flow_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;

class SceneHelpers : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene) { GameObject::Create("Menu"); });
        engine::SceneManager::RegisterScene("Options", [](engine::Scene) {
            GameObject::Create("Back")->AddComponent<bw::BackToMainMenuManager>();
        });
    }
    void PressBack() {
        engine::InputSystem::QueueKey("escape", true);
        RunFrames(1);
        engine::InputSystem::QueueKey("escape", false);
        RunFrames(1);
    }
};

TEST_F(SceneHelpers, BackToMainMenuLoadsTheMenuOnABackPressAndDisposesItsControls) {
    Load("Options");
    RunFrames(2);
    auto* back = engine::FindObjectOfType<bw::BackToMainMenuManager>();
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->userControls);
    EXPECT_TRUE(back->userControls->Generic().enabled());
    EXPECT_FALSE(back->userControls->PlayerActionMap().enabled());
    EXPECT_EQ(ActiveScene(), "Options");

    PressBack();
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_FALSE(engine::FindObjectOfType<bw::BackToMainMenuManager>());
}

TEST_F(SceneHelpers, FixedTimeAnalyzerShowsTheSmallestOfTheLastTenSteps) {
    auto* analyzer = GameObject::Create("Analyzer")->AddComponent<bw::FixedTimeAnalyzer>();
    engine::Time::SetFixedDeltaTime(0.0025f);
    RunFrames(12, 0.0025);
    EXPECT_EQ(analyzer->fixedDeltaTimes.size(), bw::FixedTimeAnalyzer::kHeld);
    EXPECT_EQ(analyzer->LabelText(), "0.0025");
    EXPECT_EQ(analyzer->style.alignment, engine::TextAnchor::UpperRight);
    EXPECT_EQ(analyzer->style.fontSize, 24);

    // A fight leaving slow motion: the small step stays on the label until ten new steps replaced it.
    engine::Time::SetFixedDeltaTime(0.005f);
    const long long before = engine::Time::fixedStepCount();
    while (engine::Time::fixedStepCount() - before < long(bw::FixedTimeAnalyzer::kHeld)) {
        EXPECT_EQ(analyzer->LabelText(), "0.0025") << engine::Time::fixedStepCount() - before << " new steps";
        RunFrames(1, 0.005);
    }
    EXPECT_EQ(analyzer->LabelText(), "0.005");
    EXPECT_EQ(analyzer->fixedDeltaTimes.size(), bw::FixedTimeAnalyzer::kHeld);

    // It outlives the scene it was placed in.
    engine::SceneManager::RegisterScene("Next", [](engine::Scene) {});
    Load("Next");
    EXPECT_TRUE(engine::FindObjectOfType<bw::FixedTimeAnalyzer>());
}

struct FollowCase {
    const char* what;
    std::vector<float> heights;
    float offsetY;
    float expectedY;
};

TEST_F(SceneHelpers, FollowTransformsTakesXAndZFromTheirTargetsAndTheLowestHeight) {
    const FollowCase cases[] = {
        {"three heights", {1.2f, 0.4f, 0.9f}, 0.05f, 0.45f},
        {"one height below the floor", {-0.3f}, 0.1f, -0.2f},
        {"no height targets", {}, 0.05f, 0.05f},
    };
    for (const auto& c : cases) {
        auto* x = GameObject::Create("X")->transform();
        x->SetPosition({2.f, 7.f, 9.f});
        auto* z = GameObject::Create("Z")->transform();
        z->SetPosition({-4.f, 8.f, -3.f});
        auto* marker = GameObject::Create("Marker");
        auto* follow = marker->AddComponent<bw::FollowTransforms>();
        follow->xTargetTransform = engine::Ref<engine::Transform>(x);
        follow->zTargetTransform = engine::Ref<engine::Transform>(z);
        follow->offsets = {100.f, c.offsetY, 100.f};
        for (float h : c.heights) {
            auto* y = GameObject::Create("Y")->transform();
            y->SetPosition({50.f, h, 50.f});
            follow->yTargetTransforms.emplace_back(y);
        }
        RunFrames(1);
        const auto p = marker->transform()->position();
        EXPECT_FLOAT_EQ(p.x, 2.f) << c.what;
        EXPECT_NEAR(p.y, c.expectedY, 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(p.z, -3.f) << c.what;
        engine::DestroyImmediate(marker);
    }
}

TEST_F(SceneHelpers, FollowTransformsCheckboxShowsTheMarkerExactlyWhileOn) {
    auto* toggle = GameObject::Create("Checkbox")->AddComponent<engine::Toggle>();
    toggle->SetIsOn(true);
    auto* marker = GameObject::Create("Marker");
    auto* follow = marker->AddComponent<bw::FollowTransforms>();
    follow->enabledCheckbox = engine::Ref<engine::Toggle>(toggle);
    RunFrames(1);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(marker->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(marker->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
}  // namespace bwtest
