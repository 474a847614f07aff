#pragma once
#include "src/core/service_slot.h"
#include "src/modes/win_screen_info.h"

namespace bw {

// What the match flow asks of the parts of the game built after it (the single-player run, replays, the
// in-fight menu, networked play). An empty slot is the null object: nothing is told or shown.

/// The single-player arcade run while one is under way.
class ISingleplayerRun {
public:
    virtual ~ISingleplayerRun() = default;
    /// The result of the run's current fight; won is true only for a human winner of a fight not forfeited.
    virtual void HandleFightResult(GameEndResultType result, bool won) = 0;

    // What the in-fight menu's run buttons and its game-over screen ask of the run.
    /// The game-over screen's continue: the next round, the next fight, or the end of a lost run.
    virtual void MoveToNextScene() = 0;
    /// Asks, then kills the player's fighter and books the round as lost.
    virtual void ForfeitRound() = 0;
    /// Asks, then ends the run and leaves for the main menu.
    virtual void AbandonRun() = 0;
    /// Rounds won and lost in the current fight of the run.
    virtual int RoundWins() const = 0;
    virtual int RoundLosses() const = 0;
    /// True once every fight of the run is won.
    virtual bool PlayerWonTheCampaign() const = 0;
};

/// The replay recorder, as the referee pauses it at game over.
class IReplayRecordingPause {
public:
    virtual ~IReplayRecordingPause() = default;
    virtual void PauseRecording() = 0;
};

/// Where the referee shows a result: the in-fight menu's game-over screen, or whatever stands in for it.
class IGameOverScreen {
public:
    virtual ~IGameOverScreen() = default;
    virtual void ShowWinScreenInfo(const WinScreenInfo& info) = 0;
};

/// The networked match state of a networked fight.
class IMultiplayerGameMaster {
public:
    virtual ~IMultiplayerGameMaster() = default;
    /// Writes the synchronised time scale, which every client applies.
    virtual void SetSyncedTimeScale(float timeScale) = 0;
    /// Sends the result to the clients.
    virtual void GameOver(const WinScreenInfo& info) = 0;
};

struct ModesServices {
    static inline ServiceSlot<ISingleplayerRun> singleplayerRun{"ModesServices::singleplayerRun"};
    static inline ServiceSlot<IReplayRecordingPause> replayRecording{"ModesServices::replayRecording"};
};

}  // namespace bw
