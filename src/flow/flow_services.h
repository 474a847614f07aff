#pragma once
#include <string>

#include "src/core/service_slot.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace bw {

class PlayerCameraSettings;

// What the scene loader, the core manager and the start-up load ask of the match flow, the menus and the
// subsystems built after them. Each is an interface; an empty slot (or a scene without such a component) is
// the null object: nothing is created, called or shown, and the flow still runs in a test.

/// Adds the match referee to the object the fight set-up creates for it.
class IGameMasterFactory {
public:
    virtual ~IGameMasterFactory() = default;
    /// The referee added to object; testScene marks a test map (its deaths end nothing).
    virtual engine::Component* AddGameMaster(engine::GameObject& object, bool testScene) = 0;
};

/// A follow camera, as the start-up load hands it the player's camera record. Found in the scene.
class IFollowCameraSettings {
public:
    virtual ~IFollowCameraSettings() = default;
    virtual void SetCameraSettings(const PlayerCameraSettings& settings, bool preview,
                                   engine::GameObject* previewPrefab) = 0;
};

/// A camera's graphics settings (near plane, anti-aliasing, render texture), re-read by the start-up load.
/// Found in the scene.
class ICameraGraphicsSettings {
public:
    virtual ~ICameraGraphicsSettings() = default;
    virtual void LoadSettings() = 0;
};

// --- scene loader and core manager ---

// --- start-up settings load ---

/// The music player: each call sets its audio mixer parameter ("MusicVolume", "MasterVolume",
/// "EffectsVolume", "VoiceChatVolume") to the settings hub's decibels. Installs itself while it lives.
class IMusicManager {
public:
    virtual ~IMusicManager() = default;
    virtual void SetMusicVolume() = 0;
    virtual void SetMasterVolume() = 0;
    virtual void SetEffectsVolume() = 0;
    virtual void SetVoiceChatVolume() = 0;
};

/// A networked player's input reader. Found in the scene.
class INetworkedInputReader {
public:
    virtual ~INetworkedInputReader() = default;
    /// Takes a fresh input wrapper (only on the owning client).
    virtual void LoadUserControl() = 0;
    /// Re-reads mouse sensitivity and turn type (only for the local player).
    virtual void LoadSettings() = 0;
};

/// The replay recorder and player. Scenes hold it inactive; "-replay" activates the first one found
/// (inactive ones included) while none is active. The active one installs itself in replayManager.
class IReplayManager {
public:
    virtual ~IReplayManager() = default;
    /// Takes a fresh input wrapper and binds its replay actions.
    virtual void SetupUserControls() = 0;
};

/// The replay player's camera controls. Install themselves while they live.
class IReplayCameraControls {
public:
    virtual ~IReplayCameraControls() = default;
    virtual void SetupUserControls() = 0;
};

/// A replay free camera. Found in the scene.
class IReplayFreeCamera {
public:
    virtual ~IReplayFreeCamera() = default;
    /// Takes a fresh input wrapper and binds the movement and turn actions.
    virtual void SetupUserControls(bool withDelay) = 0;
};

/// The networking library's statistics overlay, a component found in the scene (inactive ones included):
/// "-netstat" enables the first one.
class INetworkStatisticsOverlay {
public:
    virtual ~INetworkStatisticsOverlay() = default;
};

/// The network manager's time-interpolation overlay. Installed by the network manager while it lives.
class INetworkTimeInterpolationOverlay {
public:
    virtual ~INetworkTimeInterpolationOverlay() = default;
    virtual void SetShowTimeInterpolation(bool show) = 0;
};

/// The core manager's part in a settings load.
class ICoreManagerSettings {
public:
    virtual ~ICoreManagerSettings() = default;
    /// Shows or hides the frame-rate and ping labels.
    virtual void SetShowFPS(bool show) = 0;
    /// Takes a fresh wrapper for the global actions.
    virtual void LoadUserControl() = 0;
    /// A transient message for that many seconds of real time.
    virtual void DisplayInfoMessage(const std::string& text, float seconds) = 0;
};

struct FlowServices {
    /// Empty: a fight map loads without a referee (logged).
    static inline ServiceSlot<IGameMasterFactory> gameMasterFactory{"FlowServices::gameMasterFactory"};

    // --- scene loader and core manager ---

    // --- start-up settings load ---

    /// Empty: the volumes are applied when a music manager starts.
    static inline ServiceSlot<IMusicManager> musicManager{"FlowServices::musicManager"};
    /// Empty: replays are off (no active replay manager).
    static inline ServiceSlot<IReplayManager> replayManager{"FlowServices::replayManager"};
    /// Empty: not playing a replay.
    static inline ServiceSlot<IReplayCameraControls> replayCameraControls{
        "FlowServices::replayCameraControls"};
    /// Empty: no network manager.
    static inline ServiceSlot<INetworkTimeInterpolationOverlay> networkTimeInterpolation{
        "FlowServices::networkTimeInterpolation"};
    /// Empty: no core manager yet; nothing is shown.
    static inline ServiceSlot<ICoreManagerSettings> coreManagerSettings{"FlowServices::coreManagerSettings"};
};

}  // namespace bw
