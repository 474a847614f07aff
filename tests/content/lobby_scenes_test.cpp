// The same-device lobby on its authored scenes: seats and quadrants, joining from virtual devices, leaving
// and re-packing, readiness and the start of the match; the match settings panel and the allowed-equipment
// dialog's navigation; the seat canvas's list geometry and point line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/input_user.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/player_input.h"
#include "engine/platform/clipboard.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/localization_helpers.h"
#include "src/editor/equipment_panel.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/equipment_panel_interfaces.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/game_settings_panel.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/local_fight.h"
#include "src/modes/modes_services.h"
#include "src/modes/player_canvas_controller.h"
#include "src/movesets/game_settings_helper.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_dialogs.h"
#include "tests/content/lobby_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using bw::LobbyLocalManager;
using bw::LobbyLocalPlayer;

// Checks the lobby seat by seat through its real scenes, with fixtures layered on each other:
// LobbyLocal opens the settings scene, writes the holder and then loads the lobby; SeatCanvasStore
// adds user and community move sets to that; SettingsPanel stops at the settings scene. The tests
// send device input, or call canvas and seat methods directly, run frames, and then read seats,
// canvases and stored settings. The settings holder is the shared state that links the scenes, so
// the computer seats and the point budget go in before the lobby is opened. Two plain tests at the
// end check layout arithmetic without an engine.
class LobbyLocal : public LobbyScenesTest {
protected:
    void SetUp() override {
        LobbyScenesTest::SetUp();
        // The game starts in the main menu, whose core manager sees every later load through.
        Load("MainMenu");
    }
    /// "LobbyLocalSettings" first (its holder lives on), the holder's AiAmount set, then the lobby.
    LobbyLocalManager* OpenLobby(int aiAmount, int points = 30) {
        // The settings scene puts the holder in place, so it has to load first. The amount of
        // computer seats must be in the holder before the lobby loads, because the seats and their
        // navigation links are laid out from it.
        Load("LobbyLocalSettings");
        bw::IGameSettingsManager* holder = bw::MoveSetServices::gameSettings.get();
        // EXPECT with a plain return, because ASSERT can only be used in functions that return
        // void. The null is caught by the ASSERT that callers make on the result.
        EXPECT_TRUE(holder);
        if (!holder) return nullptr;
        holder->SetAiAmount(aiAmount);
        // A budget of 0 does not keep a seat from getting ready, so the tests that need a ready
        // seat pass it; a budget of 1 is used to provoke the refusal.
        holder->SetEquipmentPoints(points);
        Load("LobbyLocal");
        return FindObjectOfType<LobbyLocalManager>();
    }
    static std::string JoinTitle(const LobbyLocalPlayer& seat) {
        return seat.playerCanvasController->pressToJoinPlayerTitle->text;
    }
};

TEST_F(LobbyLocal, SeatsTheirTitlesAndQuadrantsForEachAiAmount) {
    // Computer seats fill up from seat 2. A title number is one more than the human seats before
    // it: with one computer seat, seat 3 has seat 1 alone before it and becomes P2, seat 4 becomes
    // P3. The title entries for computer seats are not compared.
    struct Case {
        int ai;
        std::vector<bool> aiSeats;
        std::vector<std::string> titles;
    } cases[] = {
        {0, {false, false, false, false}, {"P1", "P2", "P3", "P4"}},
        {1, {false, true, false, false}, {"P1", "P2", "P2", "P3"}},
        {3, {false, true, true, true}, {"P1", "P2", "P2", "P2"}},
    };
    for (const Case& c : cases) {
        LobbyLocalManager* lobby = OpenLobby(c.ai);
        ASSERT_TRUE(lobby);
        ASSERT_EQ(lobby->lobbyLocalPlayers.size(), 4u);
        for (int n = 1; n <= 4; ++n) {
            const LobbyLocalPlayer& seat = *lobby->lobbyLocalPlayers[size_t(n - 1)];
            SCOPED_TRACE("AiAmount " + std::to_string(c.ai) + " seat " + std::to_string(n));
            EXPECT_EQ(seat.ai(), c.aiSeats[size_t(n - 1)]);
            auto* panel = seat.playerCanvasController->gameObject()->transform()->Find("InputsPanel");
            // A computer seat's panel lives in seat 1's canvas, in the seat's own quadrant.
            RectTransform* inputs = nullptr;
            if (seat.ai()) {
                EXPECT_FALSE(seat.canvasObject->activeSelf());
                int found = 0;
                for (Transform* child : lobby->firstCanvasObject->transform()->children())
                    if (child->gameObject()->name() == "InputsPanel") ++found;
                // Seat 1's own panel plus one for each computer seat: 4 panels with three
                // computers.
                EXPECT_EQ(found, c.ai + 1);
                EXPECT_FALSE(panel) << "moved out of its own canvas";
                // The panels all have the same name, so the lower-left anchor tells them apart; no
                // two quadrants share it.
                for (Transform* child : lobby->firstCanvasObject->transform()->children()) {
                    auto* rt = child->gameObject()->GetComponent<RectTransform>();
                    if (child->gameObject()->name() == "InputsPanel" &&
                        rt->anchorMin == LobbyLocalManager::QuadrantOf(n).min)
                        inputs = rt;
                }
                ASSERT_TRUE(inputs);
                Text* title =
                    inputs->transform()->Find("PlayerTitleText")->gameObject()->GetComponent<Text>();
                EXPECT_TRUE(title->gameObject()->activeSelf());
                EXPECT_EQ(title->text,
                          bw::LocalizationHelpers::LocalizedText("txt_artificial_intelligence_short"));
                // Both sides of the check above come from the same lookup, so it would also hold
                // if the key came back as its own text; this rules that out.
                EXPECT_NE(title->text, "txt_artificial_intelligence_short");
            } else {
                EXPECT_TRUE(seat.canvasObject->activeSelf());
                ASSERT_TRUE(panel);
                inputs = panel->gameObject()->GetComponent<RectTransform>();
                EXPECT_EQ(inputs->anchorMin, LobbyLocalManager::QuadrantOf(n).min);
                EXPECT_EQ(inputs->anchorMax, LobbyLocalManager::QuadrantOf(n).max);
                EXPECT_EQ(JoinTitle(seat), c.titles[size_t(n - 1)]);
                EXPECT_EQ(seat.playerNumber, std::stoi(c.titles[size_t(n - 1)].substr(1)));
            }
            // The seats' cameras stand 100 units apart along x: seat 3's is at 300.
            EXPECT_FLOAT_EQ(seat.cameraObject->transform()->position().x, 100.0f * float(n));
        }
    }
}

TEST_F(LobbyLocal, QuadrantsAsTheScreenIsCut) {
    // Anchors run from 0 to 1 with y growing upwards, so seat 1, the top left, spans y from 0.5 to
    // 1. Numbers outside 1 to 4, here 0 and 7, get seat 1's quadrant.
    struct Case {
        int seat;
        Vector2 min, max;
    } cases[] = {{1, {0, 0.5f}, {0.5f, 1}}, {2, {0.5f, 0.5f}, {1, 1}}, {3, {0, 0}, {0.5f, 0.5f}},
                 {4, {0.5f, 0}, {1, 0.5f}}, {0, {0, 0.5f}, {0.5f, 1}}, {7, {0, 0.5f}, {0.5f, 1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(LobbyLocalManager::QuadrantOf(c.seat).min, c.min) << c.seat;
        EXPECT_EQ(LobbyLocalManager::QuadrantOf(c.seat).max, c.max) << c.seat;
    }
}

TEST_F(LobbyLocal, ButtonsJoinFromUnownedDevicesAndNothingElseTakesASeat) {
    // The lobby adds one listener while it is open and must take it back when it closes; the count
    // is compared in both states.
    const int listeningBefore = InputUser::listenForUnpairedDeviceActivity();
    LobbyLocalManager* lobby = OpenLobby(0);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(InputUser::listenForUnpairedDeviceActivity(), listeningBefore + 1);
    auto occupied = [lobby] {
        int n = 0;
        for (const auto& s : lobby->lobbyLocalPlayers) n += s->playerExists;
        return n;
    };
    Gamepad& pad1 = InputSystem::AddVirtualGamepad("lobby-pad-1");
    Gamepad& pad2 = InputSystem::AddVirtualGamepad("lobby-pad-2");
    RunFrames(1);
    InputSystem::QueueValue(pad1, "leftStick", Vector2{0, 1});
    RunFrames(2);
    InputSystem::QueueValue(pad1, "leftStick", Vector2{0, 0});
    RunFrames(1);
    EXPECT_EQ(occupied(), 0) << "a stick movement takes no seat";
    InputSystem::QueueMouseMove({300, 300}, {20, 5});
    RunFrames(1);
    EXPECT_EQ(occupied(), 0) << "a pointer movement takes no seat";

    // Press runs a frame for the press and one for the release, so the join and whatever the
    // release might do to the new canvas have both happened before the checks.
    Press(pad1, "buttonSouth");
    ASSERT_EQ(occupied(), 1);
    const auto& seat1 = lobby->lobbyLocalPlayers[0];
    EXPECT_EQ(seat1->deviceId, pad1.id());
    EXPECT_FALSE(seat1->playerCanvasController->pressAnyButtonTextPanel->activeSelf());
    EXPECT_TRUE(seat1->playerCanvasController->removePlayerButton->gameObject()->activeSelf());
    EXPECT_FALSE(seat1->playerReadyState()) << "the joining press presses nothing on the new canvas";
    Press(pad1, "buttonSouth");
    EXPECT_EQ(occupied(), 1) << "a seated device takes no second seat";

    InputSystem::QueueKey("space", true);
    RunFrames(1);
    InputSystem::QueueKey("space", false);
    RunFrames(1);
    ASSERT_EQ(occupied(), 2);
    const auto& seat2 = lobby->lobbyLocalPlayers[1];
    EXPECT_EQ(seat2->deviceId, Keyboard::current()->id());
    std::vector<InputDevice*> devices = seat2->playerInput->devices();
    EXPECT_EQ(devices.size(), 2u) << "a keyboard seat clicks with the mouse beside it";
    ASSERT_TRUE(Mouse::current());
    // The mouse was paired along with the keyboard, so its click counts as input from an owned
    // device and claims nothing.
    InputSystem::QueueButton(*Mouse::current(), "leftButton", true);
    RunFrames(1);
    InputSystem::QueueButton(*Mouse::current(), "leftButton", false);
    RunFrames(1);
    EXPECT_EQ(occupied(), 2) << "the keyboard's mouse is seated with it";

    // A different button from the first pad's: joining is not tied to the south button. On a pad
    // already seated this button acts as Back.
    Press(pad2, "buttonEast");
    EXPECT_EQ(occupied(), 3);
    EXPECT_EQ(lobby->lobbyLocalPlayers[2]->deviceId, pad2.id());
    SceneManager::LoadScene("MainMenu");
    RunFrames(3);
    EXPECT_EQ(InputUser::listenForUnpairedDeviceActivity(), listeningBefore);
}

TEST_F(LobbyLocal, BackOnASeatsPadClosesOnlyThatSeatsItemListThenLeaves) {
    LobbyLocalManager* lobby = OpenLobby(0);
    ASSERT_TRUE(lobby);
    Gamepad& pad1 = JoinWithPad("back-1");
    Gamepad& pad2 = JoinWithPad("back-2");
    std::vector<bw::EquipmentPanel*> panels;
    // Both seats are brought to the same state, equipment panel with an open item list, so that a
    // Back press that reached the wrong seat would show.
    for (int i = 0; i < 2; ++i) {
        bw::PlayerCanvasController* canvas =
            lobby->lobbyLocalPlayers[size_t(i)]->playerCanvasController.get();
        canvas->SetVisiblePanel(bw::PlayerCanvasController::Panel::Equipment);
        auto* panel = dynamic_cast<bw::EquipmentPanel*>(canvas->equipmentPanel.get());
        ASSERT_TRUE(panel);
        panel->SelectEquipmentForSlot(bw::EquipmentPosition::HandRight, nullptr);
        ASSERT_TRUE(panel->EquipmentSelectPanelShown());
        panels.push_back(panel);
    }
    RunFrames(1);
    Press(pad2, "buttonEast");
    EXPECT_TRUE(panels[0]->EquipmentSelectPanelShown()) << "seat 1's list stays open";
    EXPECT_FALSE(panels[1]->EquipmentSelectPanelShown());
    // Each seat has its own event system, so focus must be looked up there and not in a shared
    // current one.
    auto* seat2Events = lobby->lobbyLocalPlayers[1]->multiplayerEventSystem.get();
    ASSERT_TRUE(seat2Events);
    GameObject* selected = seat2Events->currentSelectedGameObject();
    ASSERT_TRUE(selected) << "the seat's own selection moves back to the position button";
    // Asks which panel the selected object sits in, which holds whatever button of that panel gets
    // the focus.
    EXPECT_EQ(selected->GetComponentInParent<bw::EquipmentPanel>(), panels[1]);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyLocal");
    Press(pad1, "buttonEast");
    EXPECT_FALSE(panels[0]->EquipmentSelectPanelShown());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyLocal");
    // Neither seat has a list open now, so the same button on the same pad leaves the lobby for
    // both seats. The loop gives the load up to 120 frames.
    Press(pad2, "buttonEast");
    for (int i = 0; i < 120 && SceneManager::GetActiveScene().name() == "LobbyLocal"; ++i) RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyLocalSettings")
        << "with nothing left open, Back leaves for the previous scene";
}

TEST_F(LobbyLocal, AKeyboardSeatsClicksReachOnlyItsOwnCanvas) {
    LobbyLocalManager* lobby = OpenLobby(0, 0);
    ASSERT_TRUE(lobby);
    // The pad must join first: it takes seat 1, which leaves seat 2 for the keyboard that the
    // Enter key brings in.
    JoinWithPad("click-pad");
    InputSystem::QueueKey("enter", true);
    RunFrames(1);
    InputSystem::QueueKey("enter", false);
    RunFrames(1);
    ASSERT_EQ(lobby->lobbyLocalPlayers[1]->deviceId, Keyboard::current()->id());
    ASSERT_TRUE(Mouse::current());
    // Move, press and release each get a frame, so the pointer already rests on the button when it
    // goes down and the release completes the click there.
    auto click = [this](Button* button) {
        const Rect r = button->GetComponent<RectTransform>()->screenRect();
        InputSystem::QueueMouseMove(r.center(), {});
        RunFrames(1);
        InputSystem::QueueButton(*Mouse::current(), "leftButton", true);
        RunFrames(1);
        InputSystem::QueueButton(*Mouse::current(), "leftButton", false);
        RunFrames(1);
    };
    bw::PlayerCanvasController* own = lobby->lobbyLocalPlayers[1]->playerCanvasController.get();
    bw::PlayerCanvasController* other = lobby->lobbyLocalPlayers[0]->playerCanvasController.get();
    // The foreign canvas comes first. The same click on the own canvas then has to work, which
    // shows that the first one was ignored because of its owner and not because the click missed.
    click(other->equipmentButton.get());
    EXPECT_EQ(other->visiblePanel(), bw::PlayerCanvasController::Panel::MoveSets) << "the pad seat's canvas";
    click(own->equipmentButton.get());
    EXPECT_EQ(own->visiblePanel(), bw::PlayerCanvasController::Panel::Equipment);
    click(other->readyButton.get());
    EXPECT_FALSE(lobby->lobbyLocalPlayers[0]->playerReadyState());
    click(own->readyButton.get());
    EXPECT_TRUE(lobby->lobbyLocalPlayers[1]->playerReadyState());
}

/// "2:ready" names seat 2's ready button; "-" no target; "*" not checked.
Selectable* NamedControl(const LobbyLocalManager& lobby, const std::string& name) {
    if (name == "-") return nullptr;
    // Splits "2:ready" at the colon into seat 2, which is index 1, and "ready". A name without a
    // colon ends up in stoi as a whole, so "*" must be filtered out by the caller: it would throw.
    const size_t colon = name.find(':');
    bw::PlayerCanvasController* c =
        lobby.lobbyLocalPlayers[size_t(std::stoi(name.substr(0, colon)) - 1)]->playerCanvasController.get();
    const std::string what = name.substr(colon + 1);
    using E = bw::EquipmentPanelEdge;
    // list1 needs at least two buttons in the list, and the other two a list that is not empty.
    if (what == "list0") return c->moveSetButtonList.front().get();
    if (what == "list1") return c->moveSetButtonList[1].get();
    if (what == "listLast") return c->moveSetButtonList.back().get();
    if (what == "moveSets") return c->moveSetButton.get();
    if (what == "equipment") return c->equipmentButton.get();
    if (what == "ready") return c->readyButton.get();
    if (what == "remove") return c->removePlayerButton.get();
    if (what == "top") return c->equipmentPanel->EdgeButton(E::Top);
    if (what == "left") return c->equipmentPanel->EdgeButton(E::Left);
    if (what == "right") return c->equipmentPanel->EdgeButton(E::Right);
    if (what == "bottomLeft") return c->equipmentPanel->EdgeButton(E::BottomLeft);
    if (what == "bottomCenter") return c->equipmentPanel->EdgeButton(E::BottomCenter);
    // A mistyped name must fail loudly: the null returned below also means "no target" and would
    // match a missing link.
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

TEST_F(LobbyLocal, NavigationForOneTwoAndFourLinkedSeatsAndTheVisiblePanel) {
    using P = bw::PlayerCanvasController::Panel;
    // Rows are grouped by ai because the lobby is reopened when that number changes. Example, the
    // row for "2:moveSets" with one computer seat and lists showing: up and left both give the
    // last list entry, down gives nothing and right gives "2:equipment". On seat 1 the same button
    // has "1:remove" on its left instead.
    struct Case {
        int ai;
        int shownSeat;  // this seat shows shownPanel, the others their lists
        P shownPanel;
        std::string control, up, down, left, right;
    } cases[] = {
        // One seat (no computer seats: no links).
        {0, 1, P::MoveSets, "1:list0", "-", "1:list1", "-", "1:moveSets"},
        {0, 1, P::MoveSets, "1:listLast", "*", "1:remove", "-", "1:moveSets"},
        {0, 1, P::MoveSets, "1:moveSets", "1:listLast", "-", "1:remove", "1:equipment"},
        {0, 1, P::MoveSets, "1:equipment", "1:listLast", "-", "1:moveSets", "1:ready"},
        {0, 1, P::MoveSets, "1:ready", "1:listLast", "-", "1:equipment", "-"},
        {0, 1, P::MoveSets, "1:remove", "1:listLast", "-", "-", "1:moveSets"},
        {0, 1, P::Equipment, "1:moveSets", "1:bottomCenter", "-", "1:remove", "1:equipment"},
        {0, 1, P::Equipment, "1:bottomLeft", "*", "1:remove", "*", "*"},
        {0, 1, P::Equipment, "1:right", "*", "*", "*", "1:equipment"},
        // Two seats: seat 1 and the computer's seat 2 beside it.
        {1, 1, P::MoveSets, "1:ready", "1:listLast", "-", "1:equipment", "2:moveSets"},
        {1, 1, P::MoveSets, "1:equipment", "1:listLast", "-", "1:moveSets", "1:ready"},
        {1, 1, P::MoveSets, "2:list0", "-", "2:list1", "1:ready", "2:moveSets"},
        {1, 1, P::MoveSets, "2:listLast", "*", "2:moveSets", "1:ready", "2:moveSets"},
        {1, 1, P::MoveSets, "2:moveSets", "2:listLast", "-", "2:listLast", "2:equipment"},
        {1, 2, P::Equipment, "2:moveSets", "2:bottomCenter", "-", "2:bottomCenter", "2:equipment"},
        {1, 2, P::Equipment, "2:left", "*", "*", "1:ready", "*"},
        {1, 2, P::Equipment, "2:bottomCenter", "*", "2:moveSets", "*", "*"},
        // Four seats: seat 1 and three computer seats, a two-by-two grid.
        {3, 1, P::MoveSets, "1:moveSets", "1:listLast", "3:list0", "1:remove", "1:equipment"},
        {3, 1, P::MoveSets, "1:remove", "1:listLast", "3:list0", "-", "1:moveSets"},
        {3, 1, P::MoveSets, "1:equipment", "1:listLast", "3:equipment", "1:moveSets", "1:ready"},
        {3, 1, P::MoveSets, "1:ready", "1:listLast", "3:ready", "1:equipment", "2:moveSets"},
        {3, 1, P::MoveSets, "3:list0", "1:moveSets", "3:list1", "-", "3:moveSets"},
        {3, 1, P::MoveSets, "3:equipment", "1:equipment", "-", "3:moveSets", "4:moveSets"},
        {3, 1, P::MoveSets, "4:list0", "2:moveSets", "4:list1", "3:equipment", "4:moveSets"},
        {3, 1, P::MoveSets, "4:equipment", "2:equipment", "-", "4:moveSets", "4:ready"},
        {3, 1, P::MoveSets, "4:ready", "2:ready", "-", "4:equipment", "-"},
        {3, 3, P::Equipment, "1:moveSets", "1:listLast", "3:top", "1:remove", "1:equipment"},
        {3, 3, P::Equipment, "1:remove", "1:listLast", "3:top", "-", "1:moveSets"},
        {3, 3, P::Equipment, "3:top", "1:moveSets", "*", "*", "*"},
        {3, 3, P::Equipment, "3:moveSets", "3:bottomCenter", "-", "3:bottomCenter", "3:equipment"},
        {3, 4, P::Equipment, "4:left", "*", "*", "3:equipment", "*"},
        {3, 4, P::Equipment, "4:top", "2:moveSets", "*", "*", "*"},
    };
    int openAi = -1;
    LobbyLocalManager* lobby = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE("AiAmount " + std::to_string(c.ai) + ", seat " + std::to_string(c.shownSeat) +
                     " panel " + std::to_string(int(c.shownPanel)) + ": " + c.control);
        if (c.ai != openAi) {
            lobby = OpenLobby(c.ai);
            ASSERT_TRUE(lobby);
            openAi = c.ai;
        }
        // Links depend on the panel each seat shows, and the case before may have left another
        // seat on Equipment, so all four are set anew.
        for (int n = 1; n <= 4; ++n)
            lobby->lobbyLocalPlayers[size_t(n - 1)]->playerCanvasController->SetVisiblePanel(
                n == c.shownSeat ? c.shownPanel : P::MoveSets);
        Selectable* control = NamedControl(*lobby, c.control);
        ASSERT_TRUE(control);
        const Navigation& nav = control->navigation;
        EXPECT_EQ(nav.mode, Navigation::Mode::Explicit);
        const std::pair<const std::string*, Selectable*> sides[] = {{&c.up, nav.selectOnUp.get()},
                                                                    {&c.down, nav.selectOnDown.get()},
                                                                    {&c.left, nav.selectOnLeft.get()},
                                                                    {&c.right, nav.selectOnRight.get()}};
        const char* sideNames[] = {"up", "down", "left", "right"};
        for (int i = 0; i < 4; ++i) {
            if (*sides[i].first == "*") continue;
            // Compared as pointers; "-" resolves to null and so demands that the side has no link.
            EXPECT_EQ(sides[i].second, NamedControl(*lobby, *sides[i].first))
                << sideNames[i] << " should be " << *sides[i].first;
        }
    }
}

TEST_F(LobbyLocal, ALeavingPlayerIsReplacedByTheNextAndReadinessClears) {
    LobbyLocalManager* lobby = OpenLobby(0, 0);
    ASSERT_TRUE(lobby);
    Gamepad* pads[3] = {&InputSystem::AddVirtualGamepad("a"), &InputSystem::AddVirtualGamepad("b"),
                        &InputSystem::AddVirtualGamepad("c")};
    RunFrames(1);
    for (Gamepad* pad : pads) Press(*pad, "buttonSouth");
    // A reference here, unlike the tests that start a match, since the lobby stays open until the
    // end and the checks need the list as it changes.
    auto& seats = lobby->lobbyLocalPlayers;
    ASSERT_TRUE(seats[2]->playerExists);
    auto spear = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_spear");
    ASSERT_TRUE(spear);
    // Seat 3 gets a set and a shortened equipment list of its own, so that both can be recognised
    // after the move to seat 2.
    seats[2]->SetMoveSet(spear);
    std::vector<bw::EquippedEquipment> chosen = seats[2]->GetSelectedEquipment();
    ASSERT_FALSE(chosen.empty());
    chosen.pop_back();
    seats[2]->SetEquipment(chosen);
    // Seat 1 alone is ready, with two others still choosing, so the match does not start and there
    // is a flag to be cleared.
    seats[0]->SetReady();
    ASSERT_TRUE(seats[0]->playerReadyState());

    // The second player leaves. The third moves up into seat 2 with device, set and equipment, and
    // seat 3 is left open, so occupied seats stay without a gap.
    seats[1]->UnregisterPlayer(true);
    EXPECT_TRUE(seats[1]->playerExists);
    EXPECT_EQ(seats[1]->deviceId, pads[2]->id());
    EXPECT_EQ(seats[1]->GetMoveSet(), spear);
    EXPECT_EQ(seats[1]->GetSelectedEquipment().size(), chosen.size()) << "the chosen list, not the default";
    EXPECT_FALSE(seats[2]->playerExists);
    EXPECT_FALSE(seats[2]->playerInput);
    EXPECT_TRUE(seats[2]->playerCanvasController->pressAnyButtonTextPanel->activeSelf());
    for (const auto& s : seats) EXPECT_FALSE(s->playerReadyState());
    EXPECT_EQ(seats[1]->playerInput->devices().front(), pads[2]);
}

TEST_F(LobbyLocal, OverBudgetReadyShowsTheMessageOnThatSeatsCanvas) {
    LobbyLocalManager* lobby = OpenLobby(0, 1);
    ASSERT_TRUE(lobby);
    JoinWithPad("budget");
    auto& seat = lobby->lobbyLocalPlayers[0];
    ASSERT_TRUE(seat->selectedMoveSet());
    // A set is fixed here so that the sum does not depend on which one the seat got by default.
    seat->SetMoveSet(bw::MoveSetHelpers::GetMovesetByName("moveset_basic_sword_and_shield"));
    const int sum = bw::GameSettingsHelper::CountEquippedEquipmentPoints(seat->GetSelectedEquipment());
    // With a sum of 1 or less Ready would be accepted and the test would say nothing about the
    // refusal.
    ASSERT_GT(sum, 1);
    seat->playerCanvasController->ReadyClicked();
    EXPECT_FALSE(seat->playerReadyState());
    EXPECT_EQ(seat->playerCanvasController->lastMessage, bw::LobbyPlayer::EquipmentOverBudgetMessage(1, sum));
    EXPECT_TRUE(lobby->lobbyLocalPlayers[1]->playerCanvasController->lastMessage.empty());
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "LobbyLocal");
}

TEST_F(LobbyLocal, TheMatchStartsOnceEveryOccupiedSeatIsReadyWithEmptySeatsKept) {
    const int listeningBefore = InputUser::listenForUnpairedDeviceActivity();
    LobbyLocalManager* lobby = OpenLobby(1, 0);
    ASSERT_TRUE(lobby);
    // Set with the lobby already open: the map is read when the match starts, not when the lobby
    // loads.
    bw::MoveSetServices::gameSettings.get()->SetSelectedMap("map_Colonnade");
    // With no seat occupied, "all occupied seats are ready" holds trivially; that must not start a
    // match.
    lobby->CheckReady();
    RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyLocal") << "nobody seated: nothing starts";
    Gamepad& pad1 = JoinWithPad("p1");
    Gamepad& pad2 = JoinWithPad("p2");
    auto seats = lobby->lobbyLocalPlayers;
    ASSERT_TRUE(seats[0]->playerExists);
    ASSERT_TRUE(seats[2]->playerExists) << "seat 2 is the computer's";
    seats[0]->playerCanvasController->ReadyClicked();
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyLocal") << "P2 is not ready";
    seats[2]->playerCanvasController->ReadyClicked();
    for (int i = 0; i < 600 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
    ASSERT_TRUE(bw::LocalFight::Ready());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "map_Colonnade");
    const std::vector<bw::FightSeat> fight = bw::FightSeatsOfScene();
    // All four seats are handed on in lobby order, the empty one included, so an index in the
    // fight still tells the lobby seat.
    ASSERT_EQ(fight.size(), 4u);
    EXPECT_TRUE(fight[0].human());
    EXPECT_TRUE(fight[1].ai());
    EXPECT_TRUE(fight[2].human());
    EXPECT_EQ(fight[3].kind, bw::FightSeat::Kind::Empty) << "neither occupied nor computer-controlled";
    EXPECT_EQ(fight[0].deviceId, pad1.id());
    EXPECT_EQ(fight[2].deviceId, pad2.id());
    // The lobby's objects are destroyed with its scene. The seats are still held here, so their
    // references have to read as empty.
    for (const auto& seat : seats) {
        EXPECT_FALSE(seat->cameraObject);
        EXPECT_FALSE(seat->canvasObject);
        EXPECT_FALSE(seat->canvas);
        EXPECT_FALSE(seat->multiplayerEventSystem);
        EXPECT_FALSE(seat->playerInput);
        EXPECT_FALSE(seat->playerCanvasContoller());
    }
    EXPECT_EQ(InputUser::listenForUnpairedDeviceActivity(), listeningBefore);
}

TEST_F(LobbyLocal, AnUnregisteredMapIsReplacedByTheArena) {
    LobbyLocalManager* lobby = OpenLobby(3, 0);
    ASSERT_TRUE(lobby);
    // No scene has this name. Three computer seats leave seat 1 as the single one that has to get
    // ready.
    bw::MoveSetServices::gameSettings.get()->SetSelectedMap("map_Nowhere");
    Gamepad& pad = InputSystem::AddVirtualGamepad("solo");
    RunFrames(1);
    Press(pad, "buttonNorth");
    ASSERT_TRUE(lobby->lobbyLocalPlayers[0]->playerExists)
        << "with three computer seats any press claims seat 1";
    lobby->lobbyLocalPlayers[0]->playerCanvasController->ReadyClicked();
    for (int i = 0; i < 600 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "map_ArenaOfBlades");
}

TEST_F(LobbyLocal, EveryLobbyTextKeyHasItsTextAndNoScreenShowsAKey) {
    int count = 0;
    const bw::LobbyScenes::StringEntry* table = bw::LobbyScenes::StringTable(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        // A key must live in one table: it may not turn up in the fixed one, yet LocalizedText
        // must still give this table's text for it.
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(table[i].key))
            << table[i].key << " is in the fixed table";
        EXPECT_EQ(bw::LocalizationHelpers::LocalizedText(table[i].key), table[i].text);
    }
    LobbyLocalManager* lobby = OpenLobby(1);
    ASSERT_TRUE(lobby);
    JoinWithPad("keys");
    lobby->lobbyLocalPlayers[0]->playerCanvasController->SetVisiblePanel(
        bw::PlayerCanvasController::Panel::Equipment);
    RunFrames(2);
    int texts = 0;
    for (Text* t : FindObjectsOfType<Text>()) {
        ++texts;
        for (const char* prefix : {"btn_", "txt_", "gamesetting_", "[[", "confirm_"})
            EXPECT_EQ(t->text.find(prefix), std::string::npos) << t->gameObject()->name() << ": " << t->text;
    }
    // Without a lower bound the loop above would pass on a scene with no text at all.
    EXPECT_GT(texts, 40);
}

TEST_F(LobbyLocal, PickerPasteRefusesBadTextAndSuffixesATakenName) {
    Load("LobbyMoveEditor");
    auto* picker = FindObjectOfType<bw::PlayerCanvasController>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->moveSetEditorSelect);
    const size_t before = bw::MoveSetHelpers::MoveSets().size();
    const std::string refused =
        bw::LocalizationHelpers::LocalizedText("txt_could_not_create_moveset_from_clipboard");
    // Two ways to be refused: a text of 600000 opening braces, large and never closed, and a short
    // one that is not JSON at all. Both must end in the same message and leave the store as it
    // was.
    for (const std::string& text : {std::string(600000, '{'), std::string("not a move set")}) {
        Clipboard::SetText(text);
        // Cleared each time, or the second text could pass on the message of the first.
        picker->lastMessage.clear();
        picker->PasteFromClipboardMoveSetButtonClicked();
        EXPECT_EQ(picker->lastMessage, refused) << text.substr(0, 20);
        EXPECT_EQ(bw::MoveSetHelpers::MoveSets().size(), before) << "nothing saved";
    }
    auto builtIn = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_longsword");
    ASSERT_TRUE(builtIn);
    bw::MoveSet pasted = builtIn->DeepCopy();
    std::string lower = builtIn->name;
    // The cast matters: tolower is undefined for negative values other than EOF, which a plain
    // char can hold. Lower case makes the point that a name counts as taken regardless of case.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    pasted.name = lower;
    Clipboard::SetText(bw::MoveSetJson::Write(pasted, bw::MoveSetJsonForm::Clipboard));
    picker->PasteFromClipboardMoveSetButtonClicked();
    EXPECT_EQ(picker->lastMessage, bw::LocalizationHelpers::LocalizedText("txt_new_move_added"));
    const bw::MoveSetList after = bw::MoveSetHelpers::MoveSets();
    ASSERT_EQ(after.size(), before + 1);
    const std::string suffix = bw::LocalizationHelpers::LocalizedText("txt_append_to_copied_name");
    EXPECT_EQ(after.front()->name, lower + suffix) << "the user's sets come first";
    // The pasted text comes from a copy of the built-in set, so it needs an id of its own to be
    // told apart from it.
    EXPECT_NE(after.front()->guid, builtIn->guid);
    EXPECT_FALSE(picker->seat()->selectedMoveSet()) << "a paste clears the picked set";
}

/// A run under way: all the canvas asks is that there is one.
class RunUnderWay : public bw::ISingleplayerRun {
public:
    void HandleFightResult(bw::GameEndResultType, bool) override {}
    void MoveToNextScene() override {}
    void ForfeitRound() override {}
    void AbandonRun() override {}
    int RoundWins() const override { return 0; }
    int RoundLosses() const override { return 0; }
    bool PlayerWonTheCampaign() const override { return false; }
};

TEST_F(LobbyLocal, BackLeavesASinglePlayerSeatForTheRunsSettingsElseTheMenuThroughTheLoader) {
    // Arrival is all that is checked, so a scene with one object is enough to stand for the run's
    // settings.
    SceneManager::RegisterScene(bw::PlayerCanvasController::kSingleplayerSettingsScene,
                                [](Scene) { GameObject::Create("RunSettings"); });
    for (bool run : {true, false}) {
        SCOPED_TRACE(run ? "a run under way" : "no run");
        Load("LobbyLocalSettings");
        auto runUnderWay = std::make_shared<RunUnderWay>();
        if (run) bw::ModesServices::singleplayerRun.Install(runUnderWay);
        // The canvas is made from its template and given a seat by hand, so it works without a
        // lobby manager.
        GameObject* canvasObject = Templates::Instantiate(bw::LobbyScenes::kSeatCanvas);
        auto* canvas = canvasObject->GetComponent<bw::PlayerCanvasController>();
        auto seat = std::make_shared<bw::LobbyPlayer>();
        canvas->RegisterLobbyItems(seat);
        // Reaching the scene could also happen through a direct SceneManager load; a changed
        // operation shows that the parameter loader did it.
        const auto before = bw::SceneManagerWithParameters::sceneLoadOperation;
        canvas->BackButtonClicked();
        const std::string target = run ? bw::PlayerCanvasController::kSingleplayerSettingsScene : "MainMenu";
        EXPECT_TRUE(WaitFor(target));
        EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, target);
        EXPECT_NE(bw::SceneManagerWithParameters::sceneLoadOperation, before) << "the loader's own load";
        // Run in both passes, so the second starts with no run and none is left for later tests.
        bw::ModesServices::singleplayerRun.Reset();
    }
}

/// The seat canvas on the test's temp store: two user sets (one the AI may not play) and two community sets
/// (one the AI may not play) beside the built-in ones.
class SeatCanvasStore : public LobbyLocal {
protected:
    void SetUp() override {
        LobbyLocal::SetUp();
        auto source = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_spear");
        ASSERT_TRUE(source);
        // Saved in the reverse of the order the list must show, so "Alpha mine" coming first is
        // the work of sorting.
        for (auto [name, notForAi] : {std::pair{"beta mine", false}, std::pair{"Alpha mine", true}}) {
            bw::MoveSet set = source->DeepCopy();
            // The copy still carries the built-in's marks. They are cleared, and a new id made
            // below, so that it is stored as a separate user set.
            set.defaultMoveset = false;
            set.fileName.clear();
            set.name = name;
            set.notUsableByAI = notForAi;
            set.CreateNewGuid();
            ASSERT_EQ(bw::MoveSetHelpers::SaveMoveSetJson(set).status, bw::MoveSetSaveStatus::Saved);
        }
        for (auto [name, notForAi] : {std::pair{"Zed community", false}, std::pair{"Cog community", true}}) {
            bw::MoveSet set = source->DeepCopy();
            set.name = name;
            set.notUsableByAI = notForAi;
            set.CreateNewGuid();
            // Community sets are registered as text resources instead of being saved, so they
            // appear in the list but are not in the user's store.
            Resources::RegisterText(std::string("CommunityMovesets/") + name,
                                    bw::MoveSetJson::Write(set, bw::MoveSetJsonForm::Clipboard));
        }
        // Asks for the default sets with true once the texts are registered, so that the two
        // community sets are in the list from here on.
        bw::MoveSetHelpers::GetDefaultMoveSets(true);
    }
    static std::vector<std::string> Names(const bw::MoveSetList& sets) {
        std::vector<std::string> names;
        for (const auto& s : sets) names.push_back(s->name);
        return names;
    }
};

TEST_F(SeatCanvasStore, TheListIsOrderedAndFilteredForTheMatchAndTheSeat) {
    LobbyLocalManager* lobby = OpenLobby(1);
    ASSERT_TRUE(lobby);
    bw::PlayerCanvasController* human = lobby->lobbyLocalPlayers[0]->playerCanvasController.get();
    bw::PlayerCanvasController* ai = lobby->lobbyLocalPlayers[1]->playerCanvasController.get();
    ASSERT_TRUE(lobby->lobbyLocalPlayers[1]->ai());
    std::vector<std::string> builtIn;
    for (const auto& s : bw::MoveSetHelpers::GetDefaultMoveSets(false))
        if (!s->communityMoveset) builtIn.push_back(s->name);
    ASSERT_EQ(builtIn.size(), 16u);
    // Sorted with the game's own comparison, so the expected order follows the same rules as the
    // list.
    std::sort(builtIn.begin(), builtIn.end(), [](const std::string& a, const std::string& b) {
        return bw::MoveSetHelpers::CompareMoveSetNames(a, b) < 0;
    });
    using T = bw::AllowedMovesetTypes;
    // The expected list is users, then the 16 built-in sets, then community. All gives a human
    // seat 2 + 16 + 2 = 20 sets and a computer seat 1 + 16 + 1 = 18, as the user and community
    // groups each hold one set the computer may not play. Basic leaves the 16.
    struct Case {
        T allowed;
        bool aiSeat;
        std::vector<std::string> users, community;
    } cases[] = {
        {T::All, false, {"Alpha mine", "beta mine"}, {"Cog community", "Zed community"}},
        {T::All, true, {"beta mine"}, {"Zed community"}},
        {T::Community, false, {}, {"Cog community", "Zed community"}},
        {T::Community, true, {}, {"Zed community"}},
        {T::Basic, false, {}, {}},
        {T::Basic, true, {}, {}},
    };
    bw::IGameSettingsManager* holder = bw::MoveSetServices::gameSettings.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.allowed)) + (c.aiSeat ? " AI seat" : " human seat"));
        // Changed while the lobby is open. ListedMoveSets follows at once, while the buttons have
        // to be generated again to match.
        holder->SetAllowedMovesetTypes(c.allowed);
        std::vector<std::string> expected = c.users;
        expected.insert(expected.end(), builtIn.begin(), builtIn.end());
        expected.insert(expected.end(), c.community.begin(), c.community.end());
        bw::PlayerCanvasController* canvas = c.aiSeat ? ai : human;
        EXPECT_EQ(Names(canvas->ListedMoveSets()), expected);
        canvas->GenerateMoveSetButtons(false);
        ASSERT_EQ(canvas->moveSetButtonList.size(), expected.size());
        const auto texts =
            canvas->moveSetButtonList.back()->gameObject()->GetComponentsInChildren<Text>(true);
        EXPECT_EQ(texts.front()->text, expected.back());
        if (!c.community.empty()) {
            ASSERT_GE(texts.size(), 2u) << "a community set's button has the creator's line";
            // Compares the first three characters of the line, taken with an empty name, since the
            // rest depends on who made the set.
            EXPECT_NE(texts[1]->text.find(
                          bw::LocalizationHelpers::LocalizedText("txt_community_moveset", {""}).substr(0, 3)),
                      std::string::npos);
        }
    }
}

TEST_F(SeatCanvasStore, ASeatWhoseSetTheMatchNoLongerAllowsTakesTheFirstListed) {
    LobbyLocalManager* lobby = OpenLobby(0);
    ASSERT_TRUE(lobby);
    auto& seat = lobby->lobbyLocalPlayers[0];
    bw::PlayerCanvasController* canvas = seat->playerCanvasController.get();
    const bw::MoveSetList all = canvas->ListedMoveSets();
    ASSERT_EQ(all.front()->name, "Alpha mine");
    // A user's set is picked, which Basic then rules out.
    canvas->MoveSetButtonClicked(canvas->moveSetButtonList.front().get(), all.front());
    ASSERT_EQ(seat->GetMoveSet()->name, "Alpha mine");
    bw::MoveSetServices::gameSettings.get()->SetAllowedMovesetTypes(bw::AllowedMovesetTypes::Basic);
    // Generating the buttons is also what swaps a set that is no longer listed, so the seat
    // changes without a click.
    canvas->GenerateMoveSetButtons(false);
    ASSERT_TRUE(seat->GetMoveSet());
    EXPECT_EQ(seat->GetMoveSet()->name, canvas->ListedMoveSets().front()->name);
    EXPECT_TRUE(seat->GetMoveSet()->defaultMoveset);
}

TEST_F(SeatCanvasStore, PickerPasteIntoAReadOnlyStoreSavesNothing) {
    Load("LobbyMoveEditor");
    auto* picker = FindObjectOfType<bw::PlayerCanvasController>();
    ASSERT_TRUE(picker);
    const size_t before = bw::MoveSetHelpers::MoveSets().size();
    bw::MoveSet set = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_rapier")->DeepCopy();
    // The name decides the file name, which the blocking folder below has to match.
    set.name = "Read only paste";
    Clipboard::SetText(bw::MoveSetJson::Write(set, bw::MoveSetJsonForm::Clipboard));
    // A folder that takes no new file: read-only, and (for a user the mode does not stop) the file's own
    // name already taken by a folder.
    const std::filesystem::path store = dataDir() / "MoveSets";
    // Made before the permissions are cut, since nothing can be added to the folder afterwards. A
    // file cannot be written over a folder of the same name.
    std::filesystem::create_directories(store / "MoveSet_Read only paste.json");
    std::filesystem::permissions(store,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    picker->PasteFromClipboardMoveSetButtonClicked();
    // Given back before the checks, so the blocking folder can be removed and a failed check
    // leaves no locked folder behind.
    std::filesystem::permissions(store, std::filesystem::perms::owner_all);
    std::filesystem::remove(store / "MoveSet_Read only paste.json");
    EXPECT_EQ(picker->lastMessage,
              bw::LocalizationHelpers::LocalizedText("txt_could_not_create_moveset_from_clipboard"));
    EXPECT_EQ(bw::MoveSetHelpers::MoveSets().size(), before);
    // Looks for any leftover with the name, such as a half-written file.
    for (const auto& entry : std::filesystem::directory_iterator(store))
        EXPECT_EQ(entry.path().filename().string().find("Read"), std::string::npos) << entry.path();
}

TEST_F(SeatCanvasStore, PickerDeleteAsksWithCancelFocusedAndOnlyOkDeletes) {
    Load("LobbyMoveEditor");
    auto* picker = FindObjectOfType<bw::PlayerCanvasController>();
    ASSERT_TRUE(picker);
    const bw::MoveSetList sets = picker->ListedMoveSets();
    ASSERT_EQ(sets.front()->name, "Alpha mine");
    picker->MoveSetButtonClicked(picker->moveSetButtonList.front().get(), sets.front());
    EXPECT_TRUE(picker->deleteMoveSetButton->interactable());
    picker->DeleteMoveSetButtonClicked();
    RunFrames(1);
    auto* dialog = FindObjectOfType<bw::BasicConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textField->text, bw::LocalizationHelpers::LocalizedText("confirm_txt_delete_moveset"));
    ASSERT_TRUE(EventSystem::current());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), dialog->cancelButton->gameObject())
        << "a stray Submit keeps the set";
    dialog->cancelButton->onClick.Invoke();
    RunFrames(1);
    EXPECT_FALSE(FindObjectOfType<bw::BasicConfirmDialog>());
    EXPECT_EQ(Names(bw::MoveSetHelpers::MoveSets()).front(), "Alpha mine");

    picker->DeleteMoveSetButtonClicked();
    RunFrames(1);
    dialog = FindObjectOfType<bw::BasicConfirmDialog>();
    ASSERT_TRUE(dialog);
    dialog->okButton->onClick.Invoke();
    RunFrames(1);
    EXPECT_EQ(Names(bw::MoveSetHelpers::MoveSets()).front(), "beta mine");
    EXPECT_FALSE(picker->seat()->selectedMoveSet()) << "Select, Delete and Copy wait for a new pick";
    EXPECT_EQ(picker->moveSetButtonList.size(), picker->ListedMoveSets().size());

    // Built-in and community sets are not in the store: their Delete is off.
    const bw::MoveSetList now = picker->ListedMoveSets();
    // One user set is left at index 0, so index 1 is the first built-in set; the last entry is a
    // community set.
    for (size_t i : {size_t(1), now.size() - 1}) {
        picker->MoveSetButtonClicked(picker->moveSetButtonList[i].get(), now[i]);
        EXPECT_FALSE(picker->deleteMoveSetButton->interactable()) << now[i]->name;
    }
}

TEST_F(SeatCanvasStore, PickerSelectHandsTheEditorASuffixedCopyOrSaysItIsMissing) {
    Load("LobbyMoveEditor");
    auto* picker = FindObjectOfType<bw::PlayerCanvasController>();
    ASSERT_TRUE(picker);
    auto builtIn = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_katana");
    ASSERT_TRUE(builtIn);
    // Kept as text, to show at the end that the cached set has not been changed through its
    // pointer.
    const std::string name = builtIn->name, guid = builtIn->guid;
    picker->seat()->SetSelectedMoveSet(builtIn);
    // The editor's scene is not registered yet, so the first Select has to stay here and show a
    // message.
    picker->SelectMoveSetButtonClicked();
    RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyMoveEditor");
    auto* message = FindObjectOfType<bw::BasicInfoDialog>();
    ASSERT_TRUE(message) << "without the editor: the not-available message";
    EXPECT_EQ(message->textField->text,
              bw::LocalizationHelpers::LocalizedText(bw::LoadSceneOnClick::kNotAvailableKey));

    // Filled by the scene function below, which holds a reference to it, so it is declared first
    // and must outlive the load.
    std::shared_ptr<bw::MoveSet> handed;
    SceneManager::RegisterScene("MoveEditor", [&handed](Scene) {
        // Read while the scene is being built. The result is a pointer that is tested before use,
        // and the copy of the shared pointer keeps the set alive for the checks.
        if (auto* set = bw::SceneManagerWithParameters::GetParameter<std::shared_ptr<bw::MoveSet>>("MoveSet"))
            handed = *set;
    });
    picker->SelectMoveSetButtonClicked();
    for (int i = 0; i < 120 && SceneManager::GetActiveScene().name() != "MoveEditor"; ++i) RunFrames(1);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->name, name + bw::LocalizationHelpers::LocalizedText("txt_append_to_copied_name"));
    EXPECT_NE(handed->guid, guid);
    EXPECT_NE(handed.get(), builtIn.get());
    EXPECT_EQ(builtIn->name, name) << "the cached built-in set is untouched";
    EXPECT_EQ(builtIn->guid, guid);
    EXPECT_EQ(bw::MoveSetHelpers::GetMovesetByName("moveset_basic_katana")->name, name);
}

class SettingsPanel : public LobbyLocal {
protected:
    bw::GameSettingsPanel* OpenSettings() {
        Load("LobbyLocalSettings");
        // Valid while the settings scene is loaded; the singleton is empty after leaving it.
        return bw::GameSettingsPanel::singleton.get();
    }
};

TEST_F(SettingsPanel, FirstLoadWritesNothingBackAndRowsStoreTheirValues) {
    bw::GameSettingsPanel* panel = OpenSettings();
    ASSERT_TRUE(panel);
    bw::IGameSettingsManager* holder = bw::MoveSetServices::gameSettings.get();
    ASSERT_TRUE(holder);
    // If opening the screen wrote the rows' starting values back, the holder could differ from a
    // newly built manager.
    const bw::GameSettingsManager defaults;
    EXPECT_EQ(holder->SelectedMap(), bw::GameSettingsManager::kDefaultMap);
    EXPECT_EQ(holder->EquipmentPoints(), defaults.equipmentPoints);
    EXPECT_EQ(holder->AiAmount(), defaults.aiAmount);
    EXPECT_FLOAT_EQ(holder->TimeScaleMin(), defaults.timeScaleMin);
    EXPECT_EQ(holder->GetRollingFeet(), defaults.rollingFeet);
    EXPECT_TRUE(panel->allowEquipmentEdit->isOn());
    EXPECT_FALSE(panel->allowEquipmentEdit->interactable()) << "All forces editing on";

    // The steps add up, each from where the one before ended: one back from the default gives
    // 0.25, a second gives -1, a third gives 0.75.
    struct Speed {
        int steps;
        float stored;
    } speeds[] = {{-1, 0.25f}, {-1, -1.0f}, {-1, 0.75f}};
    for (const Speed& s : speeds) {
        panel->timeScaleMinSelect->ChangeValue(s.steps);
        EXPECT_FLOAT_EQ(holder->TimeScaleMin(), s.stored);
    }
    // Starts from option 0 and goes one forward and one back, so the map is stored by the row's
    // change and the result does not depend on where the row stood.
    panel->mapSelect->SetCurrentValue(0);
    panel->mapSelect->ChangeValue(1);
    panel->mapSelect->ChangeValue(-1);
    EXPECT_EQ(holder->SelectedMap(), "map_ArenaOfBlades");
    panel->aiAmountSelect->ChangeValue(1);
    EXPECT_EQ(holder->AiAmount(), 2);

    // Puts the row on Community; one step on gives Basic and a second gives All. The test needs
    // both stops, as the equipment toggle is free under Basic and locked under All.
    panel->allowedMovesetTypesSelect->SetCurrentIntValue(int(bw::AllowedMovesetTypes::Community));
    panel->allowedMovesetTypesSelect->ChangeValue(1);
    EXPECT_EQ(holder->GetAllowedMovesetTypes(), bw::AllowedMovesetTypes::Basic);
    EXPECT_TRUE(panel->allowEquipmentEdit->interactable());
    // Switched off while it is free, so that the return to All has something to force back on.
    panel->allowEquipmentEdit->SetIsOn(false);
    EXPECT_FALSE(holder->AllowEquipmentEdit());
    panel->allowedMovesetTypesSelect->ChangeValue(1);
    EXPECT_EQ(holder->GetAllowedMovesetTypes(), bw::AllowedMovesetTypes::All);
    EXPECT_TRUE(holder->AllowEquipmentEdit()) << "back to All forces editing on and stores it";
    EXPECT_FALSE(panel->allowEquipmentEdit->interactable());

    // The holder gets 0 and the row is put on its first option; reading the holder back must not
    // move the row.
    holder->SetTimeScaleMin(0);
    panel->timeScaleMinSelect->SetCurrentValue(0);
    panel->UpdateSettingValues();
    EXPECT_EQ(panel->timeScaleMinSelect->value, 0) << "a time scale of 0 leaves the first option";
    for (Text* t : FindObjectsOfType<Text>()) {
        EXPECT_EQ(t->text.find("gamesetting_"), std::string::npos) << t->text;
        EXPECT_EQ(t->text.find("btn_"), std::string::npos) << t->text;
        EXPECT_EQ(t->text.find("[["), std::string::npos) << t->text;
    }
    Load("MainMenu");
    EXPECT_FALSE(bw::GameSettingsPanel::singleton);
}

TEST_F(SettingsPanel, EveryMapOptionIsARegisteredSceneAndNoneHidesAnother) {
    bw::GameSettingsPanel* panel = OpenSettings();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->mapList.size(), bw::FightMaps::Names().size());
    for (size_t i = 0; i < panel->mapList.size(); ++i) {
        const std::string scene = bw::GameSettingsPanel::MapSceneFor(panel->mapList[i].mapName);
        EXPECT_TRUE(SceneManager::HasScene(scene)) << scene;
        EXPECT_EQ(bw::GameSettingsPanel::MapIndexFor(panel->mapList, scene), int(i))
            << "the match takes the first map whose spaceless name the scene contains";
    }
    // Tries each ordered pair, because containment works in one direction: a short name may sit
    // inside a longer one but not the reverse. Such a pair could make the search above stop at the
    // wrong map.
    for (const bw::MapItem& a : panel->mapList)
        for (const bw::MapItem& b : panel->mapList) {
            if (&a == &b) continue;
            const std::string spaceless = bw::GameSettingsPanel::MapSceneFor(a.mapName).substr(4);
            EXPECT_EQ(bw::GameSettingsPanel::MapSceneFor(b.mapName).find(spaceless), std::string::npos)
                << a.mapName << " is contained in " << b.mapName;
        }
    auto* background = GameObject::Find("BackgroundRawImage")->GetComponent<RawImage>();
    for (size_t i = 0; i < panel->mapList.size(); ++i) {
        SCOPED_TRACE(panel->mapList[i].mapName);
        ASSERT_TRUE(panel->mapList[i].backgroundImage) << "each map has its picture";
        EXPECT_EQ(panel->mapList[i].backgroundImage->width(), 320);
        // MapChanged is called by hand after the value is set, and the background must then be the
        // very texture of that map, not a copy.
        panel->mapSelect->SetCurrentValue(int(i));
        panel->MapChanged();
        EXPECT_EQ(background->texture.get(), panel->mapList[i].backgroundImage.get());
    }
    // A blank name and an unknown one match no map and give -1 instead of a default.
    EXPECT_EQ(bw::GameSettingsPanel::MapIndexFor(panel->mapList, "  "), -1);
    EXPECT_EQ(bw::GameSettingsPanel::MapIndexFor(panel->mapList, "map_Nowhere"), -1);
}

TEST(EquipmentSelectDialogNavigation, ThreeToARowWithTheCloseButtonAboveAndBelow) {
    using D = bw::EquipmentSelectDialog;
    // The targets are right, left, up and down. Up and down are three away and sideways moves stop
    // at the row's ends: item 28 of 30 has 29, 27 and 25, and 31 would be past the end, so down
    // goes to the close button. Items in the first row go up to it.
    struct Case {
        int index, count;
        D::Targets t;
    } cases[] = {
        {0, 30, {1, D::kNone, D::kClose, 3}},
        {1, 30, {2, 0, D::kClose, 4}},
        {2, 30, {D::kNone, 1, D::kClose, 5}},
        {27, 30, {28, D::kNone, 24, D::kClose}},
        {28, 30, {29, 27, 25, D::kClose}},
        {29, 30, {D::kNone, 28, 26, D::kClose}},
        {25, 30, {26, 24, 22, 28}},
        {26, 30, {D::kNone, 25, 23, 29}},
        // A hand position's list: "None" and 8 items.
        {6, 9, {7, D::kNone, 3, D::kClose}},
        {4, 9, {5, 3, 1, 7}},
        {5, 9, {D::kNone, 4, 2, 8}},
        {3, 9, {4, D::kNone, 0, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::NavigationOf(c.index, c.count), c.t) << c.index << " of " << c.count;
    // Up from the close button is the last item, 30 - 1 = 29; down is the last item of the first
    // row, 2.
    EXPECT_EQ(D::CloseNavigation(30).up, 29);
    EXPECT_EQ(D::CloseNavigation(30).down, 2);
}

TEST(PlayerCanvasLayout, ListButtonsStackDownwardsWithATwoUnitGap) {
    // The position is the button's centre, measured from the top left. Half of 200 gives x 100; y
    // is half of 40 plus 42 for each button above: 20 + 2 * 42 = 104, negated because the list
    // grows downwards.
    EXPECT_EQ(bw::PlayerCanvasController::ListButtonPosition({200, 40}, 0), (Vector2{100, -20}));
    EXPECT_EQ(bw::PlayerCanvasController::ListButtonPosition({200, 40}, 2), (Vector2{100, -104}));
}

}  // namespace
}  // namespace bwtest
