/*
 * Runs a local lobby of four seats, each a human or a computer one. Start builds the seats and
 * listens for devices no user holds; a press on one travels through OnUnpairedDeviceUsed to
 * PairUserToInputDevice, which fills the first free human seat. When a player leaves,
 * UnregisterPlayer empties the seat and UpdateCurrentPlayerCount moves later players forward.
 * CheckReady calls StartGame once the joined players are ready, and the seats are then handed to
 * LocalFight. The order of lobbyLocalPlayers is the seat order on which joining and moving up
 * rely.
 */
#include "src/modes/lobby_local_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_control.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/player_input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/localization_helpers.h"
#include "src/modes/local_fight.h"
#include "src/modes/player_canvas_controller.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/movesets_services.h"

namespace bw {

namespace {

std::string Title(int number) {
    return "P" + std::to_string(number);
}

// Finds the panel by name among the canvas's children, so it returns null once Start has moved a
// computer seat's panel to the first canvas. PlayerTitle goes through here and has the same limit.
engine::RectTransform* InputsPanel(engine::GameObject* canvasObject) {
    if (!canvasObject) return nullptr;
    engine::Transform* t = canvasObject->transform()->Find("InputsPanel");
    return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

engine::GameObject* PlayerTitle(engine::GameObject* canvasObject) {
    engine::RectTransform* panel = InputsPanel(canvasObject);
    engine::Transform* t = panel ? panel->transform()->Find("PlayerTitleText") : nullptr;
    return t ? t->gameObject() : nullptr;
}

void Anchor(engine::RectTransform* rt, const LobbyLocalManager::Quadrant& q) {
    if (!rt) return;
    // With zero offset and zero size delta the rectangle is exactly the area between the anchors,
    // so it fills its quadrant at any canvas size.
    rt->anchorMin = q.min;
    rt->anchorMax = q.max;
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
}

const engine::InputActionAsset& UiActions() {
    // Parsed on the first call and kept until the program ends, so later joins set up from the
    // same asset without parsing again.
    static const std::unique_ptr<engine::InputActionAsset> asset =
        engine::InputActionAsset::FromJson(engine::UiInputModule::DefaultActionsJson());
    return *asset;
}

/// Stick directions and pointer motion are not presses: moving a stick takes no seat.
bool CountsAsPress(const engine::InputControl& control) {
    if (!control.isButton()) return false;
    // Compared in lower case: a path ending in "leftStick/up" contains "stick" and is refused,
    // while "leftStickPress" also contains "stickpress" and counts.
    std::string path = control.path();
    for (char& c : path) c = char(std::tolower(static_cast<unsigned char>(c)));
    return path.find("stick") == std::string::npos || path.find("stickpress") != std::string::npos;
}

}  // namespace

void LobbyLocalPlayer::UnregisterPlayer(bool updatePlayerCount) {
    playerExists = false;
    SetDevice(nullptr);
    if (engine::PlayerInput* input = playerInput.get()) {
        // The devices are released before the object goes, which lets another seat pair them at
        // once. Destruction itself is deferred, so the object is also deactivated and disabled to
        // stop it acting in the meantime.
        input->user().UnpairDevicesAndRemoveUser();
        input->gameObject()->SetActive(false);
        input->SetEnabled(false);
        engine::Destroy(input->gameObject());
    }
    playerInput = nullptr;
    if (PlayerCanvasController* c = playerCanvasController.get()) {
        if (c->removePlayerButton) c->removePlayerButton->gameObject()->SetActive(false);
        c->ShowPressAnyButtonText();
    }
    // SwapLobbyLocalPlayers passes false because it already runs inside UpdateCurrentPlayerCount;
    // true there would start that loop again from within itself.
    if (updatePlayerCount && lobby) lobby->UpdateCurrentPlayerCount();
}

// Gives anchor corners as fractions of the screen with y pointing up: seat 1 is top left, 2 top
// right, 3 bottom left and 4 bottom right. Seat 4, for example, spans x 0.5 to 1 and y 0 to 0.5.
// Numbers outside 2 to 4 get the top left quarter.
LobbyLocalManager::Quadrant LobbyLocalManager::QuadrantOf(int seatNumber) {
    switch (seatNumber) {
        case 2:
            return {{0.5f, 0.5f}, {1, 1}};
        case 3:
            return {{0, 0}, {0.5f, 0.5f}};
        case 4:
            return {{0.5f, 0}, {1, 0.5f}};
        default:
            return {{0, 0.5f}, {0.5f, 1}};
    }
}

void LobbyLocalManager::Start() {
    if (const IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        aiAmount = settings->AiAmount();
    // At most three computers, so seat 1 is left for a human.
    aiAmount = std::clamp(aiAmount, 0, 3);
    lobbyLocalPlayers.clear();
    int humans = 0;
    for (int n = 1; n <= 4; ++n) {
        auto seat = std::make_shared<LobbyLocalPlayer>();
        seat->lobby = this;
        if (engine::GameObject* camObject = engine::GameObject::Find("Camera" + std::to_string(n))) {
            seat->cameraObject = camObject;
            seat->camera = camObject->GetComponent<engine::Camera>();
        }
        engine::GameObject* canvasObject = engine::Templates::Instantiate(canvasTemplate);
        if (!canvasObject) {
            engine::Log::Error("Lobby: the seat canvas template \"" + canvasTemplate + "\" is missing");
            // Ends Start before the device listener is set up, so no press can take a seat.
            return;
        }
        canvasObject->SetName(canvasObject->name() + std::to_string(n));
        if (canvasHolder) canvasObject->transform()->SetParent(canvasHolder.get(), false);
        seat->canvasObject = canvasObject;
        seat->canvas = canvasObject->GetComponent<engine::Canvas>();
        seat->playerCanvasController = canvasObject->GetComponentInChildren<PlayerCanvasController>(true);
        PlayerCanvasController* controller = seat->playerCanvasController.get();
        auto joinPanel = [controller]() -> engine::RectTransform* {
            return controller && controller->pressAnyButtonTextPanel
                       ? controller->pressAnyButtonTextPanel->GetComponent<engine::RectTransform>()
                       : nullptr;
        };
        // Three layouts follow. With computers present, seat 1 is the human whose canvas also
        // carries the computer panels; the next aiAmount seats are computers; the rest are humans
        // on their own canvases. With aiAmount 2, seats 2 and 3 are computers and seat 4 is human.
        // With 0, all four take the last branch.
        if (aiAmount > 0 && n == 1) {
            firstCanvasObject = canvasObject;
            if (seat->canvas) seat->canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
            Anchor(InputsPanel(canvasObject), QuadrantOf(1));
            Anchor(joinPanel(), QuadrantOf(1));
        } else if (aiAmount > 0 && n <= aiAmount + 1) {
            // Has to come before the numbering further down, which asks the seat whether it is a
            // computer.
            seat->SetAi(true);
            // A computer seat's title names it; it is never joined.
            if (engine::GameObject* title = PlayerTitle(canvasObject)) {
                title->SetActive(true);
                if (auto* text = title->GetComponent<engine::Text>())
                    text->text = LocalizationHelpers::LocalizedText("txt_artificial_intelligence_short");
            }
            if (engine::RectTransform* panel = InputsPanel(canvasObject)) {
                // Done after the title was set, since PlayerTitle searches under the seat's own
                // canvas and would no longer find the panel. The move also keeps the panel visible
                // when that canvas is deactivated below.
                if (firstCanvasObject) panel->transform()->SetParent(firstCanvasObject->transform(), false);
                Anchor(panel, QuadrantOf(n));
            }
            canvasObject->SetActive(false);
        } else {
            if (seat->canvas) seat->canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
            Anchor(InputsPanel(canvasObject), QuadrantOf(n));
            Anchor(joinPanel(), QuadrantOf(n));
        }
        if (seat->canvas) seat->canvas->planeDistance = 0.5f;
        if (seat->cameraObject) {
            engine::Transform* ct = seat->cameraObject->transform();
            // Added to the camera's authored position: seat 1 moves by 100 along x, seat 4 by 400.
            ct->SetPosition(ct->position() + engine::Vector3(100.0f * float(n), 0, 0));
        }
        if (!seat->ai()) ++humans;
        // Humans are numbered without gaps, and a computer seat gets the number the next human
        // would have. With aiAmount 2 the seats get 1, 2, 2 and 2: seat 4 is the second human and
        // is titled P2. The number is therefore no unique key for a seat.
        seat->playerNumber = seat->ai() ? humans + 1 : humans;
        if (controller) {
            controller->ShowPressAnyButtonText(Title(seat->playerNumber));
            controller->RegisterLobbyItems(this, seat);
            controller->DoInitializations();
        }
        lobbyLocalPlayers.push_back(seat);
    }
    // With computers present, the first player also works the computer panels, so navigation is
    // linked across the two by two grid. Other human seats are left out as null. Indexes 0 to 3
    // exist here because Start returns earlier when a canvas cannot be made.
    if (aiAmount > 0) {
        auto linked = [this](int i) -> PlayerCanvasController* {
            const auto& s = lobbyLocalPlayers[size_t(i)];
            return (i == 0 || s->ai()) ? s->playerCanvasController.get() : nullptr;
        };
        PlayerCanvasController* c[4] = {linked(0), linked(1), linked(2), linked(3)};
        // The comma keeps both assignments under the one condition. A neighbour may be null: with
        // aiAmount 1 only seats 1 and 2 are linked, and the down link of seat 1 is empty.
        if (c[0]) c[0]->rightPlayerCanvas = c[1], c[0]->downPlayerCanvas = c[2];
        if (c[1]) c[1]->leftPlayerCanvas = c[0], c[1]->downPlayerCanvas = c[3];
        if (c[2]) c[2]->upPlayerCanvas = c[0], c[2]->rightPlayerCanvas = c[3];
        if (c[3]) c[3]->leftPlayerCanvas = c[2], c[3]->upPlayerCanvas = c[1];
        for (PlayerCanvasController* each : c)
            if (each) each->UpdateButtonPaths();
    }
    // This is a shared counter, not a flag, so the one step up here must be matched by exactly one
    // step down in OnDestroy.
    ++engine::InputUser::listenForUnpairedDeviceActivity();
    listening_ = true;
    subscription_ = engine::InputUser::onUnpairedDeviceUsed().Subscribe(
        [this](const engine::InputControl& control) { OnUnpairedDeviceUsed(control); });
}

void LobbyLocalManager::OnDestroy() {
    // Clearing listening_ makes a repeated call harmless to the shared counter.
    if (!listening_) return;
    listening_ = false;
    if (engine::InputUser::listenForUnpairedDeviceActivity() > 0)
        --engine::InputUser::listenForUnpairedDeviceActivity();
    // The subscribed callback captures this manager, so leaving it in place would let a later
    // press call into a destroyed object.
    engine::InputUser::onUnpairedDeviceUsed().Unsubscribe(subscription_);
}

void LobbyLocalManager::OnUnpairedDeviceUsed(const engine::InputControl& control) {
    if (!CountsAsPress(control)) return;
    engine::InputDevice* device = &control.device();
    // A mouse click stands for the keyboard, as the two serve one player. Without a current
    // keyboard the click is ignored.
    if (dynamic_cast<engine::Mouse*>(device)) device = engine::Keyboard::current();
    if (!device) return;
    // Needed because of the swap from mouse to keyboard above: the event may come from a free
    // mouse while its keyboard already has a seat, and that player must not get a second one.
    for (const auto& seat : lobbyLocalPlayers)
        if (seat->playerExists && seat->deviceId == device->id()) return;
    // Takes the lowest free human seat; when none is free the press has no effect.
    for (const auto& seat : lobbyLocalPlayers)
        if (!seat->ai() && !seat->playerExists) {
            PairUserToInputDevice(seat, *device);
            return;
        }
}

void LobbyLocalManager::PairUserToInputDevice(const std::shared_ptr<LobbyLocalPlayer>& seat,
                                              engine::InputDevice& deviceToUse) {
    seat->playerExists = true;
    PlayerCanvasController* controller = seat->playerCanvasController.get();
    if (controller) controller->HidePressAnyButtonText();
    seat->SetDevice(&deviceToUse);
    // Without a template name a bare object is created, and the PlayerInput component is added
    // below if the object lacks one.
    engine::GameObject* inputObject = inputManager.empty() ? engine::GameObject::Create("PlayerInput")
                                                           : engine::Templates::Instantiate(inputManager);
    if (!inputObject) return;
    engine::PlayerInput* input = inputObject->GetComponent<engine::PlayerInput>();
    if (!input) input = inputObject->AddComponent<engine::PlayerInput>();
    input->Setup(UiActions(), deviceToUse);
    // A keyboard player clicks with the mouse beside it.
    if (dynamic_cast<engine::Keyboard*>(&deviceToUse))
        if (engine::Mouse* mouse = engine::Mouse::current())
            engine::InputUser::PerformPairingWithDevice(*mouse, input->user());
    seat->playerInput = input;
    if (engine::GameObject* title = PlayerTitle(seat->canvasObject.get())) {
        title->SetActive(true);
        if (auto* text = title->GetComponent<engine::Text>()) text->text = Title(seat->playerNumber);
    }
    // The event system outlives the player: UnregisterPlayer leaves it with the seat, so the next
    // person to join there reuses it instead of getting a second one.
    if (!seat->multiplayerEventSystem) {
        engine::GameObject* es = engine::Templates::Instantiate(eventSystemTemplate);
        if (es) {
            es->SetName(es->name() + std::to_string(seat->playerNumber));
            if (canvasHolder) es->transform()->SetParent(canvasHolder.get(), false);
            seat->multiplayerEventSystem = es->GetComponent<engine::MultiplayerEventSystem>();
            if (auto* mes = seat->multiplayerEventSystem.get()) {
                // Limits this event system to the seat's own canvas, so that several players can
                // navigate at the same time.
                mes->playerRoot = seat->canvasObject;
                if (controller && controller->readyButton)
                    mes->firstSelectedGameObject = controller->readyButton->gameObject();
            }
        }
    }
    if (auto* mes = seat->multiplayerEventSystem.get()) {
        if (auto* module = mes->GetComponent<engine::UiInputModule>()) {
            // Set on each join, including with a reused event system, because every join makes a
            // new PlayerInput and the former one has been destroyed.
            module->player = input;
            // Re-hook the module on the new player's actions.
            module->SetEnabled(false);
            module->SetEnabled(true);
        }
    }
    input->camera = seat->camera;
    if (controller) {
        if (controller->removePlayerButton) controller->removePlayerButton->gameObject()->SetActive(true);
        if (auto* mes = seat->multiplayerEventSystem.get()) {
            engine::GameObject* first = controller->buttonToActivate.get();
            // Selects the controller's preferred button only while it is visible, otherwise the
            // ready button, so a gamepad has a starting point; with neither, nothing is selected.
            mes->SetSelectedGameObject(
                first && first->activeInHierarchy()
                    ? first
                    : (controller->readyButton ? controller->readyButton->gameObject() : nullptr));
        }
    }
}

std::shared_ptr<LobbyLocalPlayer> LobbyLocalManager::FindNextLobbyLocalPlayer(int currentIndex) const {
    // Looks strictly behind currentIndex, so players only ever move towards the front; null means
    // there is nobody left to move up.
    for (size_t i = size_t(currentIndex) + 1; i < lobbyLocalPlayers.size(); ++i)
        if (!lobbyLocalPlayers[i]->ai() && lobbyLocalPlayers[i]->playerExists) return lobbyLocalPlayers[i];
    return nullptr;
}

// Despite its name this moves one way: player2's device, move set and equipment go to player1, an
// empty seat, and player2 is left open for joining.
void LobbyLocalManager::SwapLobbyLocalPlayers(const std::shared_ptr<LobbyLocalPlayer>& player1,
                                              const std::shared_ptr<LobbyLocalPlayer>& player2) {
    // These three are read before UnregisterPlayer, which clears the seat's device. It must also
    // run before the pairing below, so that the device is free when player1 takes it.
    engine::InputDevice* device = player2->device();
    auto moveSet = player2->selectedMoveSet();
    auto equipment = MoveClassHelpers::CloneEquipmentList(player2->selectedEquipment());
    player2->UnregisterPlayer(false);
    if (device) PairUserToInputDevice(player1, *device);
    // A player who had not yet chosen a move set takes only the device along; the equipment is
    // then not carried over.
    if (moveSet) {
        player1->SetMoveSet(moveSet);
        player1->SetEquipment(std::move(equipment));
        if (PlayerCanvasController* c = player1->playerCanvasController.get()) {
            if (c->equipmentPanel) c->equipmentPanel->RefreshAfterSeatChange();
            c->GenerateMoveSetButtons(false);
            c->UpdateEquipmentPoints();
        }
    }
}

// Closes gaps in one forward pass. If seats 1, 2 and 3 are taken and seat 1 leaves, player 2 moves
// to seat 1, the next step finds seat 2 empty and moves player 3 there, and seat 3 ends up free.
// Numbers belong to seats, so a player who moves up also gets a new title.
void LobbyLocalManager::UpdateCurrentPlayerCount() {
    for (size_t i = 0; i < lobbyLocalPlayers.size(); ++i) {
        const auto& seat = lobbyLocalPlayers[i];
        // Any change in the seating withdraws everyone's readiness, so a fight cannot begin on a
        // confirmation given before it.
        seat->SetReadyToBegin(false);
        if (PlayerCanvasController* c = seat->playerCanvasController.get()) c->UpdateReadyButtonColor();
        if (!seat->ai() && !seat->playerExists)
            if (auto next = FindNextLobbyLocalPlayer(int(i))) SwapLobbyLocalPlayers(seat, next);
    }
}

void LobbyLocalManager::CheckReady() {
    bool anyone = false;
    for (const auto& seat : lobbyLocalPlayers) {
        // Empty and computer seats hold no joined player and do not block the start.
        if (!seat->playerExists) continue;
        anyone = true;
        if (!seat->playerReadyState() || !seat->selectedMoveSet()) return;
    }
    // One joined player is enough, but a lobby with nobody in it would pass the loop unhindered
    // and must not start.
    if (anyone) StartGame();
}

void LobbyLocalManager::StartGame() {
    engine::Log::Info("START GAME");
    FightSetup setup;
    setup.origin = FightSetup::Origin::Lobby;
    // All seats are passed in order, including empty and computer ones, so positions in the setup
    // match the lobby's.
    for (const auto& seat : lobbyLocalPlayers) setup.seats.push_back(FightSeatOf(*seat));
    const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    const std::string map = settings ? settings->SelectedMap() : std::string();
    if (!settings || map.empty()) {
        setup.map = kDefaultMap;
    } else if (!engine::SceneManager::HasScene(map)) {
        engine::Log::Warning("Lobby: the selected map \"" + map + "\" is not a scene; playing " +
                             kDefaultMap);
        setup.map = kDefaultMap;
    }
    // If the fight does not start, the players keep their devices and the lobby carries on.
    if (!LocalFight::Start(std::move(setup))) return;
    // The fight pairs the devices again; until then no seat holds them.
    for (const auto& seat : lobbyLocalPlayers)
        if (engine::PlayerInput* input = seat->playerInput.get()) {
            input->user().UnpairDevicesAndRemoveUser();
            input->gameObject()->SetActive(false);
        }
}

}  // namespace bw
