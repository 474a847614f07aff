/*
 * Test doubles for the match settings and the store dialog, driven through public fields. The two
 * settings classes are components: a test adds one to a game object, Awake puts it into its
 * MoveSetServices slot, and the code under test then reads the fields through the interface. A
 * field changed later therefore shows at the next call, with no new installation. The dialog is a
 * plain object that the test has to hand over itself.
 */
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
    std::string map = "map_ArenaOfBlades";
    // Readiness tests lean on this default: a 100 point SteelSlab must exceed it without the test
    // setting a limit.
    int points = 30;
    int aiAmount = 1;
    float timeScale = 0.5f;
    bw::AllowedMovesetTypes allowed = bw::AllowedMovesetTypes::All;
    bool equipmentEdit = true;
    bool rollingFeet = false;

    void Awake() override { bw::MoveSetServices::gameSettings.Install(this); }
    std::string SelectedMap() const override { return map; }
    void SetSelectedMap(const std::string& m) override { map = m; }
    int EquipmentPoints() const override { return points; }
    void SetEquipmentPoints(int p) override { points = p; }
    int AiAmount() const override { return aiAmount; }
    void SetAiAmount(int a) override { aiAmount = a; }
    float TimeScaleMin() const override { return timeScale; }
    void SetTimeScaleMin(float t) override { timeScale = t; }
    bw::AllowedMovesetTypes GetAllowedMovesetTypes() const override { return allowed; }
    void SetAllowedMovesetTypes(bw::AllowedMovesetTypes a) override { allowed = a; }
    bool AllowEquipmentEdit() const override { return equipmentEdit; }
    void SetAllowEquipmentEdit(bool e) override { equipmentEdit = e; }
    void SetRollingFeet(bool r) override { rollingFeet = r; }
    bool GetRollingFeet() const override { return rollingFeet; }
    // Destroys the whole game object, so other components on it go too.
    void DestroyGameSettingsManager() override { engine::Destroy(gameObject()); }
};

/// Networked match settings with a disabled list and a switchable client state.
class FakeNetworkMatchSettings : public engine::Component, public bw::IGameSettingsManagerMultiplayer {
public:
    std::vector<bw::EquipmentType> disabled;
    bool clientActive = true;

    void Awake() override { bw::MoveSetServices::gameSettingsMultiplayer.Install(this); }
    // Returns the field itself by reference, so callers see later edits to the list.
    const std::vector<bw::EquipmentType>& disabledEquipmentTypes() const override { return disabled; }
    bool IsClientActive() const override { return clientActive; }
};

/// The store's dialog: remembers each (text key, title key).
class FakeStoreDialog : public bw::IMoveSetStoreDialog {
public:
    std::vector<std::pair<std::string, std::string>> shown;
    void ShowOneButtonDialog(std::string_view text, std::string_view title) override {
        // The views are copied into strings because the text behind them need not outlive the
        // call.
        shown.emplace_back(std::string(text), std::string(title));
    }
};

}  // namespace bwtest
