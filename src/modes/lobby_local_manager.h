#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_user.h"
#include "engine/math/vector2.h"
#include "src/modes/lobby_player.h"

namespace engine {
class Canvas;
class GameObject;
class InputControl;
class InputDevice;
class MultiplayerEventSystem;
class PlayerInput;
class Transform;
}  // namespace engine

namespace bw {

class LobbyLocalManager;

/// A seat of the same-device lobby. Its scene references are weak: the seat itself outlives the lobby in
/// the fight's "lobbyPlayers".
class LobbyLocalPlayer : public LobbyPlayer {
public:
    /// The number shown as "P{0}".
    int playerNumber = 0;
    engine::Ref<engine::GameObject> cameraObject;
    engine::Ref<engine::GameObject> canvasObject;
    engine::Ref<engine::Canvas> canvas;
    /// The seat's own UI event system; made on the first pairing and kept for later ones.
    engine::Ref<engine::MultiplayerEventSystem> multiplayerEventSystem;
    engine::Ref<PlayerCanvasController> playerCanvasController;
    /// The per-player input while a device is paired.
    engine::Ref<engine::PlayerInput> playerInput;
    /// The lobby that made the seat (re-packs after a leave).
    engine::Ref<LobbyLocalManager> lobby;

    /// Frees the seat; with updatePlayerCount the lobby re-packs its seats.
    void UnregisterPlayer(bool updatePlayerCount);
};

/// The same-device lobby: four seats in the screen's quarters; humans join by a button press on a device no
/// seat owns, computer-controlled seats are configured in seat 1's canvas, and the match starts once every
/// occupied seat is ready with a move set.
class LobbyLocalManager : public engine::Component {
public:
    static constexpr const char* kDefaultMap = "map_ArenaOfBlades";

    engine::Ref<engine::Transform> canvasHolder;
    /// Seat-canvas template (a PlayerCanvasController; "InputsPanel" with "PlayerTitleText" under it).
    std::string canvasTemplate;
    /// Per-seat player-input template (a PlayerInput).
    std::string inputManager;
    /// Per-seat event-system template (a MultiplayerEventSystem with its UI input module).
    std::string eventSystemTemplate;
    /// Computer-controlled seats, 0 to 3; the settings holder's AiAmount when one exists.
    int aiAmount = 0;

    std::vector<std::shared_ptr<LobbyLocalPlayer>> lobbyLocalPlayers;
    engine::Ref<engine::GameObject> firstCanvasObject;

    /// Anchors of a seat's panel (minimum, maximum): seat 1 (and any number outside 2..4) top left.
    struct Quadrant {
        engine::Vector2 min, max;
    };
    static Quadrant QuadrantOf(int seatNumber);

    void Start() override;
    void OnDestroy() override;

    /// A control of an unpaired device was actuated.
    void OnUnpairedDeviceUsed(const engine::InputControl& control);
    void PairUserToInputDevice(const std::shared_ptr<LobbyLocalPlayer>& seat,
                               engine::InputDevice& deviceToUse);
    void UpdateCurrentPlayerCount();
    /// The first seat after currentIndex that is human and occupied; null when none.
    std::shared_ptr<LobbyLocalPlayer> FindNextLobbyLocalPlayer(int currentIndex) const;
    /// Moves the player of player2 into the empty seat player1.
    void SwapLobbyLocalPlayers(const std::shared_ptr<LobbyLocalPlayer>& player1,
                               const std::shared_ptr<LobbyLocalPlayer>& player2);
    /// Starts the match when every occupied seat is ready with a move set (and one seat is occupied).
    void CheckReady();
    void StartGame();

private:
    bool listening_ = false;
    int subscription_ = -1;
};

}  // namespace bw
