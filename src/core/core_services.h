#pragma once
#include <string>
#include <string_view>

#include "src/core/service_slot.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace bw {

class CustomAiObject;  // AI data asset of the input subsystem
class PlayerCameraSettings;
struct DefaultMovesetSettings;

// What the core library asks of the subsystems built after it. Empty slots answer as their null objects.

/// Adds the AI controller a seat's AI data selects (the continuous-attack controller for
/// ContinuousAttackAiObject, else the standard one); the input subsystem implements it.
class IAiControllerFactory {
public:
    virtual ~IAiControllerFactory() = default;
    /// The controller added to object.
    virtual engine::Component* AddAiController(engine::GameObject& object, const CustomAiObject* aiData) = 0;
};

/// The banned-word filter for names that may become file names; the core manager implements it
/// (file-name-safe mode: every banned word becomes "----") while it exists.
class INameFilter {
public:
    virtual ~INameFilter() = default;
    virtual std::string Filter(std::string_view name) const = 0;
};

/// What a Settings.json load asks of the fighters: each fighter in the scene refreshes its player texture
/// (PlayerHealth::UpdatePlayerTexture); the fighter library implements it.
class IPlayerTextureRefresher {
public:
    virtual ~IPlayerTextureRefresher() = default;
    virtual void RefreshPlayerTextures() = 0;
};

/// The voice chat's deafen switch for the local user, set whenever the voice-chat volume is read.
class IVoiceChatDeafen {
public:
    virtual ~IVoiceChatDeafen() = default;
    virtual void SetLocalUserDeafened(bool deafened) = 0;
};

/// What a settings load (SettingsHelper::LoadAllSettings and its steps) applies beyond the core: the
/// components of the scene and the subsystems built later. The flow library implements it; each operation
/// skips what the scene lacks.
class ISettingsLoadScene {
public:
    virtual ~ISettingsLoadScene() = default;
    /// Every camera-settings component re-reads its graphics settings.
    virtual void LoadCameraGraphicsSettings() = 0;
    /// The first blood particle displayer reloads its particle budget.
    virtual void LoadBloodSettings() = 0;
    /// Every follow camera takes this camera record (no preview).
    virtual void LoadCameraSettings(const PlayerCameraSettings& settings) = 0;
    /// The music manager, when there is one, re-applies the music, master, effects and voice-chat volumes.
    virtual void LoadAudioVolumes() = 0;
    /// The core manager's frame-rate label follows showFPS; every HUD reloads its settings.
    virtual void LoadGeneralSettings(bool showFPS) = 0;
    /// Every input reader takes a fresh wrapper with the user's key bindings.
    virtual void LoadInputs() = 0;
    /// Unless a network client is active, every move animator takes these default bindings.
    virtual void LoadDefaultMovesetSettings(const DefaultMovesetSettings& settings) = 0;
    /// The loaded move sets are cleared and the built-in ones built again.
    virtual void ReloadBuiltInMoveSets() = 0;
    /// Without an active replay manager, the first one of the scene (inactive ones included) is activated.
    virtual void EnableReplay() = 0;
    /// The network statistics overlay and the time-interpolation overlay are switched on or off.
    virtual void SetNetworkDebugging(bool on) = 0;
    /// The object of the joint-strength tool (inactive ones included) is activated.
    virtual void EnableStrengthTool() = 0;
    /// The core manager shows a transient message for that many seconds of real time.
    virtual void DisplayInfoMessage(const std::string& text, float seconds) = 0;
};

struct CoreServices {
    /// Empty: no AI controller is added (logged).
    static inline ServiceSlot<IAiControllerFactory> aiControllers{"CoreServices::aiControllers"};
    /// Empty: names stay as they are.
    static inline ServiceSlot<INameFilter> nameFilter{"CoreServices::nameFilter"};
    /// Empty: a settings load refreshes no fighter.
    static inline ServiceSlot<IPlayerTextureRefresher> playerTextures{"CoreServices::playerTextures"};
    /// Empty until voice chat exists: nothing is deafened.
    static inline ServiceSlot<IVoiceChatDeafen> voiceChatDeafen{"CoreServices::voiceChatDeafen"};
    /// Empty: a settings load reads the files and applies only what the core itself holds.
    static inline ServiceSlot<ISettingsLoadScene> settingsLoadScene{"CoreServices::settingsLoadScene"};
};

}  // namespace bw
