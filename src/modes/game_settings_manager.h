#pragma once
#include <string>

#include "engine/core/component.h"
#include "src/movesets/movesets_services.h"

namespace bw {

/// The local match settings of the same-device lobby, the single-player run and the move-set editor: the
/// process's one IGameSettingsManager (MoveSetServices::gameSettings) while it lives. Scene data places it
/// in the scenes that start a match; it then survives scene loads from the lobby through its fights and the
/// single-player screens, and through the editor and its test fight, and ends itself in any other scene.
/// A holder made while another one (of any kind) is installed destroys itself and changes nothing.
class GameSettingsManager : public engine::Component, public IGameSettingsManager {
public:
    static constexpr const char* kDefaultMap = "map_ArenaOfBlades";

    std::string selectedMap;
    int equipmentPoints = 30;
    int aiAmount = 1;
    /// 1 when the holder is made in a move-set editor scene.
    float timeScaleMin = 0.5f;
    AllowedMovesetTypes allowedMovesetTypes = AllowedMovesetTypes::All;
    bool allowEquipmentEdit = true;
    bool rollingFeet = false;

    /// Whether a holder outlives a whole-scene load of the scene of this name.
    static bool KeepsAcross(const std::string& sceneName);

    std::string SelectedMap() const override { return selectedMap; }
    void SetSelectedMap(const std::string& map) override { selectedMap = map; }
    int EquipmentPoints() const override { return equipmentPoints; }
    void SetEquipmentPoints(int points) override { equipmentPoints = points; }
    int AiAmount() const override { return aiAmount; }
    void SetAiAmount(int amount) override { aiAmount = amount; }
    float TimeScaleMin() const override { return timeScaleMin; }
    void SetTimeScaleMin(float timeScale) override { timeScaleMin = timeScale; }
    AllowedMovesetTypes GetAllowedMovesetTypes() const override { return allowedMovesetTypes; }
    void SetAllowedMovesetTypes(AllowedMovesetTypes types) override { allowedMovesetTypes = types; }
    bool AllowEquipmentEdit() const override { return allowEquipmentEdit; }
    void SetAllowEquipmentEdit(bool allow) override { allowEquipmentEdit = allow; }
    void SetRollingFeet(bool newRollingFeet) override { rollingFeet = newRollingFeet; }
    bool GetRollingFeet() const override { return rollingFeet; }
    void DestroyGameSettingsManager() override;

    void Awake() override;
    void OnDestroy() override;

private:
    int sceneLoaded_ = 0;
};

}  // namespace bw
