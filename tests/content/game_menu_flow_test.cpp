// The in-fight menu and the music through the real scenes, each step printed: two pads join the same-device
// lobby and ready up; the fight's menu pauses and resumes; the referee's result shows on the game-over
// screen; restarts bring fresh fighters on the same seats; leave goes to the main menu, and the lobby seats
// the same pads again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/music_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/input_user.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/player_input_manager.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/local_fight.h"
#include "src/modes/music_manager.h"
#include "src/modes/player_canvas_controller.h"
#include "src/modes/players_manager.h"
#include "src/movesets/movesets_services.h"
#include "tests/content/lobby_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using bw::GameMaster;
using bw::GameMenu;

/// The lobby's scenes; the steps below are this flow's own.
class GameMenuFlow : public LobbyScenesTest {
protected:
    // Ends by putting the time scale back to 1, after the base teardown. An open menu holds it at
    // 0 and a fight runs at its own speed, so a test that stops on a failed assertion in either
    // state would otherwise hand that scale to the next test in the process.
    void TearDown() override {
        LobbyScenesTest::TearDown();
        Time::SetTimeScale(1);
    }
    // Flushes after each line, so the last step reached is on the console even when the next one
    // crashes or hangs.
    static void Step(const std::string& line) {
        std::printf("[flow] %s\n", line.c_str());
        std::fflush(stdout);
    }
    /// Frames until the fight's referee and fighters stand.
    void WaitForFight() {
        // Waits one frame at a time for at most 600 frames and stops early once the fight stands.
        // Running out is not reported by the loop itself but by the assertion below, which also
        // demands that the fight is still ready two frames later.
        for (int i = 0; i < 600 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
        RunFrames(2);
        ASSERT_TRUE(bw::LocalFight::Ready());
        ASSERT_TRUE(GameMenu::singleton) << "the scene loader made the menu";
    }
    /// Seat 2's fighter dies; 5 s of real time later the result is on the game-over screen.
    void GameOver() {
        auto* players = FindObjectOfType<bw::PlayersManager>();
        ASSERT_TRUE(players);
        // Index 1 is seat 2. The Heart reason chosen here is what the second row's text is
        // compared with further down, so the two must change together.
        players->players[1].playerHealth->Die(bw::DeathReason::Heart);
        // Bounded, so a referee that gives no result ends in a failed panel assertion instead of
        // an endless loop. The extra frame after it gives the menu a turn to show a result set in
        // the last one.
        for (int i = 0; i < 400 && !GameMaster::singleton->result; ++i) RunFrames(1);
        RunFrames(1);
        GameMenu& menu = *GameMenu::singleton;
        ASSERT_TRUE(menu.gameOverPanel->activeInHierarchy());
        EXPECT_EQ(menu.winnerTextGameOver->text, bw::LocalizationHelpers::LocalizedText("title_winner"));
        std::vector<std::string> rows;
        engine::Transform* list = menu.playerListPanel->transform();
        // Child 0 is not a player row and is skipped: with two fighters the list has three
        // children, and rows[0] is child 1.
        for (int i = 1; i < list->childCount(); ++i) {
            auto* row = list->GetChild(i)->gameObject()->GetComponent<bw::PlayerRowPanel>();
            rows.push_back(row->playerName->text + " | " + row->playerDeathReason->text);
        }
        ASSERT_EQ(rows.size(), 2u) << "one row per fighter";
        EXPECT_NE(rows[0].find("(seat 1) | "), std::string::npos) << rows[0];
        // Only the killed fighter's reason is fixed. Seat 1's row is checked just up to the
        // separator.
        EXPECT_NE(rows[1].find("(seat 2) | 心脏贯穿"), std::string::npos) << rows[1];
        Step("game over: " + menu.winnerTextGameOver->text + "; " + rows[0] + "; " + rows[1]);
    }
    // The pointers serve as identities to compare across a restart. Once the scene has been loaded
    // again, the old ones must not be dereferenced.
    std::vector<bw::PlayerHealth*> Fighters() {
        std::vector<bw::PlayerHealth*> out;
        for (const auto& p : FindObjectOfType<bw::PlayersManager>()->players)
            out.push_back(p.playerHealth.get());
        return out;
    }
};

// The stages build on each other and cannot be reordered alone: the two pads that join here fight,
// restart and join again at the end, while the map name and speed read from the first fight are
// what later stages are compared with.
TEST_F(GameMenuFlow, LobbyFightPauseGameOverRestartLeaveAndTheLobbyAgain) {
    Load("MainMenu");
    ASSERT_TRUE(bw::MusicManager::singleton);
    // Used for the main menu stage only; after scene changes the checks read the singleton afresh.
    const bw::MusicManager& music = *bw::MusicManager::singleton;
    EXPECT_EQ(music.currentSceneName, "default");
    ASSERT_FALSE(music.musicList.empty());
    // The first song needs an intro and an ending besides its loop, while the loop below asks only
    // for the main clip of each song, in mono.
    EXPECT_TRUE(music.musicList[0].AudioClip && music.musicList[0].StartAudioClip &&
                music.musicList[0].EndAudioClip);
    for (const bw::SongSound& song : music.musicList) {
        ASSERT_TRUE(song.AudioClip) << song.sceneName;
        EXPECT_EQ(song.AudioClip->channels(), 1) << song.sceneName;
    }
    // Each file must stay below 1 << 20 = 1,048,576 bytes; a file of exactly that size fails.
    for (const char* file : {bw::MusicContent::kMenuIntro, bw::MusicContent::kMenuLoop,
                             bw::MusicContent::kMenuEnding, bw::MusicContent::kFightLoop})
        EXPECT_LT(std::filesystem::file_size(Paths::ContentPath() / bw::MusicContent::kFolder / file),
                  1u << 20)
            << file;
    EXPECT_TRUE(music.startAudioSource->isPlaying()) << "the menu song from its intro";
    Step("MainMenu: the menu song");

    Load("LobbyLocalSettings");
    // Set before the lobby loads, so that no computer player takes one of the first two seats from
    // the pads.
    bw::MoveSetServices::gameSettings.get()->SetAiAmount(0);
    Load("LobbyLocal");
    auto* lobby = FindObjectOfType<bw::LobbyLocalManager>();
    ASSERT_TRUE(lobby);
    Gamepad& pad1 = JoinWithPad("flow-pad-1");
    Gamepad& pad2 = JoinWithPad("flow-pad-2");
    // The pads sit in the order they joined, pad1 in seat 1 and pad2 in seat 2. The stick check
    // after the restarts relies on this pairing.
    ASSERT_TRUE(lobby->lobbyLocalPlayers[0]->playerExists && lobby->lobbyLocalPlayers[1]->playerExists);
    lobby->lobbyLocalPlayers[0]->playerCanvasController->ReadyClicked();
    lobby->lobbyLocalPlayers[1]->playerCanvasController->ReadyClicked();
    Step("LobbyLocal: two pads joined and ready");
    // No fight scene is loaded by hand: both seats being ready is what leads there.
    WaitForFight();
    const std::string map = SceneManager::GetActiveScene().name();
    EXPECT_EQ(bw::MusicManager::singleton->currentSceneName, map) << "the fight song";
    // Kept because resuming must bring back this speed, which need not be 1.
    const float speed = GameMaster::singleton->currentGameSpeed;
    Step("fight on " + map + " at time scale " + std::to_string(speed));

    Press(pad1, "start");
    EXPECT_FALSE(GameMenu::GameMenuCurrentlyHidden());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(bw::MusicManager::singleton->currentSceneName, map) << "a paused fight keeps its music";
    Step("menu open: time scale 0");
    // The other pad closes the menu that pad1 opened, so the pause does not belong to the seat
    // that started it.
    Press(pad2, "start");
    EXPECT_TRUE(GameMenu::GameMenuCurrentlyHidden());
    EXPECT_FLOAT_EQ(Time::timeScale(), speed);
    Step("menu resumed: time scale " + std::to_string(Time::timeScale()));

    GameOver();
    std::vector<bw::PlayerHealth*> before = Fighters();
    // Restarts 1 and 2 are clicked on the game-over screen, since a GameOver comes before the loop
    // and another after restart 1. Restart 3 is clicked in the middle of a running fight. Each set
    // of fighters is compared with the one just before it.
    for (int restart = 1; restart <= 3; ++restart) {
        GameMenu::singleton->restartButton->onClick.Invoke();
        WaitForFight();
        std::vector<bw::PlayerHealth*> fresh = Fighters();
        ASSERT_EQ(fresh.size(), 2u);
        for (size_t i = 0; i < fresh.size(); ++i) EXPECT_NE(fresh[i], before[i]) << "fresh fighters";
        before = fresh;
        Step("restart " + std::to_string(restart) + ": fresh fighters on " +
             SceneManager::GetActiveScene().name());
        if (restart == 1) GameOver();
    }
    // One input user per human seat, each pad driving only its fighter.
    EXPECT_EQ(InputUser::all().size(), 2u);
    auto* players = FindObjectOfType<bw::PlayersManager>();
    Gamepad* pads[2] = {&pad1, &pad2};
    for (int seat = 0; seat < 2; ++seat) {
        EXPECT_EQ(players->players[size_t(seat)].playerInputManager->inputUser,
                  InputUser::FindUserPairedToDevice(*pads[seat]));
        // Queued input is seen only once frames run. With pad1 pushed, fighter 1 must read y above
        // 0.5 and fighter 2 must not; the next round expects the reverse.
        InputSystem::QueueValue(*pads[seat], "leftStick", Vector2{0, 1});
        RunFrames(2);
        for (int other = 0; other < 2; ++other)
            EXPECT_EQ(players->players[size_t(other)].playerInputManager->GetMoveInputFromControls().y > 0.5f,
                      other == seat)
                << "pad " << seat + 1 << ", fighter " << other + 1;
        // Without centring the stick, pad1's push would still move fighter 1 while pad2 is being
        // checked.
        InputSystem::QueueValue(*pads[seat], "leftStick", Vector2{0, 0});
        RunFrames(2);
    }
    Step("after three restarts: two input users, each pad drives only its fighter");

    GameOver();
    GameMenu::singleton->ReturnToLobbyGame();
    // Gives a scene change two frames to show itself before the name is compared.
    RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), map) << "return to lobby has no effect";
    GameMenu::singleton->leaveButton->onClick.Invoke();
    ASSERT_TRUE(WaitFor("MainMenu"));
    EXPECT_EQ(bw::MusicManager::singleton->currentSceneName, "default");
    Step("leave: MainMenu, the menu song again");

    Load("LobbyLocalSettings");
    Load("LobbyLocal");
    lobby = FindObjectOfType<bw::LobbyLocalManager>();
    ASSERT_TRUE(lobby);
    // Seats from the first visit must not be carried over; each pad has to press again to get one.
    for (const auto& seat : lobby->lobbyLocalPlayers) EXPECT_FALSE(seat->playerExists);
    Press(pad1, "buttonSouth");
    Press(pad2, "buttonSouth");
    // The match settings are at their defaults again, so a seat may be the computer's.
    int seated = 0;
    // Each match adds 1. Comparing device ids keeps a computer's seat, which also exists, out of
    // the count.
    for (const auto& seat : lobby->lobbyLocalPlayers)
        seated += seat->playerExists && (seat->deviceId == pad1.id() || seat->deviceId == pad2.id());
    EXPECT_EQ(seated, 2);
    EXPECT_EQ(InputUser::all().size(), 2u) << "one input user per seat";
    Step("LobbyLocal again: no seat taken, both pads joined again");
}

}  // namespace
}  // namespace bwtest
