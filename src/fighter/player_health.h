#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/fighter_links.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/hand.h"
#include "src/fighter/player_camera_effects.h"
#include "src/movesets/equipment_position_on_player.h"
#include "src/movesets/equipped_equipment.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class Camera;
class Collider;
class ConfigurableJoint;
class Renderer;
class TextMesh;
class Texture2D;
}  // namespace engine

namespace bw {

class PlayerAnimator;
class IgnoreCollision;

/// Two colliders of one fighter that never collide with each other.
struct IgnoreColliderPair {
    engine::Ref<engine::Collider> collider1;
    engine::Ref<engine::Collider> collider2;
};

/// The root component of one fighter, on its top object above the physical body (rigid parts and driven
/// joints) and the animated body (the move animator). Every other part of a fighter finds its fighter as the
/// first PlayerHealth among its parents. It registers the fighter with the referee, keeps its blood pool and
/// bleed loop, kills it once with a DeathReason (a destroyed vital part, blood loss, a fall, the referee),
/// switches the body modes and hooks up cameras, the name label and the custom texture. Equipment placement
/// is its other half (SetEquipment and the fields it fills).
class PlayerHealth : public engine::Cloneable<PlayerHealth> {
public:
    /// Game seconds from death until the hands let go.
    static constexpr double kHandsReleaseDelay = 0.4;
    /// A fighter whose camera position point falls below this height dies of Fall.
    static constexpr float kFallHeight = -10.0f;

    /// A training dummy (tutorial); never gets the custom texture.
    bool dummyTarget = false;
    /// Computer-controlled; set by the fight set-up. Never gets the custom texture.
    bool ai = false;
    /// True again when the component starts; false from death on, never true again.
    bool alive = true;
    /// Seat number, 1-based.
    int playerNum = 1;
    /// Current blood in abstract units; the authored value is the full pool.
    double bloodAmount = 2.0;
    /// The full pool, taken from bloodAmount when the component is created.
    double maxBloodAmount = 2.0;
    /// The bleed loop runs; once true it stays true.
    bool bleeding = false;
    /// Blood lost per second: the sum of the destroyed vessels' bleedPerSecond (they add to it).
    double bleedAmount = 0.0;
    /// Game seconds between two bleed steps.
    float bleedTick = 0.1f;
    DeathReason deathReason = DeathReason::Unknown;

    /// The joint between the hip and the ball under it; its drive holds the pelvis at the animated hip
    /// rotation relative to the ball.
    engine::Ref<engine::ConfigurableJoint> ballHolderjoint;
    /// The referee; replaced at start by the component of the scene object named "GameMaster".
    engine::Ref<IGameMaster> gameMaster;
    /// What the follow camera aims at; the ball movers take their forward direction from it.
    engine::Ref<engine::GameObject> cameraPoint;
    /// The camera's position anchor; its height decides the falling death.
    engine::Ref<engine::GameObject> cameraPositionPoint;
    /// Equipment templates, found by name when equipment is placed.
    std::vector<std::string> equipmentList;
    /// Root of the physical body.
    engine::Ref<engine::GameObject> physicalPlayer;
    /// The placed equipment items.
    std::vector<engine::Ref<engine::GameObject>> currentlyEquippedEquipmentList;
    engine::Ref<Hand> leftHand;
    engine::Ref<Hand> rightHand;
    /// The move animator on the animated body.
    engine::Ref<PlayerAnimator> playerAnimator;
    /// The body's collision-ignoring components (built by equipment placement).
    std::vector<engine::Ref<IgnoreCollision>> ignoreCollisions;
    /// The floating name label; may be absent.
    engine::Ref<engine::TextMesh> playerNameTextMesh;
    /// The fighter's blood-vessel parts; each adds itself when it starts.
    std::vector<engine::Ref<IBleedableOrgan>> bleedableOrgans;
    std::vector<IgnoreColliderPair> ignoreColliderPairs;
    /// The obstacle the fighter makes for path finding; switched off at death. May be absent.
    engine::Ref<engine::GameObject> navigationObstacle;
    /// Apply OnlyPhysical when the component is created.
    bool onlyPhysicalByDefault = false;
    /// True on a network client: deaths are decided by the server.
    bool disableLocalLogic = false;
    /// Real (unscaled) time of death, in seconds.
    float localUnscaledDeathTime = 0.0f;
    /// The vignette value at the moment of death.
    float maxBloodlossVignetteValue = 0.0f;
    /// The equipment records placed on the fighter.
    std::vector<EquippedEquipment> currentlyEquippedEquipment;
    engine::Ref<PlayerCameraEffects> playerCameraEffects;
    /// Real seconds over which the vignette fades after death.
    float fadeOutTime = 1.0f;
    /// The custom texture now applied.
    std::shared_ptr<engine::Texture2D> playerTexture;
    /// The object whose renderer carries the body material.
    engine::Ref<engine::GameObject> playerTextureObject;
    /// Further renderers that take the same material as playerTextureObject's.
    std::vector<engine::Ref<engine::Renderer>> shareMaterialRenderers;
    std::string playerName;
    /// The body mounts (equipment placement).
    std::vector<EquipmentPositionOnPlayer> equipmentPositionsOnPlayer;
    engine::Ref<IInputManager> multiplayerInputManager;
    engine::Ref<IPlayerInputManager> playerInputManager;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<ICameraFollow> cameraSmoothFollow;

    /// Puts the given equipment on the fighter (the move animator passes its move set's default equipment)
    /// through FighterServices::equipmentPlacement; without one the request is only recorded.
    void SetEquipment(const std::vector<EquippedEquipment>& equipment, bool multiplayerSpawn);

    // --- Death and bleeding.

    /// Kills the fighter; ignored when it is dead already.
    void Die(DeathReason reason);
    /// The whole death on the deciding peer (nothing on a network client).
    void HandleDeath(DeathReason reason);
    /// The part of a death every peer runs.
    void HandleClientDeath(DeathReason reason);
    /// Both hands let go (the secondary hand of a shared item first, else left then right).
    void HandleHandsOnDeath();
    void SetupFreeCamera();
    /// Starts the bleed loop once: a step now, then one every bleedTick seconds of game time.
    void StartBleeding();
    /// One bleed step; false when the loop has ended (the pool fell below 0).
    bool DoBleed();
    void SetVignetteValue(float value);
    void CheckForFallingDeath();
    void UpdateBloodVignette();

    // --- Body modes.

    /// Fight fighters: only the physical body is seen; the animated one goes to height -100, unseen, and
    /// keeps driving the physical body.
    void OnlyPhysical();
    /// Lobby and preview fighters: the physical body is switched off.
    void OnlyAnimation();
    void SetAnimatedPlayerVisible(bool visible);

    // --- Cameras, label, texture, editor.

    /// Aims a follow camera (the given one, else the main camera) at the fighter; null without a follow
    /// camera service.
    ICameraFollow* SetupSmoothCameraFollow(engine::Camera* camera);
    void SetupPlayerCameraEffects(engine::Camera* camera);
    void UpdateBallMovementCamera(engine::Camera* camera);
    void SetPlayerName(const std::string& newPlayerName);
    void HidePlayerName();
    void InitTexture();
    void LoadLocalCustomPlayerTexture();
    void SetPlayerTexture(std::shared_ptr<engine::Texture2D> texture);
    void UpdatePlayerTexture();
    void SetSharedMaterial();
    void SetupPlayerForMoveEditor();
    void GenerateCollidersForMoveEditorChildren(engine::GameObject& object);
    void GenerateColliders(engine::GameObject& object);
    void IgnoreCollisionPairs();
    void InitializeMultiplayer();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    int bleedTimer_ = 0;
};

/// The referee's record of one registered fighter.
struct PlayerGameStateInfo {
    engine::Ref<PlayerHealth> player;
    /// Game time of the death; absent while the fighter lives.
    std::optional<float> deathTime;
    DeathReason deathReason = DeathReason::Unknown;
    /// Absent in every death reported.
    engine::Ref<PlayerHealth> killer;
};

}  // namespace bw
