/*
 * Passes the save-folder question on to SettingsHelper and a texture refresh on to the fighters it
 * finds.
 */
#include "src/fighter/fighter_settings_adapter.h"

#include "engine/core/game_object.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"

namespace bw {

std::filesystem::path FighterSettingsAdapter::GetUserSavePath() const {
    return SettingsHelper::GetUserSavePath();
}

void FighterSettingsAdapter::RefreshPlayerTextures() {
    for (PlayerHealth* player : engine::FindObjectsOfType<PlayerHealth>()) player->UpdatePlayerTexture();
}

void FighterSettingsAdapter::Install() {
    // Both slots receive the same object, each through a shared pointer to the interface it needs.
    auto adapter = std::make_shared<FighterSettingsAdapter>();
    FighterServices::settings.Install(std::shared_ptr<IFighterSettings>(adapter));
    CoreServices::playerTextures.Install(std::shared_ptr<IPlayerTextureRefresher>(adapter));
}

}  // namespace bw
