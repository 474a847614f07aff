// The scene helper and debug components: back navigation, the soak-test restarter, the physics-step overlay
// and the follow marker.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "src/flow/auto_restart.h"
#include "src/flow/back_to_main_menu_manager.h"
#include "src/flow/back_to_scene_manager.h"
#include "src/flow/fixed_time_analyzer.h"
#include "src/flow/flow_services.h"
#include "src/flow/follow_transforms.h"
#include "src/flow/return_home.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/ui/basic_dialogs.h"
#include "tests/src/flow/glue_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;

// Two small scenes that differ in content: MainMenu holds a plain object and Options holds the
// back component. A test can therefore check the active scene's name and also whether the
// component went away with its scene.
class SceneHelpers : public GlueTest {
protected:
    void SetUp() override {
        GlueTest::SetUp();
        engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene) { GameObject::Create("Menu"); });
        engine::SceneManager::RegisterScene("Options", [](engine::Scene) {
            GameObject::Create("Back")->AddComponent<bw::BackToMainMenuManager>();
        });
    }
    /// Frames until the active scene is name (at most 30).
    void RunUntilActive(const std::string& name) {
        // The limit of 30 frames makes a load that never completes fail at the caller's next check
        // of the active scene instead of hanging the test.
        for (int i = 0; i < 30 && ActiveScene() != name; ++i) RunFrames(1);
        // This frame runs even if the scene was already active on entry, so the scene's objects
        // get a frame before the test looks at them or presses a key.
        RunFrames(1);
    }
    // The key goes down and comes up in separate frames, so every call ends with the key released
    // and the next call counts as a fresh press. The two frames also give a load started by the
    // press time to finish, which is why callers check the scene straight afterwards.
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
    // Only the generic action map, which the back press belongs to, may be on; an enabled player
    // map would let fight input through in a menu.
    EXPECT_FALSE(back->userControls->PlayerActionMap().enabled());
    EXPECT_EQ(ActiveScene(), "Options");

    PressBack();
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_FALSE(engine::FindObjectOfType<bw::BackToMainMenuManager>());
}

TEST_F(SceneHelpers, FixedTimeAnalyzerShowsTheSmallestOfTheLastTenSteps) {
    auto* analyzer = GameObject::Create("Analyzer")->AddComponent<bw::FixedTimeAnalyzer>();
    engine::Time::SetFixedDeltaTime(0.0025f);
    // Frame time equals the fixed step, so each frame brings about one step, and twelve frames are
    // more than the analyzer holds. The size check below then shows that old steps are dropped.
    RunFrames(12, 0.0025);
    EXPECT_EQ(analyzer->fixedDeltaTimes.size(), bw::FixedTimeAnalyzer::kHeld);
    EXPECT_EQ(analyzer->LabelText(), "0.0025");
    EXPECT_EQ(analyzer->style.alignment, engine::TextAnchor::UpperRight);
    EXPECT_EQ(analyzer->style.fontSize, 24);

    // A fight leaving slow motion: the small step stays on the label until ten new steps replaced it.
    engine::Time::SetFixedDeltaTime(0.005f);
    const long long before = engine::Time::fixedStepCount();
    // Progress is measured with the engine's step counter, not in frames, because a frame need not
    // run exactly one fixed step. With nine new steps of 0.005 the list still holds one 0.0025,
    // which stays the minimum; the tenth pushes it out and the label changes.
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

// One marker set-up and the height it must end at: the lowest entry of heights plus offsetY, or
// offsetY alone when there are no heights. For the first case that is 0.4 + 0.05 = 0.45.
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
        // The coordinates that must not be used differ from the expected ones on purpose. If the
        // marker took its z from this target it would read 9 instead of -3.
        x->SetPosition({2.f, 7.f, 9.f});
        auto* z = GameObject::Create("Z")->transform();
        z->SetPosition({-4.f, 8.f, -3.f});
        auto* marker = GameObject::Create("Marker");
        auto* follow = marker->AddComponent<bw::FollowTransforms>();
        follow->xTargetTransform = engine::Ref<engine::Transform>(x);
        follow->zTargetTransform = engine::Ref<engine::Transform>(z);
        // Only the y offset may take effect. The 100s on x and z would move the marker far from
        // the expected 2 and -3 if they were added.
        follow->offsets = {100.f, c.offsetY, 100.f};
        for (float h : c.heights) {
            auto* y = GameObject::Create("Y")->transform();
            // The 50s serve the same end: a height target may contribute its y and nothing else.
            y->SetPosition({50.f, h, 50.f});
            follow->yTargetTransforms.emplace_back(y);
        }
        RunFrames(1);
        const auto p = marker->transform()->position();
        EXPECT_FLOAT_EQ(p.x, 2.f) << c.what;
        // A tolerance is needed because the float sum of a height and an offset need not round to
        // the same value as the literal in the table.
        EXPECT_NEAR(p.y, c.expectedY, 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(p.z, -3.f) << c.what;
        // Only the marker is removed between cases. The old targets stay in the scene, but the
        // next marker is given references to its own new ones.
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
    // The checkbox was on before the component first ran, so that first frame must have switched
    // both the checkbox and the marker off.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(marker->activeSelf());
    toggle->SetIsOn(true);
    // No frame runs between the toggle and this check, so the component has to react to the change
    // itself. It also cannot rely on a per-frame update to show the marker, because the marker is
    // inactive at that moment.
    EXPECT_TRUE(marker->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(marker->activeSelf());
}

// --- after the loader: the back components keep its names right ---

class FakeFightMenu : public bw::IInFightMenu {
public:
    bool GameMenuCurrentlyHidden() const override { return true; }
    void RestartGame() override { ++restarts; }
    int restarts = 0;
};

// It is a component, so it can sit on a seat object in the scene, and it also implements the
// ready-button interface, so code that knows only the interface can reach the button.
class FakeLobbyCanvas : public engine::Component, public bw::ILobbyReadyButton {
public:
    engine::Button* ReadyButton() override { return button.get(); }
    engine::Ref<engine::Button> button;
};

TEST_F(SceneHelpers, BackToSceneClosesAnOpenDialogFirstAndThenLoadsItsScene) {
    engine::SceneManager::RegisterScene("Tutorial", [](engine::Scene) {
        auto* go = GameObject::Create("Back");
        // The object is inactive while the component is added, so sceneName is set before the
        // component is switched on.
        go->SetActive(false);
        go->AddComponent<bw::BackToSceneManager>()->sceneName = "Options";
        go->SetActive(true);
        auto* dialog = GameObject::Create("Dialog");
        // The right side of an assignment is evaluated first since C++17, so the canvas is added
        // before the dialog component that refers to it.
        dialog->AddComponent<bw::BasicConfirmDialog>()->canvas =
            engine::Ref<engine::Canvas>(dialog->AddComponent<engine::Canvas>());
    });
    // This goes through the loader and not the fixture's Load, so that the loader knows Tutorial
    // as the current scene and can report it as the previous one later.
    ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene("Tutorial"));
    RunUntilActive("Tutorial");
    ASSERT_EQ(ActiveScene(), "Tutorial");
    ASSERT_TRUE(engine::FindObjectOfType<bw::BasicConfirmDialog>());

    PressBack();
    EXPECT_EQ(ActiveScene(), "Tutorial") << "the first press only closes the dialog";
    EXPECT_FALSE(engine::FindObjectOfType<bw::BasicConfirmDialog>());
    PressBack();
    EXPECT_EQ(ActiveScene(), "Options");
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "Options");
    EXPECT_EQ(bw::SceneManagerWithParameters::PreviousScene(), "Tutorial");

    // From the options scene the plain back component returns to the menu, and the names follow.
    PressBack();
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "MainMenu");
    EXPECT_EQ(bw::SceneManagerWithParameters::PreviousScene(), "Options");
}

TEST_F(SceneHelpers, ReturnHomeLoadsTheFirstSceneOfTheBuildAndTheLoaderFollows) {
    engine::SceneManager::RegisterScene(
        "Shop", [](engine::Scene) { GameObject::Create("Home")->AddComponent<bw::ReturnHome>(); });
    ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene("Shop"));
    RunUntilActive("Shop");
    ASSERT_EQ(ActiveScene(), "Shop");
    engine::FindObjectOfType<bw::ReturnHome>()->LoadScence();
    RunFrames(1);
    // This line and the next together require MainMenu to be the first entry of the build list.
    EXPECT_EQ(ActiveScene(), engine::SceneManager::GetSceneNameByBuildIndex(0));
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "MainMenu");
    EXPECT_EQ(bw::SceneManagerWithParameters::PreviousScene(), "Shop");
}

TEST_F(SceneHelpers, AutoRestartRestartsFightsOrReadiesTheFirstLobbySeatEveryWaitTime) {
    // The test keeps its own shared pointer, so the restart count can still be read after the
    // service slot is reset at the end.
    auto menu = std::make_shared<FakeFightMenu>();
    bw::FlowServices::gameMenu.Install(std::static_pointer_cast<bw::IInFightMenu>(menu));
    engine::SceneManager::RegisterScene("map_Test", [](engine::Scene) {});
    // The lobby's builder and its button listeners refer to these locals, so the lobby may be
    // loaded only while this test is running.
    int readyClicks = 0, otherClicks = 0;
    engine::SceneManager::RegisterScene("LobbyMultiplayer", [&](engine::Scene) {
        // The order matters: the first seat created counts into readyClicks and the second into
        // otherClicks.
        for (int* counter : {&readyClicks, &otherClicks}) {
            auto* seat = GameObject::Create("Seat");
            auto* button = seat->AddComponent<engine::Button>();
            button->onClick.AddListener([counter] { ++*counter; });
            seat->AddComponent<FakeLobbyCanvas>()->button = engine::Ref<engine::Button>(button);
        }
    });
    Load("map_Test");
    auto* restart = GameObject::Create("Soak")->AddComponent<bw::AutoRestart>();
    restart->waitTime = 1.f;
    RunFrames(1);
    // Being in the persistent scene lets the component survive the two scene loads that follow.
    EXPECT_EQ(restart->gameObject()->scene().name(), engine::SceneManager::persistentScene().name());
    restart->WaitAndRestart();
    // The second call must not start another task; two tasks side by side would make the counts
    // below 2 and 4.
    restart->WaitAndRestart();
    // 55 frames of 0.02 s make 1.1 s, just past one wait of 1 s. The 50 frames after that bring
    // the total to 2.1 s, just past the second.
    RunFrames(55, 0.02);
    EXPECT_EQ(menu->restarts, 1);
    RunFrames(50, 0.02);
    EXPECT_EQ(menu->restarts, 2) << "it waits again after each restart, and only one task runs";

    Load("LobbyMultiplayer");
    RunFrames(55, 0.02);
    EXPECT_EQ(menu->restarts, 2) << "not a fight map";
    EXPECT_EQ(readyClicks, 1);
    EXPECT_EQ(otherClicks, 0);

    restart->restart = false;
    // Two seconds would be enough for two more clicks if the flag were ignored.
    RunFrames(100, 0.02);
    EXPECT_EQ(readyClicks, 1);
    // Without an in-fight menu a fight map is left alone.
    restart->restart = true;
    bw::FlowServices::gameMenu.Reset();
    Load("map_Test");
    RunFrames(100, 0.02);
    EXPECT_EQ(menu->restarts, 2);
}

}  // namespace
}  // namespace bwtest
