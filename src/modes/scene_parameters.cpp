/*
 * Looks up the current scene's parameters through one replaceable getter and turns "lobbyPlayers"
 * into a list of seats. Without a getter each lookup gives null, which callers see as an empty
 * list.
 */
#include "src/modes/scene_parameters.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace bw::SceneParameters {

namespace {
// Being local to the function, the getter is built on first use, so SetGetter works even during
// static initialisation.
Getter& CurrentGetter() {
    static Getter getter;
    return getter;
}
}  // namespace

void SetGetter(Getter getter) { CurrentGetter() = std::move(getter); }

const std::any* Get(std::string_view name) {
    const Getter& getter = CurrentGetter();
    return getter ? getter(name) : nullptr;
}

LobbyPlayerList LobbyPlayersFrom(const std::any& value) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, so both forms can
    // be tried in turn.
    if (const auto* list = std::any_cast<LobbyPlayerList>(&value)) return *list;
    if (const auto* values = std::any_cast<std::vector<LobbyPlayer>>(&value)) {
        LobbyPlayerList copies;
        for (const LobbyPlayer& seat : *values) copies.push_back(std::make_shared<LobbyPlayer>(seat));
        return copies;
    }
    engine::Log::Error("Scene parameter \"lobbyPlayers\" does not hold a list of lobby seats: no fighters are spawned");
    return {};
}

LobbyPlayerList LobbyPlayers() {
    const std::any* value = Get("lobbyPlayers");
    return value ? LobbyPlayersFrom(*value) : LobbyPlayerList{};
}

void LoadScene(const std::string& sceneName) {
    if (!engine::SceneManager::LoadScene(sceneName)) engine::Log::Error("Unknown scene \"" + sceneName + "\"");
}

}  // namespace bw::SceneParameters
