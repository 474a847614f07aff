#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "src/core/service_slot.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class Camera;
class GameObject;
class Texture2D;
}  // namespace engine

namespace bw {

class JointStrengthTool;
class MoveSet;
class PlayerHealth;
struct EquippedEquipment;

// What a fighter asks of the subsystems built after it: the referee and cameras (match flow), the replay
// recorder, the network, the core manager, the settings hub, the input managers, and the combat library's
// body parts and equipment. Each is an interface; a missing optional one behaves as its null object (does
// nothing, answers "no"), so a fighter works alone in a test or a demo scene.

/// The referee of one fight, a component of the scene object named "GameMaster".
class IGameMaster {
public:
    virtual ~IGameMaster() = default;
    virtual void RegisterPlayer(PlayerHealth& player) = 0;
    virtual void InformPlayerDeath(PlayerHealth& player, DeathReason reason, PlayerHealth* killer) = 0;
};

/// The replay recorder; it exists only when replays are switched on.
class IReplayRecorder {
public:
    virtual ~IReplayRecorder() = default;
    virtual void AddPlayerHealthToRecording(PlayerHealth& player) = 0;
    virtual void RecordPlayerDeath(PlayerHealth& player, DeathReason reason) = 0;
    virtual void UpdatePlayerInfo(PlayerHealth& player) = 0;
};

/// The networking library as a fighter sees it. The null object is "no network".
class INetworkSession {
public:
    virtual ~INetworkSession() = default;
    /// A network manager exists and is active (a networked game is running).
    virtual bool IsActive() const = 0;
    /// This peer runs only as a client (not as host or server).
    virtual bool IsClientOnly() const = 0;
    /// A network client is active on this peer (host included).
    virtual bool IsClientActive() const = 0;
    virtual bool IsServer() const = 0;
    /// The network id of the object's network identity; 0 when it has none.
    virtual uint32_t NetworkIdOf(const engine::GameObject& object) const = 0;
    /// Asks every networked player controller of the scene to link itself to the fighter.
    virtual void InitPlayerHealthOnControllers(PlayerHealth& player) = 0;
};

/// The cross-scene core manager.
class ICoreManager {
public:
    virtual ~ICoreManager() = default;
    virtual void RegisterPlayerHealth(PlayerHealth& player) = 0;
    virtual void SetVignetteValue(float value, bool force) = 0;
    virtual void UpdateCursorState() = 0;
};

/// The settings hub's answers a fighter needs.
class IFighterSettings {
public:
    virtual ~IFighterSettings() = default;
    /// The user save folder (JointStrengthTool.json lives there).
    virtual std::filesystem::path GetUserSavePath() const = 0;
};

/// The direction in which a local player aims attacks and blocks.
enum class AttackDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

/// A fighter's input manager (local or networked), as the fighter root, the follow camera and the HUD see it.
class IPlayerInputManager {
public:
    virtual ~IPlayerInputManager() = default;
    /// True while the fighter's turning follows the camera's yaw rather than turn input.
    virtual bool targetRotationInUse() const = 0;
    /// Game time (seconds) of the last pointer movement that can aim an attack; the HUD shows the
    /// attack-direction arrow until 5 s after it.
    virtual float lastMouseActionTime() const = 0;
    /// The fighter died: a local manager switches its controls off for good, a networked one relays the
    /// death.
    virtual void HandlePlayerDeath() = 0;
    /// The current aiming direction.
    virtual AttackDirection GetAttackDirection() const = 0;
    /// Called by the follow camera in each rendered frame with horizontal turn input.
    virtual void UpdateTargetRotation() = 0;
};

/// The networked controller of a fighter.
class IInputManager {
public:
    virtual ~IInputManager() = default;
    /// Switches the user to camera-only controls and a free spectator camera.
    virtual void SetupBasicCameraControls() = 0;
};

/// The follow camera aimed at a fighter (the match flow's CameraSmoothFollowControllable).
class ICameraFollow {
public:
    virtual ~ICameraFollow() = default;
    /// Looks at lookTarget and places itself relative to positionTarget from then on.
    virtual void SetTarget(engine::GameObject* lookTarget, engine::GameObject* positionTarget) = 0;
};

/// A hand's network twin: tells clients which item a hand holds.
class IHandNetworkTwin {
public:
    virtual ~IHandNetworkTwin() = default;
    virtual void SetGrabbedItem(engine::GameObject& grabbedItem) = 0;
    virtual void ServerRemoveGrabbedItem() = 0;
};

/// Where a camera finds the follow camera aimed at a fighter (the match flow).
class ICameraFollowSource {
public:
    virtual ~ICameraFollowSource() = default;
    /// The follow-camera component on a camera's object: the existing one or a new one.
    virtual engine::Ref<ICameraFollow> CameraFollowFor(engine::GameObject& cameraObject) = 0;
};

/// Where an animator without a move set takes one (PlayerAnimator::LoadDefaultMoveSet).
class ITutorialMoveSetSource {
public:
    virtual ~ITutorialMoveSetSource() = default;
    /// A fresh copy of the tutorial (sword and shield) set; null gives no move set.
    virtual std::shared_ptr<MoveSet> TutorialMoveSet() = 0;
};

/// What the combat library adds to a fighter's body while the fighter template and its rig are built.
class IFighterBodyAuthoring {
public:
    virtual ~IFighterBodyAuthoring() = default;
    /// Called with the physical body's root after the bones and their flesh exist and before the rig is
    /// built: authors the organs, bones, muscles and vessels.
    virtual void AuthorDamageableParts(engine::GameObject& physicalRoot) = 0;
    /// Adds a WeaponDamageableBodyPart to a bone (not a wrist) that has none.
    virtual void AddBodyPart(engine::GameObject& bone) = 0;
    /// Removes the body parts and paint components below the fighter's root (the rig's clearing step).
    virtual void ClearBodyParts(engine::GameObject& fighterRoot) = 0;
    /// Numbers the fighter's damageable parts: each negative id gets the next free one.
    virtual void NumberDamageableParts(engine::GameObject& fighterRoot) = 0;
};

/// Places a fighter's equipment (the combat library's EquipmentPlacer).
class IEquipmentPlacement {
public:
    virtual ~IEquipmentPlacement() = default;
    /// Replaces the fighter's equipment by these records (PlayerHealth::SetEquipment).
    virtual void SetEquipment(PlayerHealth& player, const std::vector<EquippedEquipment>& equipment,
                              bool multiplayerSpawn) = 0;
};

/// The fighter library's slots. Optional ones answer as their null objects when empty; bodyAuthoring,
/// equipmentPlacement and tutorialMoveSets are always filled by the composition root (Required()).
struct FighterServices {
    static inline ServiceSlot<IReplayRecorder> replayRecorder{"FighterServices::replayRecorder"};
    static inline ServiceSlot<INetworkSession> network{"FighterServices::network"};
    static inline ServiceSlot<ICoreManager> coreManager{"FighterServices::coreManager"};
    static inline ServiceSlot<IFighterSettings> settings{"FighterServices::settings"};
    /// Empty: a fighter's camera gets no follow camera.
    static inline ServiceSlot<ICameraFollowSource> cameraFollow{"FighterServices::cameraFollow"};
    static inline ServiceSlot<ITutorialMoveSetSource> tutorialMoveSets{"FighterServices::tutorialMoveSets"};
    static inline ServiceSlot<IFighterBodyAuthoring> bodyAuthoring{"FighterServices::bodyAuthoring"};
    static inline ServiceSlot<IEquipmentPlacement> equipmentPlacement{"FighterServices::equipmentPlacement"};
    /// The developer joint-strength tool; it installs itself while it lives (one per process).
    static inline ServiceSlot<JointStrengthTool> jointStrengthTool{"FighterServices::jointStrengthTool"};

    static bool NetworkActive();
    static bool NetworkClientOnly();
    static bool NetworkClientActive();
    /// The user save folder: the settings hub's, else the persistent data folder + "MoveSets/Player".
    static std::filesystem::path UserSavePath();
};

}  // namespace bw
