#pragma once
#include <optional>
#include <string>

#include "src/modes/fight_setup.h"

namespace bw::FightJob {

struct Options {
    /// The quick fight: the map (map_ArenaOfBlades unless given), the seats (two AI seats when none are
    /// given; at most four), the seed (1 unless given) and the time scale (none keeps the holder's own).
    FightSetup setup;
    /// Game seconds after which a fight without a result is reported as a time-out.
    double maxSeconds = 120.0;
};

/// The options that only the fight takes ("--map", "--seat", "--seed", "--time-scale", "--max-seconds").
extern const char* const kOptions[5];
/// The move sets of the default AI seats.
extern const char* const kDefaultMoveSets[2];

/// Reads the fight options from the command line; on a bad one, nullopt and the message.
std::optional<Options> Parse(std::string& error);

/// Exit codes of a fight run.
enum ExitCode { kResult = 0, kFailed = 1, kBadOptions = 2, kTimeOut = 3 };

/// Loads the map with its seats through the scene loader and runs it to its result (headless: on the
/// simulated clock as fast as it goes, at most maxSeconds of game time; in a window: on the real clock until
/// the window closes) and prints it, or that there was none: a time-out, or stopped before the end. The
/// engine, content and devices must be set up.
int Run(const Options& options, bool headless);

}  // namespace bw::FightJob
