#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw {

/// One seat of a local fight started without a lobby.
struct LocalFightSeat {
    bool human = false;
    /// A built-in move set's unlocalized name, e.g. "moveset_basic_katana".
    std::string moveSet;
};

/// What a lobby does to start a fight, for the headless fight, the benchmarks and tests: a match settings
/// holder with the map and the time scale, the seats as "lobbyPlayers", and the map loaded through the scene
/// loader with "DoLocalMapInit", so the referee and the fight set-up come as they do after a lobby.
struct LocalFight {
    /// Seeds the game's random numbers and asks for the load; the fight is there once Ready(). False (logged)
    /// for an unknown map or move set.
    static bool Start(const std::string& map, const std::vector<LocalFightSeat>& seats, uint32_t seed,
                      std::optional<float> timeScale);
    /// The map has loaded, its referee and fighters exist.
    static bool Ready();
};

}  // namespace bw
