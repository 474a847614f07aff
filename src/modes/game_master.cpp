/*
 * Keeps a record per registered fighter and decides from reported deaths when the fight ends. A
 * deciding death starts a real-time timer; when it fires, GameOver takes the winner from who is
 * alive at that moment, not at the death. The result goes to the single-player run, then to the
 * networked state or else the menu's screen, and last to the event's listeners. The match speed is
 * stored apart from the pause, so resuming can restore it.
 */
#include "src/modes/game_master.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/flow/general_manager.h"
#include "src/movesets/movesets_services.h"

namespace bw {

void GameMaster::Awake() {
    singleton = engine::Ref<GameMaster>(this);
}

void GameMaster::Start() {
    gameMenu = engine::FindObjectOfType<IGameOverScreen>();
    singleton = engine::Ref<GameMaster>(this);
    SetTimeScaleFromSettings();
}

void GameMaster::OnDestroy() {
    // The time scale is global, so a slowed fight would otherwise carry its speed into the next
    // scene.
    SetTimeScale(1.0f);
}

// --- Registration and deaths.

void GameMaster::RegisterPlayer(PlayerHealth& registerPlayer) {
    for (const PlayerGameStateInfo& record : registeredPlayers)
        if (record.player.get() == &registerPlayer) return;
    PlayerGameStateInfo record;
    record.player = engine::Ref<PlayerHealth>(&registerPlayer);
    registeredPlayers.push_back(std::move(record));
    ++alivePlayers;
}

void GameMaster::InformPlayerDeath(PlayerHealth& player, DeathReason newDeathReason,
                                   PlayerHealth* newKiller) {
    PlayerGameStateInfo* record = nullptr;
    for (PlayerGameStateInfo& r : registeredPlayers)
        if (r.player.get() == &player) {
            record = &r;
            break;
        }
    // A fighter that never registered must not lower the count.
    if (!record) return;
    --alivePlayers;
    record->deathTime = float(engine::Time::time());
    record->deathReason = newDeathReason;
    record->killer = engine::Ref<PlayerHealth>(newKiller);
    // The check reads each fighter's alive flag, so the dying human's flag must already be false
    // for the last human's death to count.
    if (FightGoesOn()) return;
    // Further deaths during the wait start timers of their own; the first to fire ends the match
    // and the later calls return at once. If the last survivor also dies within the wait, the win
    // becomes a draw.
    timers().After(
        kGameOverDelay, [this] { GameOver(false); }, engine::TimeKind::Real);
}

// With one human and two computer fighters, a computer fighter's death leaves 2 and the fight goes
// on; the human's death also leaves 2 but ends it.
bool GameMaster::FightGoesOn() const {
    if (alivePlayers < 2) return false;
    for (const PlayerGameStateInfo& r : registeredPlayers)
        if (const PlayerHealth* p = r.player.get())
            if (p->alive && !p->ai) return true;
    return false;
}

const PlayerGameStateInfo* GameMaster::Candidate() const {
    for (const PlayerGameStateInfo& r : registeredPlayers)
        if (const PlayerHealth* p = r.player.get())
            if (p->alive) return &r;
    return nullptr;
}

// --- The end.

void GameMaster::GameOver(bool forceLoss) {
    if (gameIsOver || testScene) return;
    // Set before anyone hears the result, so a call that comes back from the run, the screen or a
    // listener returns at once.
    gameIsOver = true;
    if (IReplayRecordingPause* replay = ModesServices::replayRecording.get()) replay->PauseRecording();

    WinScreenInfo info;
    const PlayerGameStateInfo* candidate = Candidate();
    if (forceLoss) {
        info.gameEndResultType = GameEndResultType::Loss;
    } else if (candidate) {
        info.gameEndResultType = GameEndResultType::Win;
        const PlayerHealth& winner = *candidate->player;
        winnerPlayerNum = winner.playerNum;
        info.winningPlayerName =
            winner.playerName.empty() ? "Player " + std::to_string(winner.playerNum) : winner.playerName;
    } else {
        info.gameEndResultType = GameEndResultType::Draw;
    }
    for (const PlayerGameStateInfo& r : registeredPlayers) {
        WinScreenPlayerInfo line;
        if (const PlayerHealth* p = r.player.get()) line.playerName = p->playerName;
        line.deathTime = r.deathTime;
        line.deathReason = r.deathReason;
        info.playerList.push_back(std::move(line));
    }
    result = info;

    // The flag is true only for a human winner: a surviving computer fighter also gives the result
    // type Win.
    if (ISingleplayerRun* run = ModesServices::singleplayerRun.get())
        run->HandleFightResult(info.gameEndResultType, candidate && !forceLoss && !candidate->player->ai);
    if (IMultiplayerGameMaster* networked = multiplayerGameMaster.get()) {
        engine::Log::Info("GameMaster:GameOver");
        networked->GameOver(info);
    } else if (IGameOverScreen* screen = gameMenu.get()) {
        screen->ShowWinScreenInfo(info);
    }
    gameOver.Invoke(info);
}

void GameMaster::KillPlayers() {
    for (const PlayerGameStateInfo& r : registeredPlayers)
        if (PlayerHealth* p = r.player.get())
            if (!p->ai) p->Die(DeathReason::Heart);
}

// --- Match time scale and pause.

void GameMaster::SetTimeScaleFromSettings() {
    float value = 1.0f;
    if (const IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        if (settings->TimeScaleMin() > 0.0f) value = settings->TimeScaleMin();
    SetTimeScale(value);
}

void GameMaster::SetTimeScale(float newTimeScale) {
    currentGameSpeed = newTimeScale;
    GeneralManager::SetTimeScale(newTimeScale);
    if (IMultiplayerGameMaster* networked = multiplayerGameMaster.get())
        networked->SetSyncedTimeScale(newTimeScale);
}

void GameMaster::SetPlayOrPause(bool play) {
    if (FighterServices::NetworkClientActive()) return;
    // Sets the engine's time directly, because SetTimeScale would store the 0 as the match speed.
    // At speed 0.5, pausing gives 0 and resuming gives 0.5 again.
    engine::Time::SetTimeScale(play || gameIsOver ? currentGameSpeed : 0.0f);
}

// --- The scene loader's factory.

engine::Component* GameMasterFactory::AddGameMaster(engine::GameObject& object, bool testScene) {
    auto* referee = object.AddComponent<GameMaster>();
    referee->testScene = testScene;
    return referee;
}

}  // namespace bw
