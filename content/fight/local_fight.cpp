/*
 * Turns a list of seats into lobby players, puts the map and time scale into a new match settings
 * holder, and hands the players to the scene loader as parameters. The seats are resolved first,
 * so an unknown move set stops the start before the random numbers are seeded or a settings object
 * exists. Start only asks for the load; callers then poll Ready.
 */
#include "content/fight/local_fight.h"

#include <memory>

#include "content/modes/fight_set_up_content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/game_master.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/lobby_player.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

bool LocalFight::Start(const std::string& map, const std::vector<LocalFightSeat>& seats, uint32_t seed,
                       std::optional<float> timeScale) {
    FightSetUpContent::RegisterTemplates();
    LobbyPlayerList lobbyPlayers;
    for (const LocalFightSeat& seat : seats) {
        std::shared_ptr<const MoveSet> set = MoveSetHelpers::GetMovesetByName(seat.moveSet);
        if (!set) {
            engine::Log::Error("LocalFight: no built-in move set named '" + seat.moveSet + "'");
            return false;
        }
        auto player = std::make_shared<LobbyPlayer>();
        player->SetAi(!seat.human);
        // A computer seat is marked twice: as AI, and as having no player behind it.
        player->playerExists = seat.human;
        player->SetMoveSet(set);
        lobbyPlayers.push_back(std::move(player));
    }
    engine::Random::InitState(seed);
    // The match settings a lobby would hold: the map and the time scale.
    auto* settings = engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    // The map and time scale below must go into the holder that the services point at.
    if (MoveSetServices::gameSettings.get() != settings) {
        engine::Log::Error("LocalFight: another match settings holder is in charge");
        return false;
    }
    settings->SetSelectedMap(map);
    if (timeScale) settings->SetTimeScaleMin(*timeScale);
    SceneParameters parameters;
    parameters["lobbyPlayers"] = lobbyPlayers;
    parameters["DoLocalMapInit"] = true;
    return SceneManagerWithParameters::LoadScene(settings->SelectedMap(), std::move(parameters));
}

bool LocalFight::Ready() {
    // The singleton is tested first because the last condition reads through it.
    return GameMaster::singleton && !SceneManagerWithParameters::setUpHooked() &&
           !GameMaster::singleton->registeredPlayers.empty();
}

}  // namespace bw
