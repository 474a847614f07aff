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

class SettingsHolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        for (const char* name : {"MainMenu", "Options", "Tutorial", "MenuMultiplayer", "LobbyLocal",
                                 "LobbySingleplayer", "LobbyMoveEditor", "MoveEditor", "MoveEditorTestMoveSet",
                                 "SingleplayerGameSettings", "SingleplayerEnemyPreviewScene", "map_ArenaOfBlades",
                                 "PreviewImageGenerationScene"})
            if (!engine::SceneManager::HasScene(name)) engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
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
    Load("LobbyLocal");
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
    for (const char* scene : {"MoveEditor", "LobbyMoveEditor", "MoveEditorTestMoveSet"}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Load(scene);
        MakeHolder();
        EXPECT_FLOAT_EQ(Current()->TimeScaleMin(), 1.0f);
    }
}

TEST_F(SettingsHolderTest, ASecondHolderLeavesTheFirstAlone) {
    Load("LobbyLocal");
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
    const Case cases[] = {{"LobbyLocal", true},
                          {"map_ArenaOfBlades", true},
                          {"LobbySingleplayer", true},
                          {"SingleplayerGameSettings", true},
                          {"SingleplayerEnemyPreviewScene", true},
                          {"MoveEditor", true},
                          {"MoveEditorTestMoveSet", true},
                          {"LobbyMoveEditor", false},
                          {"MainMenu", false},
                          {"Options", false},
                          {"Tutorial", false},
                          {"MenuMultiplayer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TearDown();
        SetUp();
        Load("LobbyLocal");
        MakeHolder()->SetEquipmentPoints(12);
        Load(c.scene);
        ASSERT_EQ(Current() != nullptr, c.kept);
        if (c.kept) {
            EXPECT_EQ(Current()->EquipmentPoints(), 12);
        }
        EXPECT_EQ(GameSettingsManager::KeepsAcross(c.scene), c.kept);
    }
    // Names are compared lower-cased; an additive load is no scene change.
    EXPECT_TRUE(GameSettingsManager::KeepsAcross("MAP_Somewhere"));
    EXPECT_FALSE(GameSettingsManager::KeepsAcross("MoveEditorX"));
    Load("LobbyLocal");
    MakeHolder();
    Load("PreviewImageGenerationScene", engine::LoadSceneMode::Additive);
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
