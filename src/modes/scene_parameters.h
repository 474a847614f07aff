#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "src/modes/lobby_player.h"

namespace bw {

/// The match flow's view of the scene loader: the current scene's parameters and scene changes. One seam, so
/// the fight set-up and the seats read "lobbyPlayers" the same way in a loaded map, a test and a demo scene.
namespace SceneParameters {

/// The value stored under a parameter name, or null when the scene has no such parameter.
using Getter = std::function<const std::any*(std::string_view name)>;
/// Replaces where parameters come from; an empty getter means no scene has parameters.
void SetGetter(Getter getter);
const std::any* Get(std::string_view name);

/// The seats of "lobbyPlayers": a LobbyPlayerList (or a vector of LobbyPlayer values, copied). A missing
/// parameter gives none; a value of another type gives none and a log line naming it.
LobbyPlayerList LobbyPlayers();
LobbyPlayerList LobbyPlayersFrom(const std::any& value);

/// Loads a scene without parameters (the lobby seat's way back to the menu).
void LoadScene(const std::string& sceneName);

}  // namespace SceneParameters
}  // namespace bw
