#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "src/movesets/game_settings_source.h"

namespace bwtest {

/// Match settings a test sets by hand; registers itself as the singleton while it lives.
class FakeMatchSettings : public engine::Component, public bw::IGameSettingsManager {
public:
    int points = 30;
    bw::AllowedMovesetTypes allowed = bw::AllowedMovesetTypes::All;
    bool equipmentEdit = true;

    void Awake() override { singleton = engine::Ref<bw::IGameSettingsManager>(this); }
    int EquipmentPoints() const override { return points; }
    bw::AllowedMovesetTypes GetAllowedMovesetTypes() const override { return allowed; }
    bool AllowEquipmentEdit() const override { return equipmentEdit; }
    bool GetRollingFeet() const override { return false; }
};

/// Networked match settings with a disabled list and a switchable client state.
class FakeNetworkMatchSettings : public engine::Component, public bw::IGameSettingsManagerMultiplayer {
public:
    std::vector<bw::EquipmentType> disabled;
    bool clientActive = true;

    void Awake() override { singleton = engine::Ref<bw::IGameSettingsManagerMultiplayer>(this); }
    const std::vector<bw::EquipmentType>& disabledEquipmentTypes() const override { return disabled; }
    bool IsClientActive() const override { return clientActive; }
};

}  // namespace bwtest
