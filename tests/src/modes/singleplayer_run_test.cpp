/*
 * Tests the rules of a singleplayer run from round results to the end of the campaign, along with
 * its opponents, difficulty, dialogs, game-over buttons and stored form. Most tests build a run
 * over empty scenes, feed it results or let a referee decide a round, and then read its counters
 * and the scene it asks for next. The run, the scene manager, the saved progress and the services
 * are reached through global state, so SetUp prepares them again, and table tests call it once
 * more for each row. Loads and dialogs need frames to take effect, which is why frames are stepped
 * between an action and its check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/singleplayer_scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/ai_records.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/singleplayer_manager.h"
#include "src/modes/singleplayer_screens.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_dialogs.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::FightItem;
using bw::FightOpponent;
using bw::GameEndResultType;
using bw::SinglePlayerDifficultyType;
using bw::SingleplayerManager;
using engine::GameObject;

// The default scene is one of the stubs registered in SetUp, so a round of this fight can be
// loaded without building a map.
std::shared_ptr<FightItem> OneOpponentFight(const char* name, const char* set,
                                            const char* scene = "map_Stub") {
    auto f = std::make_shared<FightItem>();
    f->scene = scene;
    FightOpponent o;
    o.enemyName = name;
    o.defaultMovesetName = set;
    f->fightOpponents.push_back(o);
    return f;
}

/// A run over stub scenes: the scene loads it asks for are recorded, never built into fights.
class RunTest : public EngineTest {
protected:
    // Registers the content first and the empty scenes after it, with the lobby, picture and
    // difficulty scenes among them, so a scene load here creates no fighters and takes no
    // pictures.
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        // The run's texts; its scenes are stubbed below.
        bw::SingleplayerScenes::Register();
        for (const char* scene :
             {"MainMenu", "map_Stub", "map_ArenaOfBlades", SingleplayerManager::kPreviewScene,
              SingleplayerManager::kLobbyScene, SingleplayerManager::kGeneratorScene,
              SingleplayerManager::kDifficultyScene})
            engine::SceneManager::RegisterScene(scene, [](engine::Scene) {});
        // Clears the progress held in memory, so wins counted in an earlier test or table row do
        // not carry over into the next.
        bw::SettingsHelper::persistentSave = {};
        // The core manager ends each scene load, so the next one may start.
        bw::PlaceGeneralManager();
    }
    // Creates the run with the given number of identical fights. Passing false leaves out the
    // match settings holder, for the case where a difficulty is chosen before one exists.
    SingleplayerManager* MakeRun(int fights, bool withSettings = true) {
        if (withSettings) settings = GameObject::Create("Settings")->AddComponent<FakeMatchSettings>();
        GameObject* o = GameObject::Create("Run");
        // Kept inactive until the difficulties and fights are filled in, so activation starts a
        // run that already has its data.
        o->SetActive(false);
        run = o->AddComponent<SingleplayerManager>();
        // Each entry holds the difficulty, its points and its time scale; the difficulty tests
        // expect exactly these numbers to arrive in the match settings.
        run->difficultyObjects = {{SinglePlayerDifficultyType::Easy, 40, 0.25f},
                                  {SinglePlayerDifficultyType::Normal, 30, 0.5f},
                                  {SinglePlayerDifficultyType::Hard, 20, 0.75f}};
        for (int i = 0; i < fights; ++i)
            run->fightItems.push_back(OneOpponentFight("txt_name_duelist", "moveset_basic_rapier"));
        o->SetActive(true);
        RunFrames(2);
        return run;
    }
    /// The game-over screen's continue; the scene it asked for, once loaded.
    std::string Continue() {
        // Empties the last scene name first, so a continue that asks for no scene returns an empty
        // string and not the name from the step before.
        SceneManagerWithParameters().currentScene.clear();
        run->MoveToNextScene();
        // Read before any frame runs, so it is the scene that MoveToNextScene asked for and not
        // one requested later while loading.
        const std::string scene = bw::SceneManagerWithParameters::currentScene;
        // Waits until the load has finished, for at most 120 frames, since the next step of a
        // table can only start its own load after that.
        for (int i = 0; i < 120 && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
        RunFrames(1);
        return scene;
    }
    // Gives the fixture a short name for the scene manager; the inherited currentScene is static,
    // so clearing it through a temporary object clears the shared one.
    struct SceneManagerWithParameters : bw::SceneManagerWithParameters {};

    FakeMatchSettings* settings = nullptr;
    SingleplayerManager* run = nullptr;
};

// --- The round table.

TEST_F(RunTest, RoundsAdvanceRepeatOrEndTheRunAsTheTableSays) {
    // Won, lost and drawn rounds, plus one won by a computer-controlled fighter.
    enum Round { W, L, D, AiWinner };
    // The counters are those expected right after the result is booked, before Continue is called.
    struct Step {
        Round round;
        int fight, wins, losses;
        std::string after;  // the scene Continue asks for
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Two wins finish a fight and two losses finish the run. In the first row the second win moves
    // fightIndex from 0 to 1 and sets the wins back to 0, and the preview scene comes next. A loss
    // in between stays on the same fight, as in W, L, W, where the score reaches 1 : 1 before the
    // last win clears both counters.
    const Case cases[] = {
        {"W, W: the next fight after the second win",
         {{W, 0, 1, 0, "map_Stub"}, {W, 1, 0, 0, SingleplayerManager::kPreviewScene}}},
        {"W, L, W",
         {{W, 0, 1, 0, "map_Stub"},
          {L, 0, 1, 1, "map_Stub"},
          {W, 1, 0, 0, SingleplayerManager::kPreviewScene}}},
        {"L, L: the run ends", {{L, 0, 0, 1, "map_Stub"}, {L, 0, 0, 2, "MainMenu"}}},
        {"W, L, L", {{W, 0, 1, 0, "map_Stub"}, {L, 0, 1, 1, "map_Stub"}, {L, 0, 1, 2, "MainMenu"}}},
        {"a draw at 0 : 0 replays the round", {{D, 0, 0, 0, "map_Stub"}, {W, 0, 1, 0, "map_Stub"}}},
        {"a draw at 1 : 1 leaves the counters",
         {{W, 0, 1, 0, "map_Stub"}, {L, 0, 1, 1, "map_Stub"}, {D, 0, 1, 1, "map_Stub"}}},
        {"a computer-controlled winner is a lost round", {{AiWinner, 0, 0, 1, "map_Stub"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called this once for the test; calling it again gives every
        // row a fresh engine and an empty save.
        SetUp();
        MakeRun(3);
        run->seed = 5;
        std::vector<uint32_t> seeds;
        for (const Step& s : c.steps) {
            // A lost round and one won by the computer are both reported as a Win whose winner is
            // not the player, because the flag in the next line is true only for W.
            const GameEndResultType type = s.round == D ? GameEndResultType::Draw : GameEndResultType::Win;
            run->HandleFightResult(type, s.round == W);
            EXPECT_EQ(run->singleplayerRun->fightIndex, s.fight);
            EXPECT_EQ(run->RoundWins(), s.wins);
            EXPECT_EQ(run->RoundLosses(), s.losses);
            // Only a draw sets the restart flag, as the same round has to be played again without
            // a change to the counters.
            EXPECT_EQ(run->forceRestart, s.round == D);
            EXPECT_EQ(Continue(), s.after);
            // Continue must use the flag up, or the following round would be taken for a replay as
            // well. The singleton is tested before the flag is read, because a step that ended in
            // the main menu has destroyed the run while this pointer still holds its address.
            EXPECT_FALSE(run && SingleplayerManager::singleton && run->forceRestart);
            // Only steps that load a map start a round and so have a seed to compare. A missing
            // seed becomes 0, and two missing ones in a row would then be equal and fail.
            if (s.after == "map_Stub") seeds.push_back(run->lastRoundSeed.value_or(0));
        }
        // Every round, a replayed draw too, gets a seed of its own.
        for (size_t i = 1; i < seeds.size(); ++i) EXPECT_NE(seeds[i], seeds[i - 1]);
        // A row that ends in the main menu must also have taken the run with it.
        if (c.steps.back().after == "MainMenu") {
            EXPECT_FALSE(SingleplayerManager::singleton);
        }
    }
}

TEST_F(RunTest, WinningTheLastFightSavesTheCampaignOnceAndContinueShowsTheTower) {
    // Starts below the difficulty played, so the later check for Hard shows that a harder win
    // replaces the stored one.
    bw::SettingsHelper::persistentSave.hardestWin = SinglePlayerDifficultyType::Normal;
    MakeRun(1);
    run->SetDifficulty(SinglePlayerDifficultyType::Hard);
    EXPECT_FALSE(run->PlayerWonTheCampaign());
    run->HandleFightResult(GameEndResultType::Win, true);
    // One win leaves the only fight open at 1 : 0, so nothing may be counted yet. The second win
    // closes it and the campaign with it.
    EXPECT_EQ(bw::SettingsHelper::persistentSave.wins, 0);
    run->HandleFightResult(GameEndResultType::Win, true);
    EXPECT_TRUE(run->PlayerWonTheCampaign());
    EXPECT_EQ(bw::SettingsHelper::persistentSave.wins, 1);
    EXPECT_EQ(bw::SettingsHelper::persistentSave.hardestWin, SinglePlayerDifficultyType::Hard);
    // Reads the file back from disk, since the values in memory would look right even if nothing
    // had been written.
    std::ifstream in(bw::SettingsHelper::GetPersistentSaveSavePath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"wins\": 1"), std::string::npos) << text.str();
    // The difficulty is stored as a number, and Hard is written as 2.
    EXPECT_NE(text.str().find("\"hardestWin\": 2"), std::string::npos) << text.str();
    EXPECT_EQ(Continue(), SingleplayerManager::kPreviewScene);
}

TEST_F(RunTest, AProgressFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    MakeRun(1);
    // A folder where the file should be: the write fails.
    std::filesystem::create_directories(bw::SettingsHelper::GetPersistentSaveSavePath() / "blocked");
    // Collects the error messages logged from here on; the listener below refers to this list, so
    // it has to outlive the subscription.
    std::vector<std::string> errors;
    const int id = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType t) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
    run->HandleFightResult(GameEndResultType::Win, true);
    run->HandleFightResult(GameEndResultType::Win, true);
    // Unsubscribed straight after the two results, before the test ends and the list that the
    // listener writes to is gone.
    engine::Log::messageReceived().Unsubscribe(id);
    // The failed write must not undo the win: the campaign still counts as won and Continue still
    // leads to the preview scene.
    EXPECT_TRUE(run->PlayerWonTheCampaign());
    bool reported = false;
    for (const auto& e : errors) reported |= e.find("campaign could not be saved") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(Continue(), SingleplayerManager::kPreviewScene);
}

TEST_F(RunTest, WithoutFightsTheCampaignIsWonFromTheStart) {
    // With an empty list there is no fight at the current index, so the queries must answer with
    // an empty opponent list and the fallback map instead of reading past the end.
    MakeRun(0);
    EXPECT_TRUE(run->PlayerWonTheCampaign());
    EXPECT_TRUE(run->GetOpponentsForCurrentFight().empty());
    EXPECT_EQ(run->GetSceneForCurrentFight(), SingleplayerManager::kFallbackMap);
}

TEST_F(RunTest, TheRunIsTheRefereesRunWhileItLivesAndEndsOnAnyOtherScene) {
    MakeRun(2);
    EXPECT_EQ(bw::ModesServices::singleplayerRun.get(), run);
    // A second manager (the difficulty screen visited again) removes itself.
    GameObject::Create("Second")->AddComponent<SingleplayerManager>();
    // One frame lets the second manager start, notice the existing run and remove itself; the
    // singleton must still be the first one.
    RunFrames(1);
    EXPECT_EQ(SingleplayerManager::singleton.get(), run);
    // A map and the preview scene belong to a run, so it has to survive both loads although they
    // replace the whole scene.
    for (const char* scene : {"map_Stub", SingleplayerManager::kPreviewScene}) {
        engine::SceneManager::LoadScene(scene);
        RunFrames(2);
        EXPECT_TRUE(SingleplayerManager::singleton) << scene;
    }
    engine::SceneManager::LoadScene("MainMenu");
    RunFrames(2);
    EXPECT_FALSE(SingleplayerManager::singleton);
    // The service reference has to go together with the singleton, otherwise a referee would go on
    // reporting to a run that has ended.
    EXPECT_FALSE(bw::ModesServices::singleplayerRun);
}

// --- Difficulty.

TEST_F(RunTest, TheDifficultyWritesItsBudgetAndOnlyAWonCampaignAllowsCommunitySets) {
    // One row gives the campaign wins already saved, the chosen difficulty and the three values it
    // must write into the match settings.
    struct Case {
        int wins;
        SinglePlayerDifficultyType type;
        int points;
        float scale;
        bw::AllowedMovesetTypes allowed;
    };
    for (const Case& c :
         {Case{0, SinglePlayerDifficultyType::Easy, 40, 0.25f, bw::AllowedMovesetTypes::Basic},
          Case{0, SinglePlayerDifficultyType::Hard, 20, 0.75f, bw::AllowedMovesetTypes::Basic},
          Case{1, SinglePlayerDifficultyType::Normal, 30, 0.5f, bw::AllowedMovesetTypes::All}}) {
        SetUp();
        // Set after SetUp, which clears the save, and before the run is made. A count of 1 opens
        // all movesets, while 0 keeps to the basic ones whatever the difficulty.
        bw::SettingsHelper::persistentSave.wins = c.wins;
        MakeRun(1);
        run->SetDifficulty(c.type);
        EXPECT_EQ(run->GetDifficulty(), c.type);
        EXPECT_EQ(settings->points, c.points);
        EXPECT_FLOAT_EQ(settings->timeScale, c.scale);
        EXPECT_EQ(settings->allowed, c.allowed);
    }
}

TEST_F(RunTest, ADifficultyChosenWithoutAHolderIsKeptAndAppliedWhenTheScreenStarts) {
    // Without a settings object there is nowhere to write the budget yet, so the choice has to
    // stay in the run.
    MakeRun(1, false);
    run->SetDifficulty(SinglePlayerDifficultyType::Hard);
    // The holder appears only after the choice. The screen created next applies the kept
    // difficulty when it starts, within the single frame that runs below.
    settings = GameObject::Create("Settings")->AddComponent<FakeMatchSettings>();
    auto* screen = GameObject::Create("Screen")->AddComponent<bw::SingleplayerGameSettingsManager>();
    auto* title = engine::UiFactory::CreateText(nullptr, "", 20);
    screen->difficultyDescriptionTitle = title;
    RunFrames(1);
    // 20 is the budget given to Hard in MakeRun.
    EXPECT_EQ(settings->points, 20);
    // Back from the lobby the title follows the run, never forced to Normal's.
    EXPECT_EQ(title->text, "困难");
    EXPECT_NE(title->text, bw::LocalizationHelpers::LocalizedText("普通难度级别"));
}

// --- Opponents.

TEST_F(RunTest, OpponentsGetTheirSetsEquipmentNamesAndAi) {
    // Starts without fights and gets its single one further down, so the opponent list must be
    // built from the items present when it is asked for.
    MakeRun(0);
    auto fight = std::make_shared<FightItem>();
    // A scene name that nobody registered, used at the end to reach the fallback map.
    fight->scene = "map_NoSuchMap";
    fight->fightTitle = "txt_fight_title_missing_stays";
    // Holds a single entry, so only the opponent at place 0 can take its name from this list.
    fight->fightTitleParameters = {"txt_name_small"};
    FightOpponent unnamed;  // named after the title's entry of its place
    // An unknown moveset name must leave the seat without a set, while the equipment listed below
    // still has to reach it.
    unnamed.defaultMovesetName = "moveset_nobody_has";
    bw::EquippedEquipment own;
    own.positionInt = 1;
    own.equipmentTypeInt = 3;
    unnamed.equippedEquipment = {own};
    FightOpponent named;
    named.enemyName = "txt_name_king";
    // Written in capitals, yet the set found is the lower-case one, so the lookup ignores case.
    named.defaultMovesetName = "MOVESET_BASIC_KILIJ";
    named.customAi = std::make_shared<bw::CustomAiObject>();
    FightOpponent third;  // no entry of its place: the fight's title
    third.defaultMovesetName = "moveset_basic_rapier";
    fight->fightOpponents = {unnamed, named, third};
    run->fightItems = {fight};

    // The seats come back in the order of the opponents, which lets the checks pair them by index.
    const bw::LobbyPlayerList seats = run->GetOpponentsForCurrentFight();
    ASSERT_EQ(seats.size(), 3u);
    for (const auto& s : seats) EXPECT_TRUE(s->ai());
    EXPECT_EQ(seats[0]->playerName, bw::LocalizationHelpers::LocalizedText("txt_name_small"));
    EXPECT_FALSE(seats[0]->GetMoveSet());
    ASSERT_EQ(seats[0]->GetSelectedEquipment().size(), 1u);
    EXPECT_EQ(seats[0]->GetSelectedEquipment()[0].equipmentTypeInt, 3);
    EXPECT_EQ(seats[1]->playerName, bw::LocalizationHelpers::LocalizedText("txt_name_king"));
    ASSERT_TRUE(seats[1]->GetMoveSet());
    EXPECT_EQ(seats[1]->GetMoveSet()->unlocalizedName(), "moveset_basic_kilij");
    // This opponent brings no equipment of its own and so gets the default equipment of its
    // moveset.
    EXPECT_EQ(seats[1]->GetSelectedEquipment().size(), seats[1]->GetMoveSet()->defaultEquipment.size());
    EXPECT_EQ(seats[1]->customAiObject, named.customAi);
    EXPECT_FALSE(seats[2]->customAiObject);
    // Place 2 lies beyond the one parameter, so the fight's title is used. It has no translation
    // and therefore appears as its own key.
    EXPECT_EQ(seats[2]->playerName, "txt_fight_title_missing_stays");
    EXPECT_EQ(run->GetSceneForCurrentFight(), SingleplayerManager::kFallbackMap);
}

TEST_F(RunTest, FightNamesAreTheTitleThenTheParameterListThenNothing) {
    // The item is filled step by step to show the order of precedence: empty at first, then the
    // parameter list, and finally the title, which wins although the parameters are still set.
    FightItem f;
    EXPECT_EQ(f.fightName(), "");
    f.fightTitleParameters = {"txt_name_small", "txt_name_tall"};
    EXPECT_EQ(f.fightName(), bw::Generic::GetLocalizedList(f.fightTitleParameters));
    // The fixed table's texts have no placeholders: a list of names reads as its joining text alone.
    EXPECT_EQ(f.fightName(), bw::LocalizationHelpers::LocalizedText("txt_separator_and"));
    f.fightTitle = "txt_name_king";
    EXPECT_EQ(f.fightName(), bw::LocalizationHelpers::LocalizedText("txt_name_king"));
    FightOpponent o;
    EXPECT_EQ(o.translatedName(), "");
}

// --- Forfeit and abandon through their dialogs.

TEST_F(RunTest, ForfeitAndAbandonAskFirstThenActThroughTheDialogsOk) {
    MakeRun(2);
    // Only the presence of the key is checked later, so any text will do.
    engine::Prefs::SetString(SingleplayerManager::kRunDataKey, "x");
    // Forfeit: the player's fighter dies by the referee's hand and the round is booked as lost.
    GameObject* refereeObject = GameObject::Create("GameMaster");
    // The factory returns the referee through its interface; the cast gives the test access to the
    // registered players and the result.
    auto* referee = static_cast<bw::GameMaster*>(
        bw::FlowServices::gameMasterFactory->AddGameMaster(*refereeObject, false));
    RunFrames(1);
    auto* player = GameObject::Create("Player")->AddComponent<bw::PlayerHealth>();
    player->gameMaster = engine::Ref<bw::IGameMaster>(referee);
    auto* enemy = GameObject::Create("Enemy")->AddComponent<bw::PlayerHealth>();
    // Marks this fighter as the computer's and gives it another number, so the forfeit can tell
    // which of the two is the player.
    enemy->ai = true;
    enemy->playerNum = 2;
    enemy->gameMaster = engine::Ref<bw::IGameMaster>(referee);
    RunFrames(1);
    // The player is registered first, which is why the entry at index 0 is read for the cause of
    // death below.
    referee->RegisterPlayer(*player);
    referee->RegisterPlayer(*enemy);
    run->ForfeitRound();
    RunFrames(1);
    auto* dialog = engine::FindObjectOfType<bw::BasicConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textField->text,
              bw::LocalizationHelpers::LocalizedText(SingleplayerManager::kForfeitKey));
    // Opening the dialog must change nothing: the player lives and no loss is counted until OK is
    // pressed.
    EXPECT_TRUE(player->alive);
    EXPECT_EQ(run->RoundLosses(), 0);
    dialog->okButton->onClick.Invoke();
    RunFrames(1);
    EXPECT_FALSE(player->alive);
    EXPECT_EQ(referee->registeredPlayers[0].deathReason, bw::DeathReason::Heart);
    // The forfeit may kill only the player's fighter. The surviving enemy is what makes the
    // referee decide on a loss, which the run then books as one lost round.
    EXPECT_TRUE(enemy->alive);
    ASSERT_TRUE(referee->result);
    EXPECT_EQ(referee->result->gameEndResultType, GameEndResultType::Loss);
    EXPECT_EQ(run->RoundLosses(), 1);

    // Abandon: the stored run key goes and the main menu loads, which ends the run.
    RunFrames(2);
    run->AbandonRun();
    RunFrames(1);
    // Looked up again, because the pointer still refers to the forfeit dialog that was closed
    // before.
    dialog = engine::FindObjectOfType<bw::BasicConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textField->text,
              bw::LocalizationHelpers::LocalizedText(SingleplayerManager::kAbandonKey));
    // The stored run has to survive until OK is pressed, so a player who backs out keeps it.
    EXPECT_TRUE(engine::Prefs::HasKey(SingleplayerManager::kRunDataKey));
    dialog->okButton->onClick.Invoke();
    // No frame has run since the click, so the key is removed and the main menu requested within
    // the handler itself. The run ends later, when the load finishes.
    EXPECT_FALSE(engine::Prefs::HasKey(SingleplayerManager::kRunDataKey));
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "MainMenu");
    for (int i = 0; i < 120 && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
    RunFrames(1);
    EXPECT_FALSE(SingleplayerManager::singleton);
}

TEST_F(RunTest, TheGameOverButtonsFollowTheRunsCountersAndTheMenusForfeitKillsThePlayer) {
    // The wins and losses are the counters before the round is played, and the last three flags
    // say which buttons the game-over screen must show after it.
    struct Case {
        const char* name;
        int fights, wins, losses;
        bool playerWins;
        bool continueShown, abandonShown, leaveShown;
    };
    // A second loss, from 1 to 2, ends the run, so only leaving remains. With one fight and one
    // win already counted, another win takes the campaign, and then only continue is offered. In
    // the other rows the run is still open and all three buttons appear.
    const Case cases[] = {
        {"a first round won", 3, 0, 0, true, true, true, true},
        {"a second round lost", 3, 1, 0, false, true, true, true},
        {"the run's second loss", 3, 0, 1, false, false, false, true},
        {"the campaign won", 1, 1, 0, true, true, false, false},
        {"forfeited from the menu", 3, 0, 0, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MakeRun(c.fights);
        // Sets the score directly instead of playing the earlier rounds, so a single death is
        // enough to reach each case.
        run->singleplayerRun->roundWins = c.wins;
        run->singleplayerRun->roundLosses = c.losses;
        // The menu is created before the referee and the fighters, so it is already there when the
        // round ends.
        GameObject* menuObject = engine::Templates::Instantiate(bw::GameMenu::kTemplate);
        ASSERT_TRUE(menuObject);
        auto* menu = menuObject->GetComponentInChildren<bw::GameMenu>(true);
        ASSERT_TRUE(menu);
        GameObject* refereeObject = GameObject::Create("GameMaster");
        auto* referee = static_cast<bw::GameMaster*>(
            bw::FlowServices::gameMasterFactory->AddGameMaster(*refereeObject, false));
        RunFrames(1);
        auto* player = GameObject::Create("Player")->AddComponent<bw::PlayerHealth>();
        auto* enemy = GameObject::Create("Enemy")->AddComponent<bw::PlayerHealth>();
        enemy->ai = true;
        enemy->playerNum = 2;
        // Each fighter needs its referee before it is registered and before anyone dies, as the
        // death has to reach that referee to end the round.
        for (bw::PlayerHealth* f : {player, enemy}) f->gameMaster = engine::Ref<bw::IGameMaster>(referee);
        RunFrames(1);
        referee->RegisterPlayer(*player);
        referee->RegisterPlayer(*enemy);
        // This row ends the round through the menu's own button and the confirm dialog, while the
        // others let a fighter die directly.
        if (std::string(c.name) == "forfeited from the menu") {
            menu->forfeitRoundButton->onClick.Invoke();
            RunFrames(1);
            auto* dialog = engine::FindObjectOfType<bw::BasicConfirmDialog>();
            ASSERT_TRUE(dialog);
            dialog->okButton->onClick.Invoke();
            RunFrames(1);
            EXPECT_FALSE(player->alive);
            EXPECT_EQ(referee->registeredPlayers[0].deathReason, bw::DeathReason::Heart);
        } else {
            (c.playerWins ? enemy : player)->Die(bw::DeathReason::Heart);
            // Turns the game-over delay from seconds into frames at 60 a second and adds 5 spare
            // ones, so the panel is open when it is checked.
            RunFrames(int(bw::GameMaster::kGameOverDelay * 60) + 5);
        }
        ASSERT_TRUE(referee->result);
        EXPECT_TRUE(menu->gameOverPanel->activeSelf());
        EXPECT_EQ(menu->continueButton->gameObject()->activeSelf(), c.continueShown);
        EXPECT_EQ(menu->abandonRunButton->gameObject()->activeSelf(), c.abandonShown);
        EXPECT_EQ(menu->leaveButton->gameObject()->activeSelf(), c.leaveShown);
        // The round is over in every row, so there is nothing left to forfeit.
        EXPECT_FALSE(menu->forfeitRoundButton->gameObject()->activeSelf());
        // The screen's continue is the run's.
        menu->continueButton->onClick.Invoke();
        if (c.continueShown) {
            // A finished campaign or a score back at 0 : 0 means the next stop is the preview
            // scene. After a first round won the sum is 1 + 0 = 1, so the same fight goes on and
            // its map is expected.
            EXPECT_EQ(bw::SceneManagerWithParameters::currentScene,
                      run->PlayerWonTheCampaign() || run->RoundWins() + run->RoundLosses() == 0
                          ? SingleplayerManager::kPreviewScene
                          : std::string("map_Stub"));
        }
    }
}

// Needs no engine fixture, since a run is only turned into text and read back.
TEST(SingleplayerRunJson, RoundTripsItsMembersWithoutLoadedSave) {
    // The counters get values other than zero, so a member lost on the way would come back as
    // something else and be noticed.
    bw::SingleplayerRun run;
    run.fightIndex = 3;
    run.roundWins = 1;
    run.roundLosses = 1;
    run.timescale = 0.75f;
    run.difficultyType = SinglePlayerDifficultyType::Hard;
    run.moveSet = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_rapier");
    run.equippedEquipment = run.moveSet->defaultEquipment;
    // Set to true so that both later checks mean something: the name must not appear in the text,
    // and the run read back must have false.
    run.loadedSave = true;
    const std::string text = bw::WriteSingleplayerRun(run);
    EXPECT_EQ(text.find("loadedSave"), std::string::npos);
    std::string error;
    auto back = bw::ReadSingleplayerRun(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->fightIndex, 3);
    EXPECT_EQ(back->roundWins, 1);
    EXPECT_EQ(back->roundLosses, 1);
    EXPECT_FLOAT_EQ(back->timescale, 0.75f);
    EXPECT_EQ(back->difficultyType, SinglePlayerDifficultyType::Hard);
    ASSERT_TRUE(back->moveSet);
    EXPECT_EQ(back->moveSet->name, run.moveSet->name);
    EXPECT_EQ(back->equippedEquipment.size(), run.equippedEquipment.size());
    EXPECT_FALSE(back->loadedSave);
    // The four texts are an array where an object belongs, a difficulty number outside the known
    // ones, a fraction where a whole number is needed, and an object that is never closed. Each
    // must give no run and a message.
    for (const char* bad : {"[1]", "{\"difficultyType\": 7}", "{\"fightIndex\": 1.5}", "{"}) {
        // Emptied before each read, so a message left by the text before cannot satisfy the check
        // for this one.
        error.clear();
        EXPECT_FALSE(bw::ReadSingleplayerRun(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace bwtest
