#pragma once
#include "src/core/core_services.h"

namespace bw {

/// The start-up settings load as it reaches the scene and the subsystems above the core: it finds the
/// components of the loaded scenes (blood decals, follow cameras, camera graphics settings, HUDs, input
/// readers, move animators, replay and network overlays, the joint-strength tool) and the managers in their
/// slots, and skips whatever is absent. The composition root installs one in CoreServices::settingsLoadScene.
class SettingsLoadScene final : public ISettingsLoadScene {
public:
    void LoadCameraGraphicsSettings() override;
    void LoadBloodSettings() override;
    void LoadCameraSettings(const PlayerCameraSettings& settings) override;
    void LoadAudioVolumes() override;
    void LoadGeneralSettings(bool showFPS) override;
    void LoadInputs() override;
    void LoadDefaultMovesetSettings(const DefaultMovesetSettings& settings) override;
    void ReloadBuiltInMoveSets() override;
    void EnableReplay() override;
    void SetNetworkDebugging(bool on) override;
    void EnableStrengthTool() override;
    void DisplayInfoMessage(const std::string& text, float seconds) override;

    /// Installs a new one in CoreServices::settingsLoadScene.
    static void Install();
};

}  // namespace bw
