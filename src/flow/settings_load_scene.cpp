/*
 * Pushes settings into whatever is present at the moment of each call. Scene components are
 * searched for anew each time and managers are taken from their service slots, so nothing is
 * cached and an object that appears later is not reached until the method is called again. Most
 * methods only tell the target to reload or hand it the values; replay, overlays and the strength
 * tool are switched on the object itself.
 */
#include "src/flow/settings_load_scene.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/combat/particle_displayer.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/joint_strength_tool.h"
#include "src/fighter/player_animator.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/input/input_services.h"
#include "src/input/player_input_manager.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

// The component behind an interface found in the scene (found ones are always components).
template <class I>
engine::Component* AsComponent(I* found) {
    // A cross-cast: the interface need not derive from Component, so the object's run-time type
    // decides. The result is null if it is not a component, and callers check for that.
    return dynamic_cast<engine::Component*>(found);
}

}  // namespace

void SettingsLoadScene::LoadCameraGraphicsSettings() {
    for (ICameraGraphicsSettings* camera : engine::FindObjectsOfType<ICameraGraphicsSettings>())
        camera->LoadSettings();
}

// Reaches a single displayer, unlike the camera methods, which loop over all that are found.
void SettingsLoadScene::LoadBloodSettings() {
    if (ParticleDisplayer* displayer = engine::FindObjectOfType<ParticleDisplayer>())
        displayer->LoadSettings(false);
}

void SettingsLoadScene::LoadCameraSettings(const PlayerCameraSettings& settings) {
    for (IFollowCameraSettings* camera : engine::FindObjectsOfType<IFollowCameraSettings>())
        camera->SetCameraSettings(settings, false, nullptr);
}

void SettingsLoadScene::LoadAudioVolumes() {
    IMusicManager* music = FlowServices::musicManager.get();
    if (!music) return;
    music->SetMusicVolume();
    music->SetMasterVolume();
    music->SetEffectsVolume();
    music->SetVoiceChatVolume();
}

// The flag goes to the core manager only; the HUDs get no argument and reload by themselves.
void SettingsLoadScene::LoadGeneralSettings(bool showFPS) {
    if (GeneralManager* core = GeneralManager::singleton.get()) core->showFPS = showFPS;
    for (IHudCanvas* hud : engine::FindObjectsOfType<IHudCanvas>()) hud->LoadSettings();
}

// Scene readers come first, then the managers in their slots, then the free cameras. Each target
// is handled on its own, so a missing one does not stop the rest.
void SettingsLoadScene::LoadInputs() {
    for (PlayerInputManager* input : engine::FindObjectsOfType<PlayerInputManager>()) {
        input->LoadUserControl();
        input->LoadSettings();
    }
    for (INetworkedInputReader* input : engine::FindObjectsOfType<INetworkedInputReader>()) {
        input->LoadUserControl();
        input->LoadSettings();
    }
    if (GeneralManager* core = GeneralManager::singleton.get()) core->LoadUserControl();
    if (IReplayManager* replay = FlowServices::replayManager.get()) replay->SetupUserControls();
    if (IReplayCameraControls* controls = FlowServices::replayCameraControls.get())
        controls->SetupUserControls();
    for (IReplayFreeCamera* camera : engine::FindObjectsOfType<IReplayFreeCamera>())
        camera->SetupUserControls(false);
}

void SettingsLoadScene::LoadDefaultMovesetSettings(const DefaultMovesetSettings& settings) {
    // A client's fighters are the host's: their bindings arrive with them.
    if (FighterServices::NetworkClientActive()) return;
    for (PlayerAnimator* animator : engine::FindObjectsOfType<PlayerAnimator>())
        animator->SetBasicMoveSetBindings(settings);
}

// Both caches are cleared, so neither keeps move sets from before the reload.
void SettingsLoadScene::ReloadBuiltInMoveSets() {
    MoveSetHelpers::ClearLoadedMoveSets();
    // Read again on first use, in the language then chosen: parsing them all is most of start-up's work.
    MoveSetHelpers::ClearDefaultMoveSetCaches();
}

// A manager already in its slot means there is nothing to enable. Otherwise the one found has its
// object activated; the slot is not filled here.
void SettingsLoadScene::EnableReplay() {
    if (FlowServices::replayManager) return;
    IReplayManager* replay = engine::FindObjectOfType<IReplayManager>(true);
    if (!replay) {
        engine::Log::Info("-replay: the scene has no replay manager; replays stay off.");
        return;
    }
    if (engine::Component* component = AsComponent(replay)) component->gameObject()->SetActive(true);
}

// The two overlays are independent: the statistics one is enabled or disabled as a component, the
// interpolation one through its own setter.
void SettingsLoadScene::SetNetworkDebugging(bool on) {
    if (INetworkStatisticsOverlay* overlay = engine::FindObjectOfType<INetworkStatisticsOverlay>(true))
        if (engine::Component* component = AsComponent(overlay)) component->SetEnabled(on);
    if (INetworkTimeInterpolationOverlay* interpolation = FlowServices::networkTimeInterpolation.get())
        interpolation->SetShowTimeInterpolation(on);
}

// One-way: the tool's object is activated here and never deactivated.
void SettingsLoadScene::EnableStrengthTool() {
    if (JointStrengthTool* tool = engine::FindObjectOfType<JointStrengthTool>(true))
        tool->gameObject()->SetActive(true);
}

// Without a core manager the text goes to the log instead, so an early message is not lost.
void SettingsLoadScene::DisplayInfoMessage(const std::string& text, float seconds) {
    if (GeneralManager::singleton)
        GeneralManager::DisplayInfoMessage(text, seconds);
    else
        engine::Log::Info("Message not shown (no core manager): " + text);
}

// Each call hands the slot a newly made instance; the class has no state to carry over.
void SettingsLoadScene::Install() {
    CoreServices::settingsLoadScene.Install(std::make_shared<SettingsLoadScene>());
}

}  // namespace bw
