#pragma once
#include <memory>

#include "src/core/service_slot.h"

namespace engine {
class AsyncOperation;
class Component;
class EventSystem;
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

/// The in-fight menu of a fight scene; it installs itself in FlowServices::gameMenu while it lives. Without
/// one the menu counts as hidden: nothing it would cover is gated.
class IInFightMenu {
public:
    virtual ~IInFightMenu() = default;
    virtual bool GameMenuCurrentlyHidden() const = 0;
    /// The Restart action: reloads the fight where the mode allows it.
    virtual void RestartGame() = 0;
};

/// The text chat of networked play.
class IChat {
public:
    virtual ~IChat() = default;
    /// Its input field is being typed into.
    virtual bool IsTyping() const = 0;
    /// Focuses its input field (the Chat action).
    virtual void ActivateInputField() = 0;
    /// Always visible outside fights; inside them only while messages are fresh.
    virtual void SetAlwaysVisible(bool alwaysVisible) = 0;
    virtual void RemoveFocus() = 0;
    /// Hidden while the options menu is open.
    virtual void SetHiddenByOptions(bool hidden) = 0;
    virtual void ReevaluateVisibility() = 0;
};

/// Push-to-talk of the voice chat.
class IVoiceChat {
public:
    virtual ~IVoiceChat() = default;
    virtual void ActivateVoiceChat() = 0;
    virtual void DeactivateVoiceChat() = 0;
};

/// The replay recorder and player as the scene flow drives it; present only with "-replay". Scenes hold it
/// inactive; the switch wakes the first one found (inactive ones included) while none is active, and the
/// active one installs itself in FlowServices::replayManager.
class IReplayManager {
public:
    virtual ~IReplayManager() = default;
    /// Ends the running recording; keep holds it for saving.
    virtual void StopRecording(bool keep) = 0;
    virtual void InitializeRecording() = 0;
    /// The SaveReplay action.
    virtual void SaveRecording() = 0;
    /// Plays the loaded recording back (the "DoReplayInit" set-up).
    virtual void StartReplay() = 0;
    /// Takes a fresh input wrapper and binds its replay actions (a settings load).
    virtual void SetupUserControls() = 0;
};

/// The options menu; its presence is what the core manager asks about.
class IOptionsMenu {
public:
    virtual ~IOptionsMenu() = default;
};

/// The multiplayer menu, told when a session was cleaned up.
class IMultiplayerMenu {
public:
    virtual ~IMultiplayerMenu() = default;
    /// Points its room manager at the transport the settings choose.
    virtual void UpdateRoomManagerTransport() = 0;
};

/// The networking library's client as the loader and the core manager see it. Empty slot: offline.
class INetworkClient {
public:
    virtual ~INetworkClient() = default;
    /// A client is active on this peer (host included).
    virtual bool IsClientActive() const = 0;
    /// The client still has its connection to the server.
    virtual bool HasClientConnection() const = 0;
    /// The library rates the connection below its best quality.
    virtual bool ConnectionBelowBestQuality() const = 0;
    /// Round-trip time, in seconds.
    virtual double RoundTripTime() const = 0;
    virtual void Disconnect() = 0;
    /// The library's own scene load in progress (networked scene changes); null when none.
    virtual std::shared_ptr<engine::AsyncOperation> CurrentSceneLoadOperation() const = 0;
};

/// The move-set editor's undo and redo history (its CommandInvoker).
class IUndoHistory {
public:
    virtual ~IUndoHistory() = default;
    virtual void ClearAll() = 0;
};

/// An equipment loadout panel of a lobby or the editor; found in the scene. A back press closes its
/// equipment-select sub-panel first.
class IEquipmentLoadoutPanel {
public:
    virtual ~IEquipmentLoadoutPanel() = default;
    virtual bool EquipmentSelectOpen() const = 0;
    /// Closes the sub-panel; through is the seat's own event system in the same-device lobby, else null.
    virtual void CloseEquipmentSelect(engine::EventSystem* through) = 0;
};

/// The equipment-select dialog of the match flow; found in the scene.
class IEquipmentSelectDialog {
public:
    virtual ~IEquipmentSelectDialog() = default;
    virtual void Close() = 0;
};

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

struct FlowServices {
    /// Empty: a fight map loads without a referee (logged).
    static inline ServiceSlot<IGameMasterFactory> gameMasterFactory{"FlowServices::gameMasterFactory"};

    // --- scene loader and core manager ---
    // Each is installed by its scene component while it lives (the network client by the network
    // manager); empty, the core manager leaves that part out.
    static inline ServiceSlot<IInFightMenu> gameMenu{"FlowServices::gameMenu"};
    static inline ServiceSlot<IChat> chat{"FlowServices::chat"};
    static inline ServiceSlot<IVoiceChat> voiceChat{"FlowServices::voiceChat"};
    /// Empty: replays are off.
    static inline ServiceSlot<IReplayManager> replayManager{"FlowServices::replayManager"};
    static inline ServiceSlot<IOptionsMenu> optionsMenu{"FlowServices::optionsMenu"};
    static inline ServiceSlot<IMultiplayerMenu> multiplayerMenu{"FlowServices::multiplayerMenu"};
    static inline ServiceSlot<INetworkClient> network{"FlowServices::network"};
    static inline ServiceSlot<IUndoHistory> undoHistory{"FlowServices::undoHistory"};

    // --- start-up settings load ---

    /// Empty: the volumes are applied when a music manager starts.
    static inline ServiceSlot<IMusicManager> musicManager{"FlowServices::musicManager"};
    /// Empty: not playing a replay.
    static inline ServiceSlot<IReplayCameraControls> replayCameraControls{
        "FlowServices::replayCameraControls"};
    /// Empty: no network manager.
    static inline ServiceSlot<INetworkTimeInterpolationOverlay> networkTimeInterpolation{
        "FlowServices::networkTimeInterpolation"};
};

}  // namespace bw
