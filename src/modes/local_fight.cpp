#include "src/modes/local_fight.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/game_master.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/lobby_player.h"
#include "src/movesets/movesets_services.h"

namespace bw {

bool LocalFight::Start(FightSetup setup) {
    if (setup.seed) engine::Random::InitState(*setup.seed);
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    // A quick fight has no lobby before it: it holds the match settings itself.
    if (!settings)
        settings = engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    if (!setup.map.empty()) settings->SetSelectedMap(setup.map);
    if (setup.timeScale) settings->SetTimeScaleMin(*setup.timeScale);
    SceneParameters parameters = std::move(setup.parameters);
    WriteLobbyPlayers(parameters, setup.seats);
    parameters["DoLocalMapInit"] = true;
    const std::string scene = setup.scene.empty() ? settings->SelectedMap() : setup.scene;
    if (SceneManagerWithParameters::LoadScene(scene, std::move(parameters))) return true;
    engine::Log::Error(std::string("The ") + OriginName(setup.origin) + " could not load \"" + scene +
                       "\": no fight starts");
    return false;
}

bool LocalFight::Ready() {
    return GameMaster::singleton && !SceneManagerWithParameters::setUpHooked() &&
           !GameMaster::singleton->registeredPlayers.empty();
}

}  // namespace bw
