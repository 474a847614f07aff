#pragma once
#include <optional>

namespace bw {

/// --dump-controls NAME and --bindings: print and exit (before any scene loads). Empty when neither is given.
std::optional<int> RunInputListings();
/// Starts the input devices: SDL pads and the window's keyboard and mouse, or virtual devices headless.
void InitializeInput(bool headless);
/// --input-probe: prints device changes and every UserControls phase. With a window it runs until the window
/// closes; headless it plays a fixed virtual script. Empty when the option is not given.
std::optional<int> RunInputProbe(bool headless);

}  // namespace bw
