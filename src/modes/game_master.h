#pragma once
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/modes/modes_services.h"
#include "src/modes/win_screen_info.h"

namespace bw {

/// The referee of one fight, on the scene object "GameMaster" that the scene loader makes for a fight map.
/// Fighters register with it when they start and report their deaths; when at most one fighter is left, or
/// every human fighter is dead, it waits 5 s of real time (neither the time scale nor the pause slows that)
/// and builds the result, which goes to the single-player run, then to the networked state or the in-fight
/// menu. It owns the match time scale and freezes an offline fight while the in-fight menu shows.
///
///   Fighting --deciding death--> Counting (one 5 s timer per deciding death) --first timer--> Over
///   Fighting --GameOver(true)--> Over
/// A test scene never gets to Over: its deaths end nothing.
class GameMaster : public engine::Component, public IGameMaster {
public:
    /// Real seconds from the deciding death to the result.
    static constexpr double kGameOverDelay = 5.0;

    /// The referee of the current fight; absent once it is destroyed.
    static inline engine::Ref<GameMaster> singleton;

    /// One record per registered fighter, in registration order.
    std::vector<PlayerGameStateInfo> registeredPlayers;
    /// Registered fighters minus reported deaths.
    int alivePlayers = 0;
    /// The scene's game-over screen, found when the referee starts; may be absent.
    engine::Ref<IGameOverScreen> gameMenu;
    /// The networked match state of a networked fight (set by the networking); absent offline.
    engine::Ref<IMultiplayerGameMaster> multiplayerGameMaster;
    /// Test scenes: the fight never ends.
    bool testScene = false;
    /// The match time scale last applied.
    float currentGameSpeed = 1.0f;
    bool gameIsOver = false;
    /// The result once GameOver has built it.
    std::optional<WinScreenInfo> result;
    /// The winner's seat number in result (0 for a draw or a loss).
    int winnerPlayerNum = 0;
    /// Raised with the result when it is published (after the single-player run has been told).
    engine::Event<const WinScreenInfo&> gameOver;

    /// Appends a record for a fighter not registered yet (a second registration changes nothing).
    void RegisterPlayer(PlayerHealth& registerPlayer) override;
    /// A registered fighter's death: recorded; a deciding one starts a game-over timer.
    void InformPlayerDeath(PlayerHealth& player, DeathReason newDeathReason,
                           PlayerHealth* newKiller) override;
    /// Ends the match and publishes the result; only the first call counts, and none in a test scene.
    void GameOver(bool forceLoss);
    /// Kills every registered human fighter still standing (Heart): the single-player forfeit.
    void KillPlayers();

    /// The settings holder's TimeScaleMin when above 0, else 1.
    void SetTimeScaleFromSettings();
    /// Stores the match time scale and applies it through the core manager (0.25 steps physics at 0.0025 s).
    void SetTimeScale(float newTimeScale);
    void SetNormalTimeScale() { SetTimeScale(1.0f); }
    /// The in-fight menu hid (true) or showed (false): 0 freezes an offline fight until the game is over.
    void SetPlayOrPause(bool play);

    /// Whether the fight goes on after a death: two or more stand and a human is among the living.
    bool FightGoesOn() const;
    /// The first registered fighter alive now.
    const PlayerGameStateInfo* Candidate() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

/// Puts the referee on the object the scene loader makes for it (FlowServices::gameMasterFactory).
class GameMasterFactory final : public IGameMasterFactory {
public:
    engine::Component* AddGameMaster(engine::GameObject& object, bool testScene) override;
};

}  // namespace bw
