#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// The stand-in for the store's client library: it reports itself unavailable, so the game takes its
/// offline paths (no store user, no workshop, no overlay).
struct SteamClient {
    static bool Init() { return false; }
    static bool isAvailable() { return false; }
    static uint64_t userId() { return 0; }
    static std::string personaName() { return {}; }
    static void Shutdown() {}
};

}  // namespace engine
