// The in-fight menu on its authored template over a referee with bodiless fighters: the pause table, the list
// of fighters, the single-player game-over table, restart, the editor's way back, the options overlay, the
// free camera and the cursor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/flow/general_manager_content.h"
#include "content/modes/game_menu_template.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/mouse.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"
#include "src/flow/auto_restart.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/i_disableable_input_manager.h"
#include "src/modes/demo_free_camera_controls.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/local_fight.h"
#include "src/ui/basic_dialogs.h"
#include "tests/src/modes/fake_network_session.h"
#include "tests/src/modes/fight_set_up_fixture.h"

namespace bwtest {
namespace {

using bw::DeathReason;
using bw::GameMaster;
using bw::GameMenu;
using bw::PlayerHealth;
using engine::GameObject;
using engine::Time;

// Stands for an input reader that the menu has to switch off while it shows; the flag records the
// last call it got.
struct Reader : engine::Component, bw::IDisableableInputManager {
    bool enabled = true;
    void DisableInputManager() override { enabled = false; }
    void EnableInputManager() override { enabled = true; }
};

// A single-player run whose score the test sets by hand and whose calls it counts. Being installed
// at all is what gives the menu its single-player buttons. Fight results are ignored, so the score
// changes only when a test writes it.
struct FakeRun : engine::Component, bw::ISingleplayerRun {
    int wins = 0, losses = 0, nextScene = 0, forfeits = 0, abandons = 0;
    bool campaignWon = false;
    void Awake() override { bw::ModesServices::singleplayerRun.Install(this); }
    void HandleFightResult(bw::GameEndResultType, bool) override {}
    void MoveToNextScene() override { ++nextScene; }
    void ForfeitRound() override { ++forfeits; }
    void AbandonRun() override { ++abandons; }
    int RoundWins() const override { return wins; }
    int RoundLosses() const override { return losses; }
    bool PlayerWonTheCampaign() const override { return campaignWon; }
};

/// Fills the options slot while it lives, as the options overlay does.
struct FakeOptions : engine::Component, bw::IOptionsMenu {
    // There is no matching removal: destroying the component is itself expected to empty the slot,
    // and the overlay test relies on that.
    void Awake() override { bw::FlowServices::optionsMenu.Install(this); }
};

/// An empty fight map with the core manager; a referee made as the scene loader makes it, bodiless fighters
/// registered with it, and the menu from its template.
class GameMenuTest : public FightSetUpTest {
protected:
    void SetUp() override {
        FightSetUpTest::SetUp();
        // The UI's frame step, as the game installs it: navigation and clicks.
        engine::Ui::Install();
        // Table tests call SetUp again for each row, and the pointers still in the list belong to
        // fighters of the world just torn down.
        players.clear();
        bw::PlaceGeneralManager();
        // Registered scenes can still be there from an earlier test or row, hence the check. Their
        // builders are empty: after a load the scene has no referee and no menu until Fight makes
        // them.
        for (const char* name : {"map_MenuCheck", "MainMenu", "MoveEditor", "MoveEditorTestMoveSet"})
            if (!engine::SceneManager::HasScene(name))
                engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
        Load("map_MenuCheck");
    }
    void TearDown() override {
        engine::Application::SetFocused(true);
        FightSetUpTest::TearDown();
        // Set after the base has torn down, so the next test starts at normal speed whether this
        // one ended at 0.5 or paused at 0.
        Time::SetTimeScale(1);
    }
    // A failed ASSERT in here returns from Load only and the caller carries on. The wait ends
    // after at most 20 frames, and the active scene's name then tells whether the load went
    // through.
    void Load(const std::string& scene, std::optional<bw::SceneParameters> parameters = std::nullopt) {
        ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene(scene, std::move(parameters)));
        for (int i = 0; i < 20 && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), scene);
    }
    /// The referee at match speed 0.5, fighters named after their seats, then the menu.
    GameMenu* Fight(int fighters) {
        // Both made in one frame, as the scene loader makes them: the referee finds the menu when it starts.
        GameObject* object = GameObject::Create("GameMaster");
        // The factory returns an interface; the cast is valid because that factory makes a
        // GameMaster.
        referee =
            static_cast<GameMaster*>(bw::FlowServices::gameMasterFactory->AddGameMaster(*object, false));
        GameObject* root = engine::Templates::Instantiate(GameMenu::kTemplate);
        RunFrames(1);
        for (int i = 0; i < fighters; ++i) {
            auto* f = GameObject::Create("Fighter")->AddComponent<PlayerHealth>();
            f->ai = true;
            f->playerNum = i + 1;
            // Names run A, B, C and so on by index, so the list test can tell rows apart. This
            // gives letters for up to 26 fighters.
            f->playerName = std::string(1, char('A' + i));
            f->gameMaster = engine::Ref<bw::IGameMaster>(referee);
            referee->RegisterPlayer(*f);
            players.push_back(f);
        }
        // A speed other than 1 lets the tests tell a menu that gives back the match's speed from
        // one that just sets the scale to 1.
        referee->SetTimeScale(0.5f);
        RunFrames(1);
        // Null when the template could not be instantiated or has no menu on it, which is why each
        // test asserts it first.
        return root ? root->GetComponent<GameMenu>() : nullptr;
    }
    // Press and release get a frame each, so both are seen as separate changes and the next tap
    // counts as a new press.
    void Tap(const char* key) {
        engine::InputSystem::QueueKey(key, true);
        RunFrames(1);
        engine::InputSystem::QueueKey(key, false);
        RunFrames(1);
    }
    // An unset reference counts as not shown. It asks for activeInHierarchy, so a button that is
    // on under a hidden parent is not shown either.
    static bool Shown(const engine::Ref<engine::Button>& b) {
        return b && b->gameObject()->activeInHierarchy();
    }
    static bool Shown(const engine::Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
    // Null both when there is no event system and when nothing is selected.
    static GameObject* Selected() {
        engine::EventSystem* events = engine::EventSystem::current();
        return events ? events->currentSelectedGameObject() : nullptr;
    }
    /// Each row's name and reason, top to bottom, without the header.
    static std::vector<std::string> Rows(const GameMenu& menu) {
        std::vector<std::string> rows;
        engine::Transform* list = menu.playerListPanel->transform();
        // Child 0 is the header. A child without a row component gives "?" instead of being
        // skipped, so a wrong child shows up in the comparison.
        for (int i = 1; i < list->childCount(); ++i) {
            auto* row = list->GetChild(i)->gameObject()->GetComponent<bw::PlayerRowPanel>();
            rows.push_back(row ? row->playerName->text + " | " + row->playerDeathReason->text : "?");
        }
        return rows;
    }

    GameMaster* referee = nullptr;
    std::vector<PlayerHealth*> players;
};

TEST_F(GameMenuTest, ThePauseTableOffline) {
    // The touch canvas and the reader are there before the menu, and the steps below check that
    // both go off while it shows and come back after it.
    GameObject* touch = GameObject::Create("Input_Canvas");
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    GameMenu* menu = Fight(2);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GameMenu::singleton.get(), menu);
    EXPECT_TRUE(GameMenu::GameMenuCurrentlyHidden());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(menu->restartButton->gameObject()->activeSelf()) << "a local fight restarts";
    // These buttons do not belong in a plain local fight. The check reads each button's own switch
    // with activeSelf, because activeInHierarchy would also be false for a button whose parent is
    // hidden.
    for (const auto* b :
         {&menu->continueButton, &menu->forfeitRoundButton, &menu->abandonRunButton, &menu->movesetButton,
          &menu->returnToLobbyButton, &menu->backToMoveSetEditButton, &menu->saveReplayButton})
        EXPECT_FALSE((*b)->gameObject()->activeSelf()) << (*b)->gameObject()->name();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    // The steps build on one another: each starts from the state the last one left, so they must
    // alternate between opening and closing. Both ways in, key and touch button, and both ways out
    // are covered.
    const Step steps[] = {
        {"the menu key opens", [&] { Tap("escape"); }, true},
        {"the menu key resumes", [&] { Tap("escape"); }, false},
        {"the touch pause button opens", [] { bw::InputServices::gameMenu->ShowMenu(); }, true},
        {"the resume button resumes", [&] { menu->resumeButton->onClick.Invoke(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        RunFrames(1);
        // Visibility is asked twice, through the static function and through the installed slot,
        // since other code may use either.
        EXPECT_EQ(GameMenu::GameMenuCurrentlyHidden(), !s.shown);
        EXPECT_EQ(bw::FlowServices::gameMenu->GameMenuCurrentlyHidden(), !s.shown);
        EXPECT_FLOAT_EQ(Time::timeScale(), s.shown ? 0.0f : 0.5f);
        EXPECT_EQ(touch->activeSelf(), !s.shown);
        EXPECT_EQ(reader->enabled, !s.shown);
        if (s.shown) {
            EXPECT_EQ(Selected(), menu->resumeButton->gameObject()) << "resume is selected";
        }
    }

    // Resume with a confirm dialog open closes only the dialog.
    Tap("escape");
    // With the menu open and a dialog over it, the first resume goes to the dialog. The menu has
    // to stay up and time has to stay at 0.
    ASSERT_TRUE(bw::GeneralManager::CreateConfirmDialog("text", "title", false));
    menu->resumeButton->onClick.Invoke();
    RunFrames(1);
    EXPECT_FALSE(bw::GeneralManager::DialogShown());
    EXPECT_FALSE(GameMenu::GameMenuCurrentlyHidden());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

    // A result while paused: the game-over screen, and the fight runs on; the menu key changes nothing.
    referee->GameOver(false);
    RunFrames(1);
    EXPECT_TRUE(Shown(menu->gameOverPanel));
    EXPECT_FALSE(Shown(menu->resumeButton));
    EXPECT_EQ(menu->winnerTextGameOver->text, bw::LocalizationHelpers::LocalizedText("title_winner"));
    // The menu object is still on screen, yet the speed is back at the match's 0.5 and not at 0.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // Two taps, because a key that still toggled the menu would hide it on one of them.
    for (int i = 0; i < 2; ++i) {
        Tap("escape");
        EXPECT_FALSE(GameMenu::GameMenuCurrentlyHidden());
        EXPECT_TRUE(Shown(menu->gameOverPanel));
        EXPECT_FALSE(touch->activeSelf());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "after game over the menu no longer pauses";
    }

    engine::Destroy(menu->gameObject());
    // Destroy is deferred, so a frame has to pass before the singleton and both slots are empty.
    // With no menu left, the static query must answer hidden.
    RunFrames(1);
    EXPECT_FALSE(GameMenu::singleton);
    EXPECT_TRUE(GameMenu::GameMenuCurrentlyHidden());
    EXPECT_FALSE(bw::FlowServices::gameMenu);
    EXPECT_FALSE(bw::InputServices::gameMenu);
}

TEST_F(GameMenuTest, EveryMenuTextKeyHasItsTextAndNoTextShowsAKey) {
    int count = 0;
    const bw::GameMenuTemplate::StringEntry* table = bw::GameMenuTemplate::StringTable(count);
    // Looks up each key of the menu's own table, so a key that was never installed or was
    // overwritten with other text fails by name.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(bw::LocalizationHelpers::LocalizedText(table[i].key), table[i].text) << table[i].key;
    GameMenu* menu = Fight(2);
    ASSERT_NE(menu, nullptr);
    // Ending the game first brings in the texts that are set only on the game-over screen.
    referee->GameOver(false);
    RunFrames(1);
    // The true argument includes inactive texts, so buttons hidden in this kind of fight are
    // checked too.
    for (engine::Text* t : menu->GetComponentsInChildren<engine::Text>(true)) {
        EXPECT_EQ(t->text.find("[["), std::string::npos) << t->text;
        for (int i = 0; i < count; ++i) EXPECT_NE(t->text, table[i].key);
        // Searching backwards from position 0 can match only at the very start, so this fails just
        // for texts that begin with "title_".
        EXPECT_NE(t->text.rfind("title_", 0), 0u) << t->text;
    }
}

TEST_F(GameMenuTest, NetworkedPlayNeverPausesAndNeverRestarts) {
    // Installed before Fight, so that the referee and the menu start as those of a network client
    // and the menu picks its buttons accordingly.
    bw::FighterServices::network.Install(GameObject::Create("Client")->AddComponent<ClientSession>());
    GameMenu* menu = Fight(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->movesetButton->gameObject()->activeSelf()) << "the move sets, networked only";
    EXPECT_FALSE(menu->restartButton->gameObject()->activeSelf());
    Tap("escape");
    EXPECT_FALSE(GameMenu::GameMenuCurrentlyHidden());
    // The menu is open, but the shared fight has to run on at 0.5.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    menu->RestartGame();
    // A restart that is accepted sets this flag within the call, as the restart test shows, so it
    // can be checked without running a frame.
    EXPECT_FALSE(bw::SceneManagerWithParameters::loadingGameScene);
    bw::FighterServices::network.Reset();
}

TEST_F(GameMenuTest, TheListShowsTheLivingFirstThenTheLatestDeathsWithTheirReasons) {
    GameMenu* menu = Fight(5);
    ASSERT_NE(menu, nullptr);
    // A alive; B at 10 s; C at 20 s; D and E both at 15 s (registration order); E's reason unknown.
    auto& records = referee->registeredPlayers;
    // The index is the fighter's place in registration order: 1 is B, seat 2.
    const struct {
        int index;
        float at;
        DeathReason reason;
    } deaths[] = {{1, 10, DeathReason::Heart},
                  {2, 20, DeathReason::Bleedout},
                  {3, 15, DeathReason::Fall},
                  {4, 15, DeathReason::Unknown}};
    // Writes into the referee's records instead of killing the fighters, which gives exact times,
    // including the tie at 15 s, and starts no result timer.
    for (const auto& d : deaths) {
        records[size_t(d.index)].deathTime = d.at;
        records[size_t(d.index)].deathReason = d.reason;
    }
    menu->ShowMenu();
    // By time the dead come as 20, 15, 15, 10, that is C, D, E, B, with D before E as they
    // registered. An unknown reason is left blank, so E's row ends the same way as that of A, who
    // is alive.
    EXPECT_EQ(Rows(*menu),
              (std::vector<std::string>{"A (seat 1) | ", "C (seat 3) | 失血过多", "D (seat 4) | 高处坠落",
                                        "E (seat 5) | ", "B (seat 2) | 心脏贯穿"}));
    EXPECT_FALSE(menu->ping->gameObject()->activeSelf());

    // Reopened: the rows are built again, not added; a fighter that is gone leaves a row without a name.
    engine::Destroy(players[0]->gameObject());
    RunFrames(1);
    menu->ShowMenu();
    // Opened twice more on purpose: if rows were added to the old ones there would be more than
    // the five checked below.
    menu->ShowMenu();
    const std::vector<std::string> rows = Rows(*menu);
    ASSERT_EQ(rows.size(), 5u);
    // The record of the destroyed fighter has no death time, so it keeps its place among the
    // living at the top, with both name and reason empty.
    EXPECT_EQ(rows[0], " | ");
}

TEST_F(GameMenuTest, TheEditorTestFightHasNoListAndHandsTheEditorItsParameters) {
    auto moveSet = Set();
    // The scene has to be active, with its parameters, before the menu is made, because the menu
    // chooses its buttons by it.
    Load(GameMenu::kEditorTestScene, bw::SceneParameters{{"MoveSet", moveSet}, {"SelectedStance", 2}});
    GameMenu* menu = Fight(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->leaveButton->gameObject()->activeSelf());
    EXPECT_TRUE(menu->backToMoveSetEditButton->gameObject()->activeSelf());
    menu->ShowMenu();
    EXPECT_FALSE(Shown(menu->playerListPanel));
    menu->backToMoveSetEditButton->onClick.Invoke();
    for (int i = 0; i < 20 && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MoveEditor");
    const bw::SceneParameters* handed = bw::SceneManagerWithParameters::GetParameters();
    ASSERT_NE(handed, nullptr);
    // Two entries came in with the scene, and "SelectedMove" is the third, added on the way back.
    EXPECT_EQ(handed->size(), 3u);
    const auto* set =
        bw::SceneManagerWithParameters::GetParameter<std::shared_ptr<const bw::MoveSet>>("MoveSet");
    ASSERT_NE(set, nullptr);
    // Compares pointers: the editor must get the very same move set, not an equal copy.
    EXPECT_EQ(*set, moveSet);
    ASSERT_NE(bw::SceneManagerWithParameters::GetParameter<int>("SelectedStance"), nullptr);
    ASSERT_NE(bw::SceneManagerWithParameters::GetParameter("SelectedMove"), nullptr);
    // The entry has to be there but hold no value. That is different from a missing key, which the
    // null check above would catch.
    EXPECT_FALSE(bw::SceneManagerWithParameters::GetParameter("SelectedMove")->has_value()) << "none";
}

TEST_F(GameMenuTest, TheSingleplayerGameOverTable) {
    // A score and result with the panels and buttons that must then be visible, in the order
    // title, resume, continue, leave, abandon, forfeit. The last field names the button that must
    // be selected.
    struct Case {
        const char* what;
        int wins, losses;
        bool campaignWon;
        bw::GameEndResultType result;
        bool title, resume, cont, leave, abandon, forfeit;
        const char* selected;
    };
    using R = bw::GameEndResultType;
    // The title appears once the fight is decided: with 1:0 or 0:1 it stays off, with two wins or
    // two losses it is on. A second loss leaves nothing but the leave button, and a won campaign
    // nothing but continue. Resume and forfeit are gone in every row.
    const Case cases[] = {
        {"a round won, not the last", 1, 0, false, R::Win, false, false, true, true, true, false,
         "ContinueButton"},
        {"a round lost, the first", 0, 1, false, R::Loss, false, false, true, true, true, false,
         "ContinueButton"},
        {"the fight won", 2, 1, false, R::Win, true, false, true, true, true, false, "ContinueButton"},
        {"the campaign won", 2, 0, true, R::Win, true, false, true, false, false, false, "ContinueButton"},
        {"the second loss", 1, 2, false, R::Loss, true, false, false, true, false, false, "LeaveButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The run has to be installed before the menu is made, as the checks on the in-round
        // buttons follow straight after.
        auto* run = GameObject::Create("Run")->AddComponent<FakeRun>();
        GameMenu* menu = Fight(2);
        ASSERT_NE(menu, nullptr);
        // During the round: forfeit and abandon, no leave, no restart.
        EXPECT_TRUE(menu->forfeitRoundButton->gameObject()->activeSelf());
        EXPECT_TRUE(menu->abandonRunButton->gameObject()->activeSelf());
        EXPECT_FALSE(menu->leaveButton->gameObject()->activeSelf());
        EXPECT_FALSE(menu->restartButton->gameObject()->activeSelf());
        // Restart is tried on the menu itself and through its slot, since the second is the way
        // the Restart action takes.
        menu->RestartGame();
        bw::FlowServices::gameMenu->RestartGame();
        EXPECT_FALSE(bw::SceneManagerWithParameters::loadingGameScene) << "no restart in a run";

        // The score is written before the result is shown, because the menu reads wins and losses
        // from the run to choose its buttons.
        run->wins = c.wins;
        run->losses = c.losses;
        run->campaignWon = c.campaignWon;
        bw::WinScreenInfo info;
        info.gameEndResultType = c.result;
        // Handed to the menu directly, without the referee, so each row controls the result type
        // exactly and no timer is involved.
        menu->ShowWinScreenInfo(info);
        RunFrames(1);
        EXPECT_EQ(Shown(menu->gameOverTextPanel), c.title);
        EXPECT_EQ(Shown(menu->resumeButton), c.resume);
        EXPECT_EQ(Shown(menu->continueButton), c.cont);
        EXPECT_EQ(Shown(menu->leaveButton), c.leave);
        EXPECT_EQ(Shown(menu->abandonRunButton), c.abandon);
        EXPECT_EQ(Shown(menu->forfeitRoundButton), c.forfeit);
        ASSERT_NE(Selected(), nullptr);
        EXPECT_EQ(Selected()->name(), c.selected);
        // Holds only for the second loss; after a first loss the title is hidden and its text does
        // not matter.
        if (c.result == R::Loss && c.title) {
            EXPECT_EQ(menu->winnerTextGameOver->text,
                      bw::LocalizationHelpers::LocalizedText("title_you_lost"));
        }
        if (c.leave) {
            menu->leaveButton->onClick.Invoke();
            RunFrames(1);
            // At two losses the leave button passes control to the run: MoveToNextScene is called
            // once and the scene stays. In the other rows it loads the main menu and the run hears
            // nothing.
            const bool ends = c.losses >= 2;
            EXPECT_EQ(run->nextScene, ends ? 1 : 0) << "the lost run's leave is the run's continue";
            EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, ends ? "map_MenuCheck" : "MainMenu");
        }
        // Empties the slot by hand, so neither the next row nor the next test meets this run.
        bw::ModesServices::singleplayerRun.Reset();
    }
}

TEST_F(GameMenuTest, RestartReloadsTheFightByButtonActionAndAutoRestart) {
    struct Case {
        const char* what;
        std::function<void(GameMenu&)> restart;
    };
    // Three ways into the same restart: the menu's button, the installed slot and the AutoRestart
    // component. Each gets a fight of its own, because a restart destroys the one it was called
    // on.
    const Case cases[] = {
        {"the button", [](GameMenu& m) { m.restartButton->onClick.Invoke(); }},
        {"the Restart action", [](GameMenu&) { bw::FlowServices::gameMenu->RestartGame(); }},
        {"AutoRestart",
         [](GameMenu&) { GameObject::Create("AutoRestart")->AddComponent<bw::AutoRestart>()->RestartNow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GameMenu* menu = Fight(2);
        ASSERT_NE(menu, nullptr);
        c.restart(*menu);
        EXPECT_TRUE(bw::SceneManagerWithParameters::loadingGameScene);
        EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "map_MenuCheck");
        for (int i = 0; i < 20 && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
        // The map was registered with an empty builder, so the reloaded scene has no menu. An
        // empty singleton therefore shows that the old one went with the old scene.
        EXPECT_FALSE(GameMenu::singleton) << "the map and its menu were built again";
    }
}

TEST_F(GameMenuTest, TheOptionsOverlayHidesTheButtonsUntilItsSlotEmpties) {
    GameMenu* menu = Fight(2);
    ASSERT_NE(menu, nullptr);
    menu->ShowMenu();
    // Not built yet: a message, the menu as it was.
    menu->optionsButton->onClick.Invoke();
    RunFrames(1);
    // No options template is registered at this point, so the click can only bring up a message
    // and must leave the buttons alone.
    EXPECT_TRUE(bw::GeneralManager::DialogShown());
    EXPECT_TRUE(Shown(menu->menuButtonHolder));
    // Clears the message away, so that what follows depends on the overlay alone and not on an
    // open dialog.
    for (auto* dialog : engine::FindObjectsOfType<bw::BasicInfoDialog>())
        engine::Destroy(dialog->gameObject());
    RunFrames(1);

    // From here on the options button finds a template. Its object fills the options slot on being
    // built, which is how the menu knows that the overlay is open.
    engine::Templates::Register(bw::GameMenuTemplate::kOptionsPanel, [] {
        GameObject* g = GameObject::Create("Options");
        g->AddComponent<FakeOptions>();
        return g;
    });
    menu->optionsButton->onClick.Invoke();
    RunFrames(1);
    ASSERT_TRUE(menu->playerOptionsManager);
    EXPECT_FALSE(Shown(menu->menuButtonHolder));
    EXPECT_FALSE(Shown(menu->playerListPanel));
    // Both calls would normally bring the buttons back. While the slot is filled they must not,
    // and time must stay at 0.
    menu->HideMenuTemporarily(false);
    menu->ShowMenu();
    RunFrames(1);
    EXPECT_FALSE(Shown(menu->menuButtonHolder)) << "the overlay's own calls do not bring them back";
    EXPECT_FALSE(GameMenu::GameMenuCurrentlyHidden()) << "resume does nothing over the overlay";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

    auto* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // Clears the selection first, so the check at the end shows that the menu itself selected
    // resume again.
    events->SetSelectedGameObject(nullptr);
    // The menu holds the overlay through its interface, which has no game object. The dynamic_cast
    // goes across to the component side of the same object, which works because FakeOptions
    // derives from both.
    engine::Destroy(dynamic_cast<engine::Component*>(menu->playerOptionsManager.get())->gameObject());
    // Destruction is deferred, so one frame removes the overlay and the next lets the menu notice
    // the empty slot.
    RunFrames(2);
    EXPECT_TRUE(Shown(menu->menuButtonHolder));
    EXPECT_TRUE(Shown(menu->playerListPanel));
    EXPECT_EQ(Selected(), menu->resumeButton->gameObject());
}

TEST_F(GameMenuTest, TheFreeCameraHoldsStillWhileTheMenuShows) {
    // A static setting: it must be on before Start, so that the camera gets its free controls
    // during set-up, and it is turned off again at the end for the other tests.
    bw::SettingsHelper::freecam = true;
    SpawnPoints(2);
    bw::PlayersManager* manager = Start({Human(), Ai()});
    RunFrames(1);
    GameObject* camera = manager->players[0].camera->gameObject();
    auto* free = camera->GetComponent<bw::DemoFreeCameraControls>();
    ASSERT_NE(free, nullptr);
    GameObject* root = engine::Templates::Instantiate(GameMenu::kTemplate);
    RunFrames(1);
    Tap("f1");
    ASSERT_TRUE(free->FreeCameraActive());
    root->GetComponent<GameMenu>()->ShowMenu();
    const engine::Vector3 before = camera->transform()->position();
    // A forward speed would carry the camera along over the next three frames if the controls
    // still ran, so an unchanged position means something.
    free->forwardSpeed = 1.0f;
    RunFrames(3, 0.1);
    EXPECT_FALSE(free->FreeCameraActive());
    // Exact equality is right here, as the camera must not be moved at all.
    EXPECT_EQ(camera->transform()->position(), before);
    bw::SettingsHelper::freecam = false;
}

TEST_F(GameMenuTest, TheCursorIsFreeWithTheMenuLockedAfterResumeAndFreeAtGameOver) {
    // Unlike the empty map of the other tests this one needs spawn points and a floor, because a
    // real local fight with two seats is started on it.
    engine::SceneManager::RegisterScene("map_MenuMouse", [this](engine::Scene) {
        SpawnPoints(2);
        GameObject* ground = GameObject::Create("Floor");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
    });
    bw::FightSetup setup;
    setup.map = "map_MenuMouse";
    setup.seats = {Human(), Ai()};
    ASSERT_TRUE(bw::LocalFight::Start(std::move(setup)));
    for (int i = 0; i < 60 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
    RunFrames(2);
    // Fight is not called in this test, so the menu comes from the singleton, and the fixture's
    // referee pointer stays null.
    GameMenu* menu = GameMenu::singleton.get();
    ASSERT_NE(menu, nullptr) << "the scene loader made the menu";
    EXPECT_TRUE(engine::Mouse::cursorLocked());
    Tap("escape");
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "the menu frees the cursor";
    // Resume has to be selected first, since the next key press moves on from whatever is
    // selected.
    ASSERT_EQ(Selected(), menu->resumeButton->gameObject());
    Tap("downArrow");
    EXPECT_EQ(Selected(), menu->restartButton->gameObject())
        << "the first navigation moves the selection: " << (Selected() ? Selected()->name() : "none");
    Tap("escape");
    EXPECT_TRUE(engine::Mouse::cursorLocked()) << "resume holds it again";
    // Uses the singleton because this referee was made by the scene loader. The cursor is held
    // just before, so its release can come only from the end of the game.
    GameMaster::singleton->GameOver(false);
    RunFrames(1);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "free at game over";
}

}  // namespace
}  // namespace bwtest
