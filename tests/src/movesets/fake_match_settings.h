#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "src/movesets/movesets_services.h"

namespace bwtest {

/// Match settings a test sets by hand; installs itself in its slot while it lives.
class FakeMatchSettings : public engine::Component, public bw::IGameSettingsManager {
public:
    int points = 30;
    bw::AllowedMovesetTypes allowed = bw::AllowedMovesetTypes::All;
    bool equipmentEdit = true;

    void Awake() override { bw::MoveSetServices::gameSettings.Install(this); }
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

    void Awake() override { bw::MoveSetServices::gameSettingsMultiplayer.Install(this); }
    const std::vector<bw::EquipmentType>& disabledEquipmentTypes() const override { return disabled; }
    bool IsClientActive() const override { return clientActive; }
};

/// The store's dialog: remembers each (text key, title key).
class FakeStoreDialog : public bw::IMoveSetStoreDialog {
public:
    std::vector<std::pair<std::string, std::string>> shown;
    void ShowOneButtonDialog(std::string_view text, std::string_view title) override {
        shown.emplace_back(std::string(text), std::string(title));
    }
};

}  // namespace bwtest
