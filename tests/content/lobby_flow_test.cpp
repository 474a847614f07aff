// A local match from the main menu and back, headless, through the real scenes, each step printed: the
// match settings, two pads joining and readying, the fight they start, its result and the way out, and the
// lobby again with the same pads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/input_user.h"
#include "engine/input/keyboard.h"
#include "engine/input/player_input.h"
#include "engine/ui/button.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/player_input_manager.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/game_settings_panel.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/local_fight.h"
#include "src/modes/player_canvas_controller.h"
#include "src/modes/players_manager.h"
#include "src/movesets/game_settings_helper.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"
#include "tests/content/lobby_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

// Plays one local match from start to finish in a single test: it invokes menu buttons found by
// object name, joins two virtual pads and lets real scene loads happen in between. The stages
// share state and must run in this order: the settings holder filled in stage 1 governs the lobby
// and the fight, the seats and move sets chosen in stage 2 are compared with the fighters of stage
// 3, and the same two pads must be free to join again in stage 5. Assertions stop the run where a
// later stage would read a null object.
class LobbyFlow : public LobbyScenesTest {
protected:
    // Gives null both when no object of that name is found and when the object carries no Button.
    static Button* Named(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<Button>() : nullptr;
    }
    // Flushed after each line so that the steps already passed are on the console if the test
    // later crashes.
    static void Step(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
};

TEST_F(LobbyFlow, FromTheMenuThroughTheLobbyToTheFightAndBack) {
    Load("MainMenu");
    // Compared again at the very end: two visits to the lobby must leave the listening count where
    // it was.
    const int listeningBefore = InputUser::listenForUnpairedDeviceActivity();

    // 1. The match settings: one computer seat, speed 0.75, the second map.
    ASSERT_TRUE(Named("LocalFightButton"));
    Named("LocalFightButton")->onClick.Invoke();
    ASSERT_TRUE(WaitFor("LobbyLocalSettings"));
    bw::GameSettingsPanel* panel = bw::GameSettingsPanel::singleton.get();
    ASSERT_TRUE(panel);
    bw::IGameSettingsManager* holder0 = bw::MoveSetServices::gameSettings.get();
    // Up from 1 to 2 and back to 1, so the expected value has gone through the row's own change
    // handling instead of being the untouched default.
    panel->aiAmountSelect->ChangeValue(1);
    panel->aiAmountSelect->ChangeValue(-1);
    // Steps until the holder stores 0.75, at most four times. The exact comparison works because
    // 0.75 has an exact binary form; if no step reaches it, the check on TimeScaleMin below fails.
    for (int i = 0; i < 4 && !(holder0 && holder0->TimeScaleMin() == 0.75f); ++i)
        panel->timeScaleMinSelect->ChangeValue(1);
    panel->mapSelect->ChangeValue(1);
    bw::IGameSettingsManager* holder = bw::MoveSetServices::gameSettings.get();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->AiAmount(), 1);
    EXPECT_FLOAT_EQ(holder->TimeScaleMin(), 0.75f);
    const std::string map = holder->SelectedMap();
    EXPECT_EQ(map, bw::FightMaps::Names()[1]);
    Step("1. LobbyLocalSettings: AI " + std::to_string(holder->AiAmount()) + ", speed " +
         std::to_string(holder->TimeScaleMin()) + ", map " + map);

    // 2. The lobby: two pads join seats 1 and 3; the second changes move set and equipment; both ready.
    Named("ContinueButton")->onClick.Invoke();
    ASSERT_TRUE(WaitFor("LobbyLocal"));
    auto* lobby = FindObjectOfType<bw::LobbyLocalManager>();
    ASSERT_TRUE(lobby);
    EXPECT_EQ(bw::MoveSetServices::gameSettings.get(), holder) << "the settings' holder stays in charge";
    Gamepad& pad1 = JoinWithPad("flow-pad-1");
    Gamepad& pad2 = JoinWithPad("flow-pad-2");
    // A copy of the list, because stage 3 still reads the seats after the fight scene has replaced
    // the lobby.
    auto seats = lobby->lobbyLocalPlayers;
    ASSERT_EQ(seats[0]->deviceId, pad1.id());
    ASSERT_TRUE(seats[1]->ai());
    ASSERT_EQ(seats[2]->deviceId, pad2.id());
    bw::PlayerCanvasController* second = seats[2]->playerCanvasController.get();
    const bw::MoveSetList listed = second->ListedMoveSets();
    size_t chosenSet = 0;
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i]->name == bw::MoveSetHelpers::GetMovesetByName("moveset_basic_sword_and_shield")->name)
            chosenSet = i;
    // Button i belongs to listed set i, so one index picks both.
    second->MoveSetButtonClicked(second->moveSetButtonList[chosenSet].get(), listed[chosenSet]);
    std::vector<bw::EquippedEquipment> chosen = seats[2]->GetSelectedEquipment();
    ASSERT_FALSE(chosen.empty());
    // One item fewer than the set brings along, so stage 3 can tell the chosen list from the
    // default one.
    chosen.pop_back();
    seats[2]->SetEquipment(chosen);
    const std::string firstSet = seats[0]->GetMoveSet()->name, secondSet = seats[2]->GetMoveSet()->name;
    seats[0]->playerCanvasController->ReadyClicked();
    Step("2. LobbyLocal: pad 1 in P" + std::to_string(seats[0]->playerNumber) + " (" + firstSet +
         "), pad 2 in P" + std::to_string(seats[2]->playerNumber) + " (" + secondSet + ", " +
         std::to_string(chosen.size()) + " items), both ready");
    // The last occupied seat to get ready: this click starts the load of the map, which is why the
    // step is printed before it.
    second->ReadyClicked();

    // 3. The map: each fighter has its seat's move set (a copy) and equipment, each pad drives only its own.
    ASSERT_TRUE(WaitFor(map));
    // An active scene is not yet a playable one, so the fighters are read once the fight reports
    // itself ready.
    for (int i = 0; i < 600 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
    ASSERT_TRUE(bw::LocalFight::Ready());
    auto* players = FindObjectOfType<bw::PlayersManager>();
    ASSERT_TRUE(players);
    // Two pads and one computer; the empty fourth seat adds no fighter. The list follows seat
    // order: index 0 is pad 1, 1 the computer, 2 pad 2.
    ASSERT_EQ(players->players.size(), 3u);
    const bw::GamePlayer& fighter1 = players->players[0];
    const bw::GamePlayer& fighter3 = players->players[2];
    EXPECT_EQ(fighter1.playerHealth->playerAnimator->moveSet->name, firstSet);
    EXPECT_EQ(fighter3.playerHealth->playerAnimator->moveSet->name, secondSet);
    EXPECT_NE(fighter3.playerHealth->playerAnimator->moveSet.get(), seats[2]->GetMoveSet().get()) << "a copy";
    EXPECT_EQ(fighter3.playerHealth->currentlyEquippedEquipment.size(), chosen.size());
    const InputUser user1 = InputUser::FindUserPairedToDevice(pad1);
    const InputUser user2 = InputUser::FindUserPairedToDevice(pad2);
    ASSERT_TRUE(user1.valid() && user2.valid());
    EXPECT_FALSE(user1 == user2);
    EXPECT_EQ(fighter1.playerInputManager->inputUser, user1);
    EXPECT_EQ(fighter3.playerInputManager->inputUser, user2);
    EXPECT_EQ(fighter1.playerInputManager->inputUser.pairedDevices().size(), 1u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);
    // The seats outlive the lobby, but the canvas and input objects they pointed to must read as
    // gone.
    for (const auto& seat : seats) {
        EXPECT_FALSE(seat->canvasObject);
        EXPECT_FALSE(seat->playerInput);
    }
    Step("3. " + map + ": " + fighter1.playerHealth->playerAnimator->moveSet->name + " on pad 1, " +
         fighter3.playerHealth->playerAnimator->moveSet->name + " on pad 2, time scale " +
         std::to_string(Time::timeScale()));

    // 4. The referee's result on the game-over screen, one row per fighter; the menu key changes nothing
    // there, the screen's leave goes to the main menu.
    bw::GameMaster* referee = bw::GameMaster::singleton.get();
    ASSERT_TRUE(referee);
    // With the other two dead, fighter 1 is the last one standing and the result must be a win.
    players->players[1].playerHealth->Die(bw::DeathReason::Unknown);
    players->players[2].playerHealth->Die(bw::DeathReason::Unknown);
    // Frames of 1/30 instead of the default step, up to 2000 of them, give the referee about 67
    // seconds of frame time to decide.
    for (int i = 0; i < 2000 && !referee->result; ++i) RunFrames(1, 1.0 / 30.0);
    ASSERT_TRUE(referee->result);
    EXPECT_EQ(referee->result->gameEndResultType, bw::GameEndResultType::Win);
    ASSERT_TRUE(referee->result->winningPlayerName);
    Step("4. the result: " + std::string(bw::EnumName(referee->result->gameEndResultType)) + ", " +
         *referee->result->winningPlayerName);
    bw::GameMenu* menu = bw::GameMenu::singleton.get();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->gameOverPanel->activeInHierarchy());
    EXPECT_EQ(menu->playerListPanel->transform()->childCount(), 4) << "the header and three rows";
    Press(pad1, "start");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), map) << "the menu key changes nothing at game over";
    EXPECT_TRUE(menu->gameOverPanel->activeInHierarchy());
    menu->leaveButton->onClick.Invoke();
    ASSERT_TRUE(WaitFor("MainMenu"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Named("LocalFightButton")->onClick.Invoke();
    ASSERT_TRUE(WaitFor("LobbyLocalSettings"));
    // Asked for again, since the values now come from a fresh settings screen and the pointer of
    // stage 1 may no longer be the one in charge.
    holder = bw::MoveSetServices::gameSettings.get();
    // A newly built manager supplies the expected values, so a changed default does not break
    // these checks.
    const bw::GameSettingsManager defaults;
    EXPECT_EQ(holder->AiAmount(), defaults.aiAmount);
    EXPECT_FLOAT_EQ(holder->TimeScaleMin(), defaults.timeScaleMin);
    EXPECT_EQ(holder->SelectedMap(), bw::GameSettingsManager::kDefaultMap);
    Step("   the game-over screen's leave: MainMenu; LobbyLocalSettings at its defaults (AI " +
         std::to_string(holder->AiAmount()) + ", map " + holder->SelectedMap() + ")");

    // 5. The lobby again: nobody seated; the same pads join, one input user each.
    Named("ContinueButton")->onClick.Invoke();
    ASSERT_TRUE(WaitFor("LobbyLocal"));
    lobby = FindObjectOfType<bw::LobbyLocalManager>();
    ASSERT_TRUE(lobby);
    for (const auto& seat : lobby->lobbyLocalPlayers) EXPECT_FALSE(seat->playerExists);
    EXPECT_FALSE(InputUser::FindUserPairedToDevice(pad1).valid());
    // Plain presses on the existing pads; JoinWithPad would add new devices and prove nothing
    // about the old ones.
    Press(pad1, "buttonSouth");
    Press(pad2, "buttonSouth");
    int seated = 0;
    for (const auto& seat : lobby->lobbyLocalPlayers)
        if (seat->playerExists) {
            ++seated;
            ASSERT_TRUE(seat->playerInput);
            EXPECT_EQ(seat->playerInput->devices().size(), 1u);
        }
    EXPECT_EQ(seated, 2);
    EXPECT_FALSE(InputUser::FindUserPairedToDevice(pad1) == InputUser::FindUserPairedToDevice(pad2));
    EXPECT_EQ(lobby->lobbyLocalPlayers[0]->deviceId, pad1.id());
    EXPECT_EQ(lobby->lobbyLocalPlayers[2]->deviceId, pad2.id()) << "seat 2 is the computer's again";
    Step("5. LobbyLocal: no seat occupied; pad 1 and pad 2 joined again, " + std::to_string(seated) +
         " input users");
    // Leaving the lobby must give back its listening before the count is compared.
    Load("MainMenu");
    EXPECT_EQ(InputUser::listenForUnpairedDeviceActivity(), listeningBefore);
}

}  // namespace
}  // namespace bwtest
