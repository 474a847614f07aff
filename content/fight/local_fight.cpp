#include "content/fight/local_fight.h"

#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/input/ai_controllers.h"
#include "src/input/ai_manager.h"
#include "src/input/player_input_ai_manager.h"
#include "src/input/player_input_manager.h"
#include "src/modes/game_master.h"
#include "src/modes/game_settings_manager.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

/// The seat's fighter as the fight set-up makes one; a stand-in until the set-up is in the build.
void SpawnSeats(const std::vector<LocalFightSeat>& seats) {
    engine::GameObject* holder = engine::GameObject::Find("SpawnPoints");
    if (!holder) return;
    int spawned = 0, ai = 0;
    for (const LocalFightSeat& seat : seats) {
        if (spawned >= holder->transform()->childCount()) break;
        engine::Transform* point = holder->transform()->GetChild(spawned);
        engine::GameObject* f = engine::Templates::Instantiate(FighterTemplate::kTemplate);
        f->transform()->SetParent(point, false);
        auto* health = f->GetComponent<PlayerHealth>();
        const auto set = MoveSetHelpers::GetMovesetByName(seat.moveSet);
        health->playerAnimator->SetMoveSetCopy(*set, false, false);
        health->SetEquipment(set->defaultEquipment, false);
        health->playerNum = ++spawned;
        health->OnlyPhysical();
        if (seat.human) {
            health->playerName = "Player " + std::to_string(health->playerNum);
            engine::GameObject::Create("PlayerInputManager")->AddComponent<PlayerInputManager>()->ConnectToPlayerCharacter(*f);
        } else {
            ++ai;
            health->playerName = "AI";
            health->ai = true;
            auto* controller = static_cast<PlayerInputAIManager*>(AiControllers::Add(*f, nullptr));
            controller->ConnectToPlayerCharacter(*f);
        }
    }
    if (ai > 1) engine::GameObject::Create("AiManager")->AddComponent<AiManager>();
}

}  // namespace

bool LocalFight::Start(const std::string& map, const std::vector<LocalFightSeat>& seats, uint32_t seed,
                       std::optional<float> timeScale) {
    for (const LocalFightSeat& seat : seats)
        if (!MoveSetHelpers::GetMovesetByName(seat.moveSet)) {
            engine::Log::Error("LocalFight: no built-in move set named '" + seat.moveSet + "'");
            return false;
        }
    engine::Random::InitState(seed);
    // The match settings a lobby would hold: the map and the time scale.
    auto* settings = engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    settings->SetSelectedMap(map);
    if (timeScale) settings->SetTimeScaleMin(*timeScale);
    if (!engine::SceneManager::LoadScene(settings->SelectedMap())) return false;
    if (IGameMasterFactory* factory = FlowServices::gameMasterFactory.get())
        factory->AddGameMaster(*engine::GameObject::Create("GameMaster"), false);
    SpawnSeats(seats);
    return true;
}

bool LocalFight::Ready() { return GameMaster::singleton && !engine::FindObjectsOfType<PlayerHealth>().empty(); }

}  // namespace bw
