#include <gtest/gtest.h>

#include <string>

#include "content/composition_root.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "src/modes/game_settings_manager.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::GameSettingsManager;
using engine::GameObject;

constexpr const char* kScenes[] = {"TestLobbyRoom",  "map_TestHolder",        "TestSingleplayerScreen",
                                   "MOVEEDITOR",     "MOVEEDITORTESTMOVESET", "LOBBYMOVEEDITOR",
                                   "TestMenuScreen", "TestPreviewOverlay"};

class SettingsHolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        // Scenes are registered for the whole process: these names are the test's own (the rule reads names
        // lower-cased), so no other test finds a game scene that this build lacks.
        for (const char* name : kScenes)
            if (!engine::SceneManager::HasScene(name))
                engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
    }
    GameSettingsManager* MakeHolder() {
        return GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    }
    static bw::IGameSettingsManager* Current() { return bw::MoveSetServices::gameSettings.get(); }
    void Load(const std::string& scene, engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene, mode));
        RunFrames(1);
    }
};

TEST_F(SettingsHolderTest, StartsWithTheMatchDefaults) {
    Load("TestLobbyRoom");
    GameSettingsManager* holder = MakeHolder();
    ASSERT_EQ(Current(), holder);
    EXPECT_EQ(Current()->SelectedMap(), "map_ArenaOfBlades");
    EXPECT_EQ(Current()->EquipmentPoints(), 30);
    EXPECT_EQ(Current()->AiAmount(), 1);
    EXPECT_FLOAT_EQ(Current()->TimeScaleMin(), 0.5f);
    EXPECT_EQ(Current()->GetAllowedMovesetTypes(), bw::AllowedMovesetTypes::All);
    EXPECT_TRUE(Current()->AllowEquipmentEdit());
    EXPECT_FALSE(Current()->GetRollingFeet());
    Current()->SetRollingFeet(true);
    EXPECT_TRUE(holder->rollingFeet);
}

TEST_F(SettingsHolderTest, TheEditorsHolderPlaysAtNormalSpeed) {
    for (const char* scene : {"MOVEEDITOR", "LOBBYMOVEEDITOR", "MOVEEDITORTESTMOVESET"}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Load(scene);
        MakeHolder();
        EXPECT_FLOAT_EQ(Current()->TimeScaleMin(), 1.0f);
    }
}

TEST_F(SettingsHolderTest, ASecondHolderLeavesTheFirstAlone) {
    Load("TestLobbyRoom");
    GameSettingsManager* first = MakeHolder();
    first->SetSelectedMap("map_Pillars");
    first->SetAiAmount(3);
    GameSettingsManager* second = MakeHolder();
    EXPECT_EQ(Current(), first);
    RunFrames(1);
    EXPECT_EQ(engine::FindObjectsOfType<GameSettingsManager>(), std::vector<GameSettingsManager*>{first});
    EXPECT_EQ(Current()->SelectedMap(), "map_Pillars");
    EXPECT_EQ(Current()->AiAmount(), 3);
    (void)second;
}

// The holder lives from a lobby through its fights and the single-player screens, and through the editor
// and its test fight; it ends in the main menu, the options, the tutorial, the multiplayer menu and the
// editor's move-set picker.
TEST_F(SettingsHolderTest, LivesAcrossTheScenesOfAMatch) {
    struct Case {
        const char* scene;
        bool kept;
    };
    const Case cases[] = {{"TestLobbyRoom", true},          {"map_TestHolder", true},
                          {"TestSingleplayerScreen", true}, {"MOVEEDITOR", true},
                          {"MOVEEDITORTESTMOVESET", true},  {"LOBBYMOVEEDITOR", false},
                          {"TestMenuScreen", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TearDown();
        SetUp();
        Load("TestLobbyRoom");
        MakeHolder()->SetEquipmentPoints(12);
        Load(c.scene);
        ASSERT_EQ(Current() != nullptr, c.kept);
        if (c.kept) {
            EXPECT_EQ(Current()->EquipmentPoints(), 12);
        }
        EXPECT_EQ(GameSettingsManager::KeepsAcross(c.scene), c.kept);
    }
    // The game's own scenes by name.
    for (const char* kept :
         {"LobbyLocal", "LobbySingleplayer", "map_ArenaOfBlades", "SingleplayerGameSettings",
          "SingleplayerEnemyPreviewScene", "MoveEditor", "MoveEditorTestMoveSet", "MAP_Somewhere"})
        EXPECT_TRUE(GameSettingsManager::KeepsAcross(kept)) << kept;
    for (const char* ended :
         {"LobbyMoveEditor", "MainMenu", "Options", "Tutorial", "MenuMultiplayer", "MoveEditorX"})
        EXPECT_FALSE(GameSettingsManager::KeepsAcross(ended)) << ended;
    // An additive load is no scene change.
    Load("TestLobbyRoom");
    MakeHolder();
    Load("TestPreviewOverlay", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(Current());
    // Ended by hand, it leaves the slot empty for the next holder.
    Current()->DestroyGameSettingsManager();
    RunFrames(1);
    EXPECT_FALSE(Current());
    GameSettingsManager* next = MakeHolder();
    EXPECT_EQ(Current(), next);
}

}  // namespace
}  // namespace bwtest
