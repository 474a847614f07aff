#include "src/modes/lobby_player.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/math/color.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/player_canvas_controller.h"
#include "src/movesets/game_settings_helper.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/ui_settings.h"

namespace bw {

engine::InputDevice* LobbyPlayer::device() const {
    return deviceId ? engine::InputSystem::GetDeviceById(deviceId) : nullptr;
}

void LobbyPlayer::SetDevice(engine::InputDevice* value) {
    deviceId = value ? value->id() : 0;
}

PlayerHealth* LobbyPlayer::playerHealth() const {
    return playerHealth_.get();
}

void LobbyPlayer::SetPlayerHealth(PlayerHealth* value) {
    playerHealth_ = value;
}

std::string LobbyPlayer::EquipmentOverBudgetMessage(int budget, int sum) {
    const std::string colour =
        engine::ColorUtility::ToHtmlStringRGBA(BasicUI::UISettings::BasicButtonNotReadyColor());
    return "最大装备点数警告" + std::to_string(budget) + "/" + "<color=#" + colour + ">" +
           std::to_string(sum) + "</color>";
}

void LobbyPlayer::SetReady() {
    if (readyToBegin_) {
        readyToBegin_ = false;
        return;
    }
    if (GameSettingsHelper::CheckCanPlayerReadyByEquipmentPoints(selectedEquipment_)) {
        readyToBegin_ = true;
        return;
    }
    const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    const int budget = settings ? settings->EquipmentPoints() : 0;
    const std::string message = EquipmentOverBudgetMessage(
        budget, GameSettingsHelper::CountEquippedEquipmentPoints(selectedEquipment_));
    if (PlayerCanvasController* canvas = canvas_.get())
        canvas->DisplayInfoMessage(message);
    else
        engine::Log::Info(message);
}

void LobbyPlayer::SetMoveSet(std::shared_ptr<const MoveSet> newMoveSet) {
    selectedMoveSet_ = std::move(newMoveSet);
    selectedEquipment_ = selectedMoveSet_
                             ? MoveClassHelpers::CloneEquipmentList(selectedMoveSet_->defaultEquipment)
                             : std::vector<EquippedEquipment>{};
    PlayerHealth* preview = playerHealth_.get();
    if (!preview || !selectedMoveSet_) return;
    if (PlayerAnimator* animator = preview->playerAnimator.get())
        animator->SetMoveSetCopy(*selectedMoveSet_, true, false);
    preview->SetEquipment(selectedEquipment_, false);
}

void LobbyPlayer::GoBack() {
    SceneManagerWithParameters::LoadScene(kMainMenuScene);
}

LobbyPlayerList LobbyPlayersFrom(const std::any& value) {
    if (const auto* list = std::any_cast<LobbyPlayerList>(&value)) return *list;
    if (const auto* values = std::any_cast<std::vector<LobbyPlayer>>(&value)) {
        LobbyPlayerList copies;
        for (const LobbyPlayer& seat : *values) copies.push_back(std::make_shared<LobbyPlayer>(seat));
        return copies;
    }
    engine::Log::Error(
        "Scene parameter \"lobbyPlayers\" does not hold a list of lobby seats: no fighters are spawned");
    return {};
}

LobbyPlayerList LobbyPlayersOfScene() {
    const std::any* value = SceneManagerWithParameters::GetParameter("lobbyPlayers");
    return value ? LobbyPlayersFrom(*value) : LobbyPlayerList{};
}

FightSeat FightSeatOf(const LobbyPlayer& seat) {
    FightSeat out;
    out.kind = seat.ai()           ? FightSeat::Kind::Ai
               : seat.playerExists ? FightSeat::Kind::Human
                                   : FightSeat::Kind::Empty;
    out.moveSet = seat.selectedMoveSet();
    out.equipment = seat.selectedEquipment();
    out.deviceId = seat.deviceId;
    out.aiData = seat.customAiObject;
    out.playerName = seat.playerName;
    return out;
}

void WriteLobbyPlayers(SceneParameters& parameters, const std::vector<FightSeat>& seats) {
    LobbyPlayerList list;
    list.reserve(seats.size());
    for (const FightSeat& seat : seats) {
        auto player = std::make_shared<LobbyPlayer>();
        player->SetAi(seat.ai());
        player->playerExists = seat.human();
        player->SetSelectedMoveSet(seat.moveSet);
        player->SetSelectedEquipment(seat.equipment);
        player->deviceId = seat.deviceId;
        player->customAiObject = seat.aiData;
        player->playerName = seat.playerName;
        list.push_back(std::move(player));
    }
    parameters["lobbyPlayers"] = std::move(list);
}

std::vector<FightSeat> FightSeatsOfScene() {
    std::vector<FightSeat> seats;
    for (const auto& player : LobbyPlayersOfScene())
        seats.push_back(player ? FightSeatOf(*player) : FightSeat{});
    return seats;
}

}  // namespace bw
