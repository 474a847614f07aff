#pragma once
#include <optional>
#include <vector>

#include "src/modes/fight_setup.h"

namespace engine {
class GameObject;
}

namespace bw {

/// The local fight set-up's templates:
///
///   "Managers/PlayersManager"       "PlayersManager"   PlayersManager (fighter "Fighter/Player", input
///                                                      manager "Managers/PlayerInputManager", dividers
///                                                      "UI/SplitScreenCanvas"); it spawns the fight when
///                                                      made
///   "Managers/PlayerInputManager"   "PlayerInputManager"  PlayerInputManager (HUD "UI/HudCanvas")
///   "UI/SplitScreenCanvas"          overlay canvas     SplitScreenCanvas over three hidden lines:
///     "VerticalLine"                                   full height at the middle
///     "HorizontalLineFull"                             full width across the middle
///     "HorizontalLineHalf"                             the right half only
///
/// and the test scene "SplitScreenDemo": a floor with four spawn points and three human seats.
struct FightSetUpContent {
    static constexpr const char* kInputManagerTemplate = "Managers/PlayerInputManager";
    static constexpr const char* kSplitScreenTemplate = "UI/SplitScreenCanvas";
    /// The touch controls (content/ui/input_canvas.h).
    static constexpr const char* kInputCanvasTemplate = "UI/InputCanvas";
    static constexpr const char* kSplitScreenDemoScene = "SplitScreenDemo";
    /// Divider thickness in canvas units (1520 x 720 reference).
    static constexpr float kDividerThickness = 4.0f;

    /// Registers the templates above, the fighter's, and the map layer (the composition root does). Safe to
    /// call more than once.
    static void RegisterTemplates();
    /// Registers "SplitScreenDemo" (RegisterTemplates first).
    static void RegisterDemoScene();

    /// The manager spawns the scene's "lobbyPlayers", or seats when given (a scene that builds its own
    /// fight).
    static engine::GameObject* BuildPlayersManager(
        std::optional<std::vector<FightSeat>> seats = std::nullopt);
    static engine::GameObject* BuildInputManager();
    static engine::GameObject* BuildSplitScreenCanvas();
};

}  // namespace bw
