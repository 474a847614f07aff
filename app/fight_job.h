#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw::FightJob {

/// One seat of the fight as the command line gives it.
struct Seat {
    bool human = false;
    /// The built-in move set's name, e.g. "moveset_basic_katana".
    std::string moveSet;
};

struct Options {
    std::string map = "map_ArenaOfBlades";
    /// Two AI seats when none are given; at most four.
    std::vector<Seat> seats;
    uint32_t seed = 1;
    /// The match time scale the settings holder gets; none keeps the holder's own.
    std::optional<float> timeScale;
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
