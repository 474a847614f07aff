/*
 * Runs the single-player screens frame by frame: the difficulty screen, the round HUD and the
 * tower of coming fights. The fixture sets up input, services and scenes, and MakeRun builds a run
 * by hand whose fights, round score and difficulty the screens then read. Tower loads the preview
 * scene for that run, so MakeRun has to be called first. Tests that loop over cases call SetUp
 * again for each one, so a case does not build on the objects of the case before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/singleplayer_scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/enemy_preview_scene_manager.h"
#include "src/modes/singleplayer_manager.h"
#include "src/modes/singleplayer_screens.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/option_rows.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::EnemyPreviewSceneManager;
using bw::SinglePlayerDifficultyType;
using bw::SingleplayerManager;
using engine::GameObject;

class ScreensTest : public EngineTest {
protected:
    // Also called from inside tests, with no TearDown between, so each step here has to bear being
    // repeated.
    void SetUp() override {
        EngineTest::SetUp();
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        bw::CompositionRoot::Install();
        // Tweens and canvases run in the frame, as in the game.
        engine::Ui::Install();
        bw::SingleplayerScenes::Register();
        // Places the screens can leave for. The tests compare only the name of the current scene,
        // so the builders create nothing.
        for (const char* scene : {"MainMenu", SingleplayerManager::kGeneratorScene, "map_ArenaOfBlades"})
            engine::SceneManager::RegisterScene(scene, [](engine::Scene) {});
        bw::PlaceGeneralManager();
    }
    // The tower test ends at 1920x1080, so the screen size is put back here for the tests that
    // follow.
    void TearDown() override {
        engine::Screen::SetSize(1280, 720);
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }
    // Builds a run of empty fight items without going through the generator scene. fightIndex
    // counts from zero and names the coming fight; an index equal to fights, as in MakeRun(3, 3),
    // stands for a campaign already won.
    SingleplayerManager* MakeRun(int fights, int fightIndex = 0) {
        GameObject* o = GameObject::Create("Run");
        // Kept inactive until its lists are filled, so the manager starts up with them in place.
        // singleplayerRun is touched only after the object is active.
        o->SetActive(false);
        run = o->AddComponent<SingleplayerManager>();
        run->difficultyObjects = bw::SingleplayerScenes::Difficulties();
        for (int i = 0; i < fights; ++i) run->fightItems.push_back(std::make_shared<bw::FightItem>());
        o->SetActive(true);
        run->singleplayerRun->fightIndex = fightIndex;
        RunFrames(1);
        return run;
    }
    // The one frame run here falls inside the tower's opening second of waiting, so callers still
    // find the column at its start position with its tween prepared.
    EnemyPreviewSceneManager* Tower() {
        engine::SceneManager::LoadScene(SingleplayerManager::kPreviewScene);
        RunFrames(1);
        return engine::FindObjectOfType<EnemyPreviewSceneManager>();
    }
    SingleplayerManager* run = nullptr;
};

// --- The difficulty screen.

TEST_F(ScreensTest, TheTimeScaleRowOffersWhatTheDifficultyAllowsAndPreselectsItsSlowest) {
    // offered is in row order: normal speed first, then the slower scales from the slowest up.
    // selected is the option's number, not its label.
    struct Case {
        SinglePlayerDifficultyType type;
        bool settings;
        std::vector<std::string> offered;
        float selected;
    };
    for (const Case& c :
         {Case{SinglePlayerDifficultyType::Normal, true, {"1.00x", "0.50x", "0.75x"}, 0.5f},
          Case{SinglePlayerDifficultyType::Easy, false, {"1.00x", "0.25x", "0.50x", "0.75x"}, 0.25f},
          Case{SinglePlayerDifficultyType::Hard, true, {"1.00x", "0.75x"}, 0.75f}}) {
        SetUp();
        // The match settings hold 0.25, which neither Normal nor Hard offers, so the preselected
        // value has to come from the difficulty: 0.5 and 0.75. Easy runs with no settings object
        // at all.
        if (c.settings) GameObject::Create("Settings")->AddComponent<FakeMatchSettings>()->timeScale = 0.25f;
        MakeRun(1);
        run->singleplayerRun->difficultyType = c.type;
        auto* screen = GameObject::Create("Screen")->AddComponent<bw::SingleplayerGameSettingsManager>();
        GameObject* row = engine::Templates::Instantiate("UI/Rows/ButtonOptionSelect");
        screen->timeScaleMinSelect = row->GetComponent<bw::ButtonOptionSelect>();
        screen->GenerateSettings();
        std::vector<std::string> offered;
        for (const auto& o : screen->timeScaleMinSelect->buttonOptions)
            offered.push_back(o.optionText.value_or(""));
        EXPECT_EQ(offered, c.offered);
        // A row without a selection stops the test here, before the value is read. An option
        // without a number reads as 0 below, which matches none of the cases.
        ASSERT_TRUE(screen->timeScaleMinSelect->GetCurrentValue());
        EXPECT_FLOAT_EQ(screen->timeScaleMinSelect->GetCurrentValue()->optionFloatValue.value_or(0),
                        c.selected);
    }
}

TEST_F(ScreensTest, TheDescriptionNamesTheBudgetAndTheSlowestScaleWithTwoDecimals) {
    // The budget prints as a whole number and the scale is padded to two decimals, so 0.5 has to
    // read 0.50x.
    EXPECT_EQ(bw::SingleplayerGameSettingsManager::DifficultyDescription(30, 0.5f),
              "最高得分：30\n最小时间间隔：0.50x");
    EXPECT_EQ(bw::SingleplayerGameSettingsManager::DifficultyDescription(40, 0.25f),
              "最高得分：40\n最小时间间隔：0.25x");
    for (auto type : {SinglePlayerDifficultyType::Easy, SinglePlayerDifficultyType::Normal,
                      SinglePlayerDifficultyType::Hard}) {
        const std::string title = bw::SingleplayerGameSettingsManager::DifficultyTitle(type);
        EXPECT_EQ(title.find("难度级别"), std::string::npos) << title;  // never the raw key
    }
}

// MakeRun is not called: loading the difficulty scene has to be enough for a SingleplayerManager
// to exist.
TEST_F(ScreensTest, TheDifficultyScreenShowsThreePicturedButtonsAndFollowsTheRunsDifficulty) {
    engine::SceneManager::LoadScene(SingleplayerManager::kDifficultyScene);
    RunFrames(2);
    auto* screen = bw::SingleplayerGameSettingsManager::singleton.get();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->singleplayerDifficultyItems.size(), 3u);
    EXPECT_EQ(screen->difficultyDescriptionTitle->text, "普通");
    SingleplayerManager* manager = SingleplayerManager::singleton.get();
    ASSERT_TRUE(manager);
    // Item 2 is Hard. One click has to reach three places: the run's difficulty, the title on
    // screen and the match settings, where Hard leaves 20 equipment points.
    screen->singleplayerDifficultyItems[2]->button->onClick.Invoke();
    EXPECT_EQ(manager->GetDifficulty(), SinglePlayerDifficultyType::Hard);
    EXPECT_EQ(screen->difficultyDescriptionTitle->text, "困难");
    EXPECT_EQ(bw::MoveSetServices::gameSettings->EquipmentPoints(), 20);
    // Back from the lobby: a new screen, the same run, Hard's title.
    engine::SceneManager::LoadScene(SingleplayerManager::kLobbyScene);
    RunFrames(2);
    engine::SceneManager::LoadScene(SingleplayerManager::kDifficultyScene);
    RunFrames(2);
    // The same object as before the lobby. A new run would start at Normal again and lose the
    // choice.
    EXPECT_EQ(SingleplayerManager::singleton.get(), manager);
    ASSERT_TRUE(bw::SingleplayerGameSettingsManager::singleton);
    EXPECT_EQ(bw::SingleplayerGameSettingsManager::singleton->difficultyDescriptionTitle->text, "困难");
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
        EXPECT_EQ(t->text.find("txt_"), std::string::npos) << t->text;
}

// --- The round HUD.

TEST_F(ScreensTest, TheThirdRoundShowsBothIconsAndItsNumber) {
    MakeRun(2);
    // The round number is wins plus losses plus one: 1 + 1 + 1 gives round 3 here, and 1 + 0 + 1
    // gives round 2 further down.
    run->singleplayerRun->roundWins = 1;
    run->singleplayerRun->roundLosses = 1;
    GameObject* hud = engine::Templates::Instantiate(bw::SingleplayerScenes::kHudTemplate);
    RunFrames(1);
    auto* canvas = hud->GetComponent<bw::SingleplayerHudCanvas>();
    EXPECT_TRUE(canvas->winIcon->gameObject()->activeSelf());
    EXPECT_TRUE(canvas->lossIcon->gameObject()->activeSelf());
    EXPECT_EQ(canvas->roundText->text, "3回合");
    run->singleplayerRun->roundLosses = 0;
    // The new score is checked on a second HUD. The first one is not destroyed, so canvas has to
    // be pointed at the new one before the checks.
    hud = engine::Templates::Instantiate(bw::SingleplayerScenes::kHudTemplate);
    RunFrames(1);
    canvas = hud->GetComponent<bw::SingleplayerHudCanvas>();
    EXPECT_TRUE(canvas->winIcon->gameObject()->activeSelf());
    EXPECT_FALSE(canvas->lossIcon->gameObject()->activeSelf());
    EXPECT_EQ(canvas->roundText->text, "2回合");
}

TEST_F(ScreensTest, TheRoundTextStaysTwoRealSecondsAtAnySpeed) {
    // At 0.5 a timer in game time would need four real seconds and still show the text at the last
    // check. The 0 case runs at normal speed.
    for (float speed : {0.5f, 1.0f, 0.0f}) {
        SetUp();
        GameObject::Create("Settings")->AddComponent<FakeMatchSettings>()->timeScale = speed;
        // The fight runs at the match scale (0 or less is normal speed).
        engine::Time::SetTimeScale(speed > 0 ? speed : 1.0f);
        GameObject* hud = engine::Templates::Instantiate(bw::SingleplayerScenes::kHudTemplate);
        auto* canvas = hud->GetComponent<bw::SingleplayerHudCanvas>();
        // 114 frames, just short of two seconds. The 42 frames that follow bring the total to 2.6
        // seconds, past the end of the fade at 2.5.
        RunFrames(int(1.9 * 60));
        EXPECT_TRUE(canvas->roundText->gameObject()->activeSelf()) << speed;
        EXPECT_FLOAT_EQ(canvas->roundText->color.a, 1.0f) << speed;
        // Then it fades over half a real second.
        RunFrames(int(0.7 * 60));
        EXPECT_FALSE(canvas->roundText->gameObject()->activeSelf()) << speed;
        engine::Time::SetTimeScale(1.0f);
    }
}

// --- The tower.

TEST_F(ScreensTest, TheColumnMovesAsTheRunStandsAndStopsOnTheComingFight) {
    // n is the number of fights and i the coming one. Before the first fight the column travels
    // the whole tower, from -(n - 1) to 0; later it moves a single card, from -(i - 1) to -i. Each
    // card takes one second, so six fights take five seconds at first and one second from then on.
    struct Case {
        int n, i;
        float start, target, duration;  // in card pitches and seconds
    };
    for (const Case& c : {Case{6, 0, -5, 0, 5}, Case{6, 2, -1, -2, 1}, Case{3, 1, 0, -1, 1}}) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
            SetUp();
            engine::Screen::SetSize(w, h);
            MakeRun(c.n, c.i);
            EnemyPreviewSceneManager* tower = Tower();
            ASSERT_TRUE(tower);
            const float p = tower->CardPitch();
            // The pitch is in canvas units and has to be the same at both window sizes, so the
            // expected positions need no scaling.
            EXPECT_FLOAT_EQ(p, 210.0f);
            ASSERT_EQ(tower->enemyPreviewItems.size(), size_t(c.n));
            EXPECT_FLOAT_EQ(tower->enemyPreviewPanel->localPosition().y, c.start * p);
            ASSERT_TRUE(tower->runningTween);
            EXPECT_FLOAT_EQ(tower->runningTween->duration(), c.duration);
            // Every weapon starts wholly off the canvas, on its own side.
            const float half = tower->CanvasSize().x / 2;
            // The edge nearer the middle is the distance of the centre less half the width. The
            // absolute value lets one check serve weapons on the left and on the right.
            for (engine::RectTransform* weapon :
                 {tower->weapon1.get(), tower->weapon2.get(), tower->weapon3.get(), tower->weapon4.get()})
                EXPECT_GT(std::abs(weapon->transform()->localPosition().x) - weapon->rect().width / 2, half);
            // A second of waiting, the motion, and the buttons.
            RunFrames(int((1.0 + c.duration) * 60) + 3);
            EXPECT_TRUE(tower->TowerAnimationIsDone());
            EXPECT_TRUE(tower->buttonsPanel->gameObject()->activeSelf());
            EXPECT_FLOAT_EQ(tower->enemyPreviewPanel->localPosition().y, c.target * p);
            // World positions, because the two cards hang under different panels and their local
            // positions cannot be compared.
            const float coming = tower->enemyPreviewItems[size_t(c.i)]->transform()->position().y;
            const float player = tower->playerPreviewPanel->GetChild(0)->position().y;
            EXPECT_NEAR(coming, player, 0.01f) << w;
        }
    }
}

TEST_F(ScreensTest, APressDuringTheWaitSkipsTheMotionWithoutStartingTheFight) {
    MakeRun(6, 2);
    EnemyPreviewSceneManager* tower = Tower();
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad("pad");
    // Ten frames are well inside the one-second wait, so the press comes before the column has
    // moved.
    RunFrames(10);
    engine::InputSystem::QueueButton(pad, "buttonSouth", true);
    RunFrames(1);
    EXPECT_FALSE(tower->runningTween->isActive());
    EXPECT_TRUE(tower->buttonsPanel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(tower->enemyPreviewPanel->localPosition().y, -2 * tower->CardPitch());
    engine::InputSystem::QueueButton(pad, "buttonSouth", false);

    // In the frame of the skip the same press neither starts the fight nor leaves.
    SetUp();
    MakeRun(6, 2);
    tower = Tower();
    tower->SkipTowerAnimation();
    // The animation counts as done only from the next frame on. Until then StartFight and
    // NavigateBack have to do nothing, since the press that skipped the motion could reach them
    // too.
    EXPECT_FALSE(tower->TowerAnimationIsDone());
    tower->StartFight();
    tower->NavigateBack();
    EXPECT_TRUE(tower->buttonsPanel->gameObject()->activeSelf());
    EXPECT_NE(bw::SceneManagerWithParameters::currentScene, "MainMenu");
    RunFrames(1);
    EXPECT_TRUE(tower->TowerAnimationIsDone());
    tower->startButton->onClick.Invoke();
    // The buttons go as soon as the click is accepted, while the scene change is still a second
    // away. 62 frames cover that second with two to spare.
    EXPECT_FALSE(tower->buttonsPanel->gameObject()->activeSelf());
    // A second later the round's fight loads.
    RunFrames(62);
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "map_ArenaOfBlades");
}

TEST_F(ScreensTest, BackWithADialogOpenOnlyClosesTheDialog) {
    MakeRun(6, 1);
    EnemyPreviewSceneManager* tower = Tower();
    tower->SkipTowerAnimation();
    RunFrames(1);
    // With a fight still to come this only opens a confirm dialog; the run goes on until that is
    // answered.
    run->AbandonRun();
    RunFrames(1);
    ASSERT_TRUE(engine::FindObjectOfType<bw::BasicConfirmDialog>());
    tower->NavigateBack();
    RunFrames(2);
    EXPECT_FALSE(engine::FindObjectOfType<bw::BasicConfirmDialog>());
    EXPECT_NE(bw::SceneManagerWithParameters::currentScene, "MainMenu");
    // The same call leaves the tower now that no dialog is open. No frame is run before the check,
    // because currentScene changes within the call.
    tower->NavigateBack();
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "MainMenu");
}

TEST_F(ScreensTest, AfterTheCampaignBothBackAndContinueAbandonTheRun) {
    for (bool viaContinue : {false, true}) {
        SetUp();
        MakeRun(3, 3);
        // Any value will do: the test only checks that the key is gone at the end.
        engine::Prefs::SetString(SingleplayerManager::kRunDataKey, "x");
        EnemyPreviewSceneManager* tower = Tower();
        EXPECT_FALSE(tower->versusText->gameObject()->activeSelf());
        const float p = tower->CardPitch();
        // With no card left to stop on, the column travels one pitch plus half the canvas height,
        // still at one pitch a second. For a canvas 720 high that is 210 + 360 = 570 units, about
        // 2.71 seconds.
        const float d = p + std::floor(tower->CanvasSize().y / 2);
        EXPECT_FLOAT_EQ(tower->runningTween->duration(), d / p);
        ASSERT_TRUE(tower->gameWonTween);
        RunFrames(int((1.0 + d / p) * 60) + 3);
        EXPECT_TRUE(tower->youWinText->gameObject()->activeSelf());
        EXPECT_TRUE(tower->gameOverButtonsPanel->gameObject()->activeSelf());
        EXPECT_FALSE(tower->buttonsPanel->gameObject()->activeSelf());
        RunFrames(70);  // the weapons fly in
        EXPECT_NEAR(tower->weapon1->transform()->localPosition().x, tower->weapon1Position.x, 0.01f);
        if (viaContinue)
            tower->gameOverContinueButton->onClick.Invoke();
        else
            tower->NavigateBack();
        // One call is enough on either path: once the campaign is won, no confirm dialog stands
        // between the tower and the menu.
        EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "MainMenu") << viaContinue;
        EXPECT_FALSE(engine::Prefs::HasKey(SingleplayerManager::kRunDataKey));
    }
}

}  // namespace
}  // namespace bwtest
