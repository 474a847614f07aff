#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "src/core/settings_records.h"

namespace bw::ArcadeJob {

struct Options {
    SinglePlayerDifficultyType difficulty = SinglePlayerDifficultyType::Normal;
    /// Every round's fight seed comes from this one.
    uint32_t seed = 1;
    /// Game seconds after which a round without a result ends the run as a time-out.
    double maxSeconds = 120.0;
};

/// The options of "--arcade" ("--difficulty", "--seed", "--max-seconds"); nullopt and the message for a bad
/// one or for a fight option ("--map", "--seat", "--time-scale").
std::optional<Options> Parse(std::string& error);

/// Plays a whole single-player run as a player would: the difficulty screen, the lobby (ready with the first
/// move set listed), the preview tower and each round's fight, with the AI driving the player's fighter
/// while it counts as human; the game-over screen's continue after each round. Prints each round's result and
/// the end of the run. Exit codes as the fight job's: 0 the run ended, 1 it got stuck, 3 a round timed out.
int Run(const Options& options, bool headless);

}  // namespace bw::ArcadeJob
