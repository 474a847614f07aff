#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Opens web addresses in the player's browser (SDL_OpenURL, which runs xdg-open without a shell).
/// Only http and https addresses without control characters or spaces are opened; anything else
/// (file:, javascript:, ...) is refused and logged. Headless nothing is launched: the address is only
/// recorded.
struct Url {
    static bool IsAllowed(std::string_view url);
    /// True when the address was accepted (and handed to the system, with a window).
    static bool Open(std::string_view url);
    /// The last address accepted.
    static const std::string& lastOpened();
};

}  // namespace engine
