#pragma once
#include <filesystem>
#include <memory>

#include "src/core/core_services.h"
#include "src/fighter/fighter_services.h"

namespace bw {

/// The settings hub as the fighters see it, and the fighters as a settings load sees them: a fighter asks
/// the hub for the user save folder (FighterServices::settings), and a
/// Settings.json load has every fighter in the scene refresh its player texture
/// (CoreServices::playerTextures). The composition root installs one in both slots.
class FighterSettingsAdapter final : public IFighterSettings, public IPlayerTextureRefresher {
public:
    std::filesystem::path GetUserSavePath() const override;
    /// Every active fighter root of the loaded scenes.
    void RefreshPlayerTextures() override;

    /// Installs a new adapter in both slots.
    static void Install();
};

}  // namespace bw
