// The scene loader: names and parameters, the set-ups hooked to the end of a load, the loading screen, and
// what a refused, unknown or stuck load leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/src/flow/flow_fixture.h"

namespace bwtest {
namespace {

using bw::GeneralManager;
using bw::SceneParameters;
using Loader = bw::SceneManagerWithParameters;

/// The seat list a lobby hands the fight, as the players manager template reads it.
struct Seats {
    // Parameters are given back only under the exact type they were stored with, so whoever fills
    // in the seats and whoever reads them must both use this struct.
    std::vector<std::string> names;
};

/// Remembers the seats it found when its template was instantiated.
class SeatReader : public engine::Component {
public:
    // Static because the readers come and go with their scenes. Each instantiation adds one entry,
    // so the length also tells how often the template was used.
    static inline std::vector<std::vector<std::string>> seen;
    void Awake() override {
        // Reading in Awake means the parameters must already be in place when the template is
        // instantiated. If the seats are absent an empty list is recorded, so the run still
        // counts.
        const Seats* seats = Loader::GetParameter<Seats>("lobbyPlayers");
        seen.push_back(seats ? seats->names : std::vector<std::string>{});
    }
};

class SceneLoader : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The list is static and would otherwise carry entries over from an earlier test.
        SeatReader::seen.clear();
        // In place of the fight set-up the composition root registers: the loader's part ends at the seats.
        engine::Templates::Register("Managers/PlayersManager", [] {
            auto* go = engine::GameObject::Create("PlayersManager");
            go->AddComponent<SeatReader>();
            return go;
        });
        manager = bw::PlaceGeneralManager();
    }
    // The second key is what asks for the local fight set-up. Seats passed without it load the map
    // but create no referee, as the end of the reload test shows.
    static SceneParameters FightParameters(std::vector<std::string> seats) {
        return {{"lobbyPlayers", Seats{std::move(seats)}}, {"DoLocalMapInit", true}};
    }
    GeneralManager* manager = nullptr;
};

TEST_F(SceneLoader, ParametersAreTheLastRequestsAndAbsentKeysGiveNothing) {
    // The type is local to this test, so the loader cannot know it and must store parameters
    // without knowledge of their types.
    struct MoveSetStandIn {
        std::string name;
    };
    ASSERT_TRUE(Loader::LoadScene("MoveEditor", SceneParameters{{"MoveSet", MoveSetStandIn{"M"}}}));
    FinishLoad();
    EXPECT_EQ(Active(), "MoveEditor");
    EXPECT_EQ(Loader::GetParameter("SelectedMove"), nullptr);
    ASSERT_NE(Loader::GetParameter<MoveSetStandIn>("MoveSet"), nullptr);
    EXPECT_EQ(Loader::GetParameter<MoveSetStandIn>("MoveSet")->name, "M");
    EXPECT_EQ(Loader::GetParameter<int>("MoveSet"), nullptr) << "a value of another type";

    ASSERT_TRUE(Loader::LoadScene("MainMenu"));
    FinishLoad();
    // A request without parameters drops those of the request before it, and the getter then
    // returns null instead of an empty set.
    EXPECT_EQ(Loader::GetParameters(), nullptr);
    EXPECT_EQ(Loader::GetParameter("MoveSet"), nullptr);
}

TEST_F(SceneLoader, PreviousSceneReadsMainMenuFirstThenTheSceneBeforeTheLastRequest) {
    // No request has been made yet, so this is the starting value, and loading the previous scene
    // works even then.
    EXPECT_EQ(Loader::PreviousScene(), "MainMenu");
    ASSERT_TRUE(Loader::LoadPreviousScene());
    FinishLoad();
    EXPECT_EQ(Active(), "MainMenu");

    ASSERT_TRUE(Loader::LoadScene("Tutorial", SceneParameters{{"x", 1}}));
    FinishLoad();
    EXPECT_EQ(Loader::PreviousScene(), "MainMenu");
    ASSERT_TRUE(Loader::LoadPreviousScene());
    FinishLoad();
    EXPECT_EQ(Active(), "MainMenu");
    // Going back is a request without parameters of its own: the Tutorial's are gone and MainMenu
    // gets none. The names swap, so Tutorial is now the previous scene.
    EXPECT_EQ(Loader::GetParameters(), nullptr);
    EXPECT_EQ(Loader::PreviousScene(), "Tutorial");
}

// An additive load in between (a preview) changes nothing of it.
TEST_F(SceneLoader, LocalFightSetUpRunsOnceAfterTheLoadAndAgainOnReloadWithTheSameSeats) {
    engine::SceneManager::RegisterScene("map_WithManagers",
                                        [](engine::Scene) { engine::GameObject::Create("Managers"); });
    ASSERT_TRUE(Loader::LoadScene("map_WithManagers", FightParameters({"P1", "AI"})));
    EXPECT_TRUE(factory->calls.empty()) << "nothing before the scene has loaded";
    FinishLoad();
    ASSERT_EQ(factory->calls.size(), 1u);
    EXPECT_EQ(factory->calls[0].scene, "map_WithManagers");
    EXPECT_FALSE(factory->calls[0].testScene);
    engine::GameObject* gameMaster = engine::GameObject::Find("GameMaster");
    ASSERT_NE(gameMaster, nullptr);
    ASSERT_NE(gameMaster->ParentObject(), nullptr);
    EXPECT_EQ(gameMaster->ParentObject()->name(), "Managers");
    // The suffix is what the engine appends to the name of an instantiated template. The players
    // manager must hang under the same parent as the referee.
    EXPECT_NE(gameMaster->ParentObject()->transform()->Find("PlayersManager(Clone)"), nullptr);
    EXPECT_NE(engine::GameObject::Find("GameMenu(Clone)"), nullptr);
    // The hook is taken off once it has run. Left in place, it would run the set-up a second time
    // at the end of the next load.
    EXPECT_FALSE(Loader::setUpHooked());

    // An additive engine load (the single-player preview scene) moves no names and keeps the seats.
    engine::SceneManager::LoadScene("Preview", engine::LoadSceneMode::Additive);
    RunFrames(2);
    EXPECT_EQ(Loader::currentScene, "map_WithManagers");
    EXPECT_EQ(Loader::PreviousScene(), "MainMenu");
    ASSERT_NE(Loader::GetParameter<Seats>("lobbyPlayers"), nullptr);
    EXPECT_EQ(Loader::GetParameter<Seats>("lobbyPlayers")->names, (std::vector<std::string>{"P1", "AI"}));

    // The reload passes no parameters, so the loader has to reuse the ones it kept, including the
    // key that asks for the set-up.
    ASSERT_TRUE(Loader::ReloadScene());
    FinishLoad();
    ASSERT_EQ(factory->calls.size(), 2u);
    EXPECT_EQ(SeatReader::seen, (std::vector<std::vector<std::string>>{{"P1", "AI"}, {"P1", "AI"}}));
    EXPECT_EQ(Loader::PreviousScene(), "MainMenu") << "a reload keeps the previous scene";

    // A scene without "Managers" keeps the referee at its root; without the set-up key nothing is created.
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades", FightParameters({"P1"})));
    FinishLoad();
    ASSERT_NE(engine::GameObject::Find("GameMaster"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("GameMaster")->ParentObject(), nullptr);
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades", SceneParameters{{"lobbyPlayers", Seats{}}}));
    FinishLoad();
    // Two calls came from the first map and its reload and one from the arena with the set-up key;
    // the last load adds none.
    EXPECT_EQ(factory->calls.size(), 3u);
    EXPECT_EQ(engine::GameObject::Find("GameMaster"), nullptr);
}

TEST_F(SceneLoader, OnlyATestMapGetsATestReferee) {
    // In these cases the name decides: "Test" makes a test scene whether it comes right after the
    // map prefix or in the middle of the name.
    const struct {
        const char* map;
        bool testScene;
    } cases[] = {{"map_ArenaOfBlades", false}, {"map_TestArena", true}, {"MoveEditorTestMoveSet", true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Loader::LoadScene(c.map, FightParameters({"P1"})));
        FinishLoad();
        ASSERT_FALSE(factory->calls.empty());
        EXPECT_EQ(factory->calls.back().scene, c.map);
        EXPECT_EQ(factory->calls.back().testScene, c.testScene) << c.map;
    }
}

TEST_F(SceneLoader, WithoutARefereeFactoryTheFightStillLoadsAndSaysSo) {
    bw::FlowServices::gameMasterFactory.Reset();
    std::vector<std::string> errors;
    // The error is expected here, so it is kept out of the test output while the listener below
    // still receives it.
    engine::Log::SetStderrEnabled(false);
    const int id = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType t) {
            // Other log types are ignored, so a warning or an info line cannot upset the count of
            // exactly one error.
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades", FightParameters({"P1"})));
    FinishLoad();
    engine::Log::messageReceived().Unsubscribe(id);
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(Active(), "map_ArenaOfBlades");
    // The referee's object is still created; what is missing is the part the factory would have
    // supplied.
    EXPECT_NE(engine::GameObject::Find("GameMaster"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("referee"), std::string::npos) << errors[0];
}

TEST_F(SceneLoader, ARequestWhileLoadingOrForAnUnknownSceneChangesNothing) {
    ASSERT_TRUE(Loader::LoadScene("Tutorial"));
    FinishLoad();
    engine::Log::SetStderrEnabled(false);
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades", FightParameters({"P1"})));
    // The address is remembered, not a copy, so the check below fails even if a refused request
    // replaced the parameters with equal ones.
    const auto* before = Loader::GetParameters();
    EXPECT_FALSE(Loader::LoadScene("MoveEditor", SceneParameters{{"MoveSet", 1}}));
    EXPECT_FALSE(Loader::LoadPreviousScene());
    EXPECT_FALSE(Loader::ReloadScene());
    // The name already changes when a load is accepted, not when it finishes, so during the load
    // it is the target scene.
    EXPECT_EQ(Loader::currentScene, "map_ArenaOfBlades");
    EXPECT_EQ(Loader::PreviousScene(), "Tutorial");
    EXPECT_EQ(Loader::GetParameters(), before);
    EXPECT_NE(Loader::GetParameter("DoLocalMapInit"), nullptr);
    FinishLoad();
    EXPECT_EQ(Active(), "map_ArenaOfBlades");
    // One set-up for four requests: the three refused ones must not have hooked another.
    EXPECT_EQ(factory->calls.size(), 1u);

    // Nothing is loading now, so this refusal is due to the name alone. It must come before any
    // state changes, or the loader would be left marked as loading with the wrong names and
    // parameters.
    EXPECT_FALSE(Loader::LoadScene("NoSuchScene", SceneParameters{{"x", 1}}));
    engine::Log::SetStderrEnabled(true);
    EXPECT_FALSE(Loader::loadingGameScene);
    EXPECT_EQ(Loader::currentScene, "map_ArenaOfBlades");
    EXPECT_EQ(Loader::PreviousScene(), "Tutorial");
    EXPECT_NE(Loader::GetParameter("DoLocalMapInit"), nullptr);
}

TEST_F(SceneLoader, ALoadThatNeverCompletesIsGivenUpAfterThirtySecondsAndItsSetUpNeverRuns) {
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades", FightParameters({"P1"})));
    ASSERT_TRUE(Loader::sceneLoadOperation);
    // With activation held back the operation cannot complete, which imitates a stuck load.
    Loader::sceneLoadOperation->allowSceneActivation = false;
    // 29 s is still inside the limit, so the load must be pending with its set-up hooked. The two
    // further seconds make 31 and pass the limit of 30.
    RunFrames(29, 1.0);
    EXPECT_TRUE(Loader::loadingGameScene);
    EXPECT_TRUE(Loader::setUpHooked());
    engine::Log::SetStderrEnabled(false);
    RunFrames(2, 1.0);
    engine::Log::SetStderrEnabled(true);
    EXPECT_FALSE(Loader::loadingGameScene);
    // Clearing the loading flag alone would not do: a hook left behind would run the set-up when
    // the engine finishes the scene after all.
    EXPECT_FALSE(Loader::setUpHooked());

    // The engine finishing it late changes neither the names nor runs the set-up.
    Loader::sceneLoadOperation->allowSceneActivation = true;
    RunFrames(2);
    EXPECT_EQ(Active(), "map_ArenaOfBlades");
    EXPECT_TRUE(factory->calls.empty());
    // Giving up does not roll the names back. They were set when the request was accepted and
    // agree with the scene that finally became active.
    EXPECT_EQ(Loader::currentScene, "map_ArenaOfBlades");
    EXPECT_EQ(Loader::PreviousScene(), "MainMenu");
    // A new request is accepted, so giving up has really freed the loader.
    ASSERT_TRUE(Loader::LoadScene("MainMenu"));
}

TEST_F(SceneLoader, AnAdditiveLoadNeverEndsTheRunningLoad) {
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades"));
    // This goes straight to the engine, past the loader's own refusal. The loader has to tell an
    // additive load from the one it waits for, or it would take the preview for the end of its own
    // load.
    engine::SceneManager::LoadScene("Preview", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(Loader::loadingGameScene);
    EXPECT_FALSE(Loader::LoadScene("MainMenu"));
    FinishLoad();
    EXPECT_FALSE(Loader::loadingGameScene);
    EXPECT_EQ(Active(), "map_ArenaOfBlades");
}

TEST_F(SceneLoader, DirectEngineLoadsMoveTheNamesOn) {
    ASSERT_TRUE(Loader::LoadScene("MoveEditor", SceneParameters{{"MoveSet", 1}}));
    FinishLoad();
    // What the back-navigation components do.
    engine::SceneManager::LoadScene("LobbyLocal");
    RunFrames(1);
    EXPECT_EQ(Loader::currentScene, "LobbyLocal");
    EXPECT_EQ(Loader::PreviousScene(), "MoveEditor");
    EXPECT_EQ(Loader::GetParameters(), nullptr);
    ASSERT_TRUE(Loader::LoadPreviousScene());
    FinishLoad();
    EXPECT_EQ(Active(), "MoveEditor");
    EXPECT_EQ(Loader::PreviousScene(), "LobbyLocal");
}

TEST_F(SceneLoader, ValidScenesAreTheBuildListsByFileName) {
    EXPECT_TRUE(Loader::IsValidScene("map_ArenaOfBlades"));
    EXPECT_TRUE(Loader::IsValidScene("MainMenu"));
    EXPECT_FALSE(Loader::IsValidScene("map_Nowhere"));
    EXPECT_FALSE(Loader::IsValidScene(""));
}

TEST_F(SceneLoader, LoadingScreenShowsForMapsAndForcedLoadsOnly) {
    const struct {
        const char* scene;
        bool force;
        bool shown;
    } cases[] = {{"MainMenu", false, false},
                 {"Tutorial", false, false},
                 {"map_ArenaOfBlades", false, true},
                 {"Tutorial", true, true}};
    for (const auto& c : cases) {
        // The third argument forces the screen for a scene that would not show one by itself; no
        // parameters are passed in any case.
        ASSERT_TRUE(Loader::LoadScene(c.scene, std::nullopt, c.force));
        // The reference may be empty while no screen has been created yet, so it is tested before
        // the object is asked for its state.
        const bool shown = manager->currentLoadingScreen && manager->currentLoadingScreen->activeSelf();
        EXPECT_EQ(shown, c.shown) << c.scene << (c.force ? " forced" : "");
        FinishLoad();
        // The task that hides the screen runs per frame, so it gets two more frames after the load
        // has ended.
        RunFrames(2);
        EXPECT_FALSE(manager->currentLoadingScreen && manager->currentLoadingScreen->activeSelf())
            << "hidden once " << c.scene << " has loaded";
    }
}

TEST_F(SceneLoader, LoadingBarFollowsTheOperationToNinetyPercent) {
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades"));
    ASSERT_TRUE(manager->loadingBarSlider && manager->loadingBarText);
    // The engine prepares a load in steps of 0.3 at the end of each frame and activates it from 0.9; the bar
    // shows what the operation said when the frame's task ran.
    Loader::sceneLoadOperation->allowSceneActivation = false;
    const struct {
        float slider;
        // The bar divides by the 0.9 at which preparation ends: 0.3 / 0.9 is shown as 33% and 0.6
        // / 0.9 as 67%. The first frame still reads 0 because the task runs before the engine's
        // first step at the end of that frame.
        const char* text;
    } steps[] = {{0, "0%"}, {0.3f / 0.9f, "33%"}, {0.6f / 0.9f, "67%"}, {1.0f, "100%"}};
    for (const auto& s : steps) {
        RunFrames(1);
        EXPECT_NEAR(manager->loadingBarSlider->value(), s.slider, 1e-5f);
        EXPECT_EQ(manager->loadingBarText->text, s.text);
    }
    // A full bar does not hide the screen; with activation held back the scene has not loaded yet.
    EXPECT_TRUE(manager->currentLoadingScreen->activeSelf());
    Loader::sceneLoadOperation->allowSceneActivation = true;
    FinishLoad();
    RunFrames(1);
    EXPECT_FALSE(manager->currentLoadingScreen->activeSelf());
    EXPECT_FALSE(manager->loadingTaskRunning());
}

// The two functions are static and need neither a scene nor a manager, so this runs without the
// fixture. An operation at 0.45 gives 0.45 / 0.9 = 0.5. At 1 the quotient is about 1.11 and is cut
// to 1, and a negative value is cut to 0.
TEST(LoadingBar, ProgressIsTheOperationsOverNinetyPercentClamped) {
    const struct {
        float operation, value;
        const char* text;
    } cases[] = {{0, 0, "0%"}, {0.45f, 0.5f, "50%"}, {0.9f, 1, "100%"}, {1, 1, "100%"}, {-1, 0, "0%"}};
    for (const auto& c : cases) {
        const float value = GeneralManager::LoadingBarValue(c.operation);
        EXPECT_FLOAT_EQ(value, c.value) << c.operation;
        EXPECT_EQ(GeneralManager::LoadingBarText(value), c.text) << c.operation;
    }
}

TEST_F(SceneLoader, ManuallyHiddenScreenStaysUntilRemoved) {
    // The last argument leaves hiding to the caller, so the screen must outlast the load until
    // RemoveLoadingScreen is called.
    ASSERT_TRUE(Loader::LoadScene("Tutorial", std::nullopt, true, true));
    FinishLoad();
    RunFrames(3);
    EXPECT_TRUE(manager->currentLoadingScreen->activeSelf());
    manager->RemoveLoadingScreen();
    EXPECT_FALSE(manager->currentLoadingScreen->activeSelf());
    EXPECT_FALSE(manager->loadingTaskRunning());
    // Shown again, it is the same instance.
    engine::GameObject* first = manager->currentLoadingScreen.get();
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades"));
    // Removing the screen only deactivates it. The next load must switch the same object on again
    // and not create a second one.
    EXPECT_EQ(manager->currentLoadingScreen.get(), first);
}

}  // namespace
}  // namespace bwtest
