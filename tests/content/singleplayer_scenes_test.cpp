/*
 * Checks that the authored data of the single-player run agrees with the registries it points
 * into: scenes, move sets and localized texts. The fixture installs the services and registers the
 * maps and the run's scenes before each test, since lookups and scene loads depend on them. The
 * tests then go from data to screen: first the fight records, then the run's text table, then the
 * texts visible in loaded scenes. Throughout, a displayed string that FindText recognises counts
 * as a raw key that was never translated.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/singleplayer_scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/singleplayer_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::SingleplayerScenes;

class SingleplayerContent : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        bw::FightMaps::Register();
        SingleplayerScenes::Register();
    }
};

TEST_F(SingleplayerContent, EveryAuthoredOpponentTitleAndMapExists) {
    const auto fights = SingleplayerScenes::Fights();
    EXPECT_GE(fights.size(), 6u);
    for (const auto& fight : fights) {
        ASSERT_TRUE(fight);
        EXPECT_TRUE(bw::SceneManagerWithParameters::IsValidScene(fight->scene)) << fight->scene;
        // rfind with start position 0 can match only at index 0, so this is a prefix test: "map_x"
        // gives 0, "my_map_x" gives npos.
        EXPECT_TRUE(fight->scene.rfind("map_", 0) == 0) << fight->scene;
        EXPECT_GE(fight->fightOpponents.size(), 1u);
        EXPECT_LE(fight->fightOpponents.size(), 3u);
        const std::string name = fight->fightName();
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(name)) << name << " is a key";
        // Several opponents are never named by the list of their names, which reads only "敌人们".
        if (fight->fightOpponents.size() > 1) {
            EXPECT_NE(name, bw::LocalizationHelpers::LocalizedText("txt_separator_and"));
        }
        for (size_t k = 0; k < fight->fightOpponents.size(); ++k) {
            const bw::FightOpponent& o = fight->fightOpponents[k];
            EXPECT_TRUE(bw::MoveSetHelpers::GetMovesetByName(o.defaultMovesetName)) << o.defaultMovesetName;
            EXPECT_EQ(o.enemyName.rfind("txt_name_", 0), 0u) << o.enemyName;
            EXPECT_TRUE(bw::LocalizationHelpers::FindText(o.enemyName)) << o.enemyName;
            // The displayed name must differ from the stored key, so a lookup that handed the key
            // back would fail here.
            EXPECT_NE(bw::SingleplayerManager::GetFightOpponentName(*fight, o, k), o.enemyName);
        }
    }
    const auto difficulties = SingleplayerScenes::Difficulties();
    ASSERT_EQ(difficulties.size(), 3u);
    EXPECT_EQ(SingleplayerScenes::DifficultyFights().size(), difficulties.size());
    for (const auto& f : SingleplayerScenes::DifficultyFights())
        for (const auto& o : f->fightOpponents)
            EXPECT_TRUE(bw::MoveSetHelpers::GetMovesetByName(o.defaultMovesetName));
    // Each run gets records of its own, so its pictures are its own.
    EXPECT_NE(SingleplayerScenes::Fights()[0], fights[0]);
}

TEST_F(SingleplayerContent, EveryTextKeyOfTheRunHasItsText) {
    int count = 0;
    const SingleplayerScenes::StringEntry* table = SingleplayerScenes::StringTable(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        // The run's keys must be absent from the table FindText searches, yet LocalizedText must
        // still resolve them to the run's own text.
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(table[i].key))
            << table[i].key << " is in the fixed table";
        EXPECT_EQ(bw::LocalizationHelpers::LocalizedText(table[i].key), table[i].text);
    }
    // A result equal to its key is taken as a missing text.
    for (const char* key : {"容易难度级别", "普通难度级别", "困难难度级别", "确认放弃本轮",
                            bw::SingleplayerManager::kAbandonKey, "txt_round"})
        EXPECT_NE(bw::LocalizationHelpers::LocalizedText(key), key);
}

TEST_F(SingleplayerContent, NoScreenOfTheRunShowsAKey) {
    int count = 0;
    const SingleplayerScenes::StringEntry* table = SingleplayerScenes::StringTable(count);
    for (const char* scene : {bw::SingleplayerManager::kDifficultyScene, bw::SingleplayerManager::kLobbyScene,
                              bw::SingleplayerManager::kPreviewScene}) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        // Reading waits ninety frames so that texts written by scripts after the load are checked
        // too.
        RunFrames(90);
        for (engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
            // The run's keys are compared one by one because FindText does not know them; the
            // second test requires exactly that.
            for (int i = 0; i < count; ++i) EXPECT_NE(t->text, table[i].key) << scene;
            EXPECT_FALSE(bw::LocalizationHelpers::FindText(t->text)) << scene << ": " << t->text;
            for (const char* prefix : {"txt_", "btn_", "confirm_"})
                EXPECT_NE(t->text.rfind(prefix, 0), 0u) << scene << ": " << t->text;
        }
    }
}

}  // namespace
}  // namespace bwtest
