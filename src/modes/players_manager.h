#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_user.h"
#include "engine/math/rect.h"
#include "src/modes/fight_setup.h"
#include "src/modes/spawn_fighter.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace bw {

class PlayerHealth;
class PlayerInputManager;

/// One spawned fighter of a local fight.
struct GamePlayer {
    /// The fighter's root object.
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerHealth> playerHealth;
    /// The follow camera (human fighters only).
    engine::Ref<engine::Camera> camera;
    /// The local input manager (human fighters only).
    engine::Ref<PlayerInputManager> playerInputManager;
};

/// The local fight set-up, the component of the template "Managers/PlayersManager": the moment it is
/// created it turns the seats of the scene parameter "lobbyPlayers" (or the seats given before it wakes) into
/// fighters at the map's spawn points, in seat order, each through SpawnFighter with its driver attached
/// after. A human seat gets a local input manager (paired with the seat's device when two or more humans
/// play), a follow camera with its split-screen viewport and a HUD; a computer-controlled seat gets the AI
/// controller its AI data selects. Every fighter is numbered in spawn order from 1. A seat that finds no
/// spawn point left gets no fighter (an error for a human seat).
///
/// A fight without human seats keeps the map's "Main Camera" on and makes it an overview camera over the
/// referee's registered fighters, so a window still shows the fight. A fight with a human seat also gets the
/// touch controls, shown only where a touchscreen is.
class PlayersManager : public engine::Cloneable<PlayersManager> {
public:
    static constexpr const char* kTemplate = "Managers/PlayersManager";
    static constexpr int kMaxSplitScreenPlayers = 4;

    /// Template names (set in the template).
    std::string playerPrefab = kFighterTemplate;
    std::string inputManager = "Managers/PlayerInputManager";
    std::string splitScreenCanvasPrefab = "UI/SplitScreenCanvas";
    /// The touch controls, placed in every fight with a human seat under the name kInputCanvasName (the
    /// in-fight menu finds them by it) and hidden without a touchscreen; none when empty.
    std::string inputCanvasPrefab;
    static constexpr const char* kInputCanvasName = "Input_Canvas";
    /// Parent of the spawn points; found by the name "SpawnPoints" when not set.
    engine::Ref<engine::GameObject> spawnPointHolder;
    /// The holder's children in child order.
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;
    /// The spawned fighters in spawn order.
    std::vector<GamePlayer> players;
    /// The seats to spawn when set before the manager wakes (a scene that builds its own fight, such as the
    /// split-screen demo); otherwise the scene's "lobbyPlayers".
    std::optional<std::vector<FightSeat>> seats;

    void Awake() override;
    /// Gives back the input users this set-up paired.
    void OnDestroy() override;

    void findSpawnPoints();
    /// The headless arcade run only: a human seat's fighter is driven by the AI yet still counts as human
    /// (not ai), so the referee books its wins as the player's. No input manager, camera or HUD.
    static inline bool aiDrivesHumanSeats = false;

    /// Spawns a computer-controlled seat's fighter (or, with countsAsHuman, an AI-driven human one); false
    /// when no spawn point is left.
    bool createAI(const FightSeat& seat, bool countsAsHuman = false);
    void CreateSplitScreenCanvas(int playerCount);
    void CreateInputCanvas();

    /// The normalised viewport (x, y from the bottom left, width, height) of human fighter `index` (from 0)
    /// among `humans` (1 to 4; more use the four-way table, a fighter past it the whole screen).
    static engine::Rect ViewportFor(int humans, int index);

private:
    bool createHuman(const FightSeat& seat, int humanCount, int humanNumber);
    void CreateCameras(int humanCount);
    std::vector<engine::InputUser> pairedUsers_;
};

}  // namespace bw
