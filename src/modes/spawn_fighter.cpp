/*
 * Turns one seat of a fight into a fighter in the scene: it builds the template, lets the caller
 * attach a driver, then applies moves, equipment, number and name before leaving only the physical
 * body shown.
 */
#include "src/modes/spawn_fighter.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/modes/fight_setup.h"
#include "src/movesets/move_set.h"

namespace bw {

namespace {
// Also true for an empty string. Taking unsigned char keeps isspace defined for bytes above 127,
// as found in UTF-8 names.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

PlayerHealth* SpawnFighter(const FightSeat& seat, engine::Transform* spawnPoint, int number,
                           const std::string& fighterTemplate,
                           const std::function<void(PlayerHealth&)>& attachDriver) {
    engine::GameObject* fighter = engine::Templates::Instantiate(fighterTemplate, spawnPoint);
    PlayerHealth* health = fighter ? fighter->GetComponent<PlayerHealth>() : nullptr;
    if (!health) {
        engine::Log::Error("The fighter template \"" + fighterTemplate + "\" has no fighter root: seat " +
                           std::to_string(number) + " gets no fighter");
        // Removes the half-built instance, so a failed seat leaves nothing in the scene.
        if (fighter) engine::Destroy(fighter);
        return nullptr;
    }
    if (attachDriver) attachDriver(*health);
    PlayerAnimator* animator = health->playerAnimator.get();
    // Only the moves are skipped here; equipment, number and name are still applied below.
    if (!seat.moveSet || !animator) {
        engine::Log::Warning("Seat " + std::to_string(number) +
                             " has no move set: its fighter stands in the rest pose");
    } else {
        animator->SetMoveSetCopy(*seat.moveSet, false, false);
        if (seat.human()) animator->SetBasicMoveSetBindings(SettingsHelper::GetDefaultMovesetSettings());
    }
    health->SetEquipment(seat.equipment, false);
    health->playerNum = number;
    // A computer seat's own name replaces whatever the fighter has. Otherwise a name already set
    // by the template or the driver stays, and only an empty one gets a default.
    if (seat.ai() && !IsBlank(seat.playerName))
        health->SetPlayerName(seat.playerName);
    else if (health->playerName.empty())
        health->SetPlayerName(
            seat.ai() ? LocalizationHelpers::LocalizedText("txt_artificial_intelligence_short")
                      : LocalizationHelpers::LocalizedText("txt_local_playername", {std::to_string(number)}));
    health->OnlyPhysical();
    return health;
}

}  // namespace bw
