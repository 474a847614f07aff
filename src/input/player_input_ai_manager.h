#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh.h"
#include "src/input/ai_records.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace bw {

class BallMovement;
class PlayerAnimator;
class PlayerHealth;
class RotatePlayer;

/// A computer-controlled fighter's input: it picks a target, walks to it along the navigation mesh around
/// blockers, keeps clear of other AI fighters, stops at its weapon's reach, faces the target, blocks the
/// nearest enemy blade and attacks with moves that suit the distance. Everything leaves as the same
/// PlayerAction presses and releases a human makes (plus the turn and rolling-feet values).
class PlayerInputAIManager : public engine::Cloneable<PlayerInputAIManager> {
public:
    std::vector<engine::Ref<BallMovement>> ballMovements;
    engine::Ref<engine::GameObject> playerCharacter;
    engine::Ref<RotatePlayer> rotatePlayer;
    engine::Ref<PlayerAnimator> playerAnimator;
    bool rollingFeet = false;
    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<PlayerHealth> previousEnemy;
    engine::Ref<PlayerHealth> targetEnemy;
    engine::Ref<engine::Transform> moveTarget;
    std::vector<engine::Ref<PlayerHealth>> otherPlayers;
    engine::Ref<engine::GameObject> testTarget;
    float weaponMaxDistanceMargin = 0.4f;
    float weaponMinDistanceMargin = 0.3f;
    float weaponMaxDistance = 2.8f;
    float weaponMinDistance = 2.0f;
    float walkMargin = 0.2f;
    std::optional<float> overrideMaxWalkDistance;
    std::optional<float> overrideMinWalkDistance;
    std::optional<AIPath> currentPath;
    float elapsedFromLastPathUpdate = 0.0f;
    float corneringDistance = 0.5f;
    float pathUpdateFrequency = 0.5f;
    float blockDistance = 1.5f;
    float blockMaxDuration = 3.0f;
    /// Game seconds a block holds once started before it may end; a new direction inside it keeps the block
    /// stance. About the time the stance needs to bring the weapon up, far below an attack's length.
    static constexpr float kBlockHoldSeconds = 0.1f;
    float elapsedTimeFromLastEnemyUpdate = 0.0f;
    float enemyTargetUpdateFrequency = 4.0f;
    float forcedMovementUpdateFrequency = 0.3f;
    float elapsedFromLastForcedMovementUpdate = 0.0f;
    float friendlyPositionsUpdateFrequency = 0.2f;
    float elapsedFromLastFriendlyPositionsUpdate = 0.0f;
    std::vector<EnemyBlade> enemyBlades;
    int navigationMask = 0;
    engine::Ref<engine::Transform> selfProtectionTransform1;
    engine::Ref<engine::Transform> selfProtectionTransform2;
    float forwardMoveValue = 0.0f, sideMoveValue = 0.0f, turnValue = 0.0f;
    float oldForwardMoveValue = 0.0f, oldSideMoveValue = 0.0f, oldTurnValue = 0.0f;
    int currentPathTarget = 1;
    engine::NavMeshHit testHit;
    std::string BlockHigh, BlockLeft, BlockCenter, BlockRight, BlockLow, BlockStance;
    float shortestBlockDistance = 0.0f;
    bool isBlocking = false;
    std::string performedBlock;
    float centerBlockStarted = 0.0f, blockStarted = 0.0f;
    std::vector<AiAnimation> attackAnimations;
    float nextAttackAllowedTime = 0.0f;
    bool attacking = false;
    std::optional<std::string> performedAttack;
    bool friendInFront = false, friendOnLeft = false, friendOnRight = false;
    float distanceToEnemy = 999.0f;
    int lastDistanceToEnemyCalculated = 0;
    float lookingAtEnemyDotProduct = 1.0f;
    int lastLookingAtEnemyDotProduct = 0;
    float attackDelay = 0.8f;
    std::vector<AiAnimation> usableAnimations;
    engine::Vector2 forcedMovement;
    bool useForcedMovement = false;
    std::vector<std::shared_ptr<FriendlyPosition>> friendlyPositions;
    std::vector<std::shared_ptr<FriendlyPosition>> pool_friendlyPosition;
    engine::Vector3 protectionPoint1, protectionPoint2;
    AiBlockDirection centerBlockSide = AiBlockDirection::Right;
    AiBlockDirection previousAiBlockDirection = AiBlockDirection::None;

    /// Shared by every AI fighter; filled by the first classification of the run.
    static inline std::vector<std::string> attackWords, blockWords, directionHighWords, directionLowWords,
        directionLeftWords, directionRightWords, directionCenterWords;

    PlayerInputAIManager();

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Binds the fighter the fight set-up gave its move set and equipment to; classifies the moves again.
    void ConnectToPlayerCharacter(engine::GameObject& fighter);
    virtual void SetParameters(const CustomAiObject& data);
    virtual float GetMaxWalkDistance() const;
    virtual float GetMinWalkDistance() const;
    /// The longest reach among the target's weapons (0 without a target or weapons).
    float OpponentReach() const;
    /// The attack gate is open (or an attack runs): the AI walks in to its own reach.
    bool AttackCommitted() const;
    /// While the gate is shut: the distance to stay beyond when the opponent's weapon is longer and its reach
    /// (with the margin its attacks start from) passes the own walk distance; none otherwise.
    std::optional<float> KeepOutDistance() const;
    /// How far beyond the keep-out distance the AI stops walking in.
    static constexpr float kKeepOutBand = 0.3f;
    /// The distance below which an attack may start: the own reach with its margin, or, against a longer
    /// weapon, the far edge of where the AI waits outside its reach.
    float AttackStartDistance() const;
    virtual void DoBlock();
    virtual void DoAttack();

    float weaponMaxDistanceWithMargin() const { return weaponMaxDistance + weaponMaxDistanceMargin; }
    float weaponMinDistanceWithMargin() const { return weaponMinDistance + weaponMinDistanceMargin; }
    bool hasPriority() const;

    /// Hands the action to the fighter's animator (virtual so that a recorder can stand in).
    virtual void Action_performed(const std::string& name, ActionType actionType, float value);
    bool CheckIfCanWalkInDirection(const engine::Vector3& localDirection);
    static float CalculatePathDistance(const std::vector<engine::Vector3>& corners);
    void DrawPath(const std::vector<engine::Vector3>&) {}

    // Combat decisions.
    void FetchAnimations();
    void StopBlock();
    void PerformAttack(const AiAnimation& attack);
    void StopAttack();
    const AiAnimation* GetAiAnimation(const std::string& action) const;
    bool CanAttack(bool checkMinimumDistance);
    bool EnemyInRange(bool checkMinimumDistance);
    std::optional<float> GetDistanceToEnemy();
    float GetIsLookingAtEnemyDotProduct();
    void GetUsableAttackList();
    bool CanCounterAttack(const EnemyBlade& blade);
    bool CanAttackFirst(const EnemyBlade& blade);
    AiBlockDirection GetBlockDirection(const EnemyBlade& blade);
    EnemyBlade* CalculateClosestWeaponPoint();
    void GetEnemyBlades();

    // The frame's steps, public for tests.
    void MeasureReach();
    void UpdateTarget();
    void UpdateFriendlyPositions();
    bool GetObstacleAvoidanceMovement();
    void UpdatePath();
    void FollowCorners();
    void DoPlayerMovement();
    float GetTurnValue();
    std::optional<ObjectAvoidanceResult> CheckObjectAvoidance(const std::vector<engine::Vector3>& corners);
    /// A fight with no human seat: every fighter seen is an AI.
    bool NoHumanSeat() const;

protected:
    void RefreshOtherPlayers();
    void SendTurn();
    void SendAxis(float oldValue, float value, const char* positive, const char* negative, bool vertical);
    void SetupProtection();
    engine::Vector3 OwnPosition() const;
    /// The fighter's facing: forward, right and up of its turning body.
    engine::Transform* Facing() const;
    static void FillWordLists();
    void GiveBackFriendlyPositions();
};

/// Holds one named attack from a second after it first sees a target until the target is gone; never blocks.
class PlayerInputAiManagerContinuousAttack
    : public engine::Cloneable<PlayerInputAiManagerContinuousAttack, PlayerInputAIManager> {
public:
    std::string continuousAction;
    float waitBeforeAttacking = 1.0f;
    std::optional<float> firstAttackAttemptTime;
    bool ended = false;

    void SetParameters(const CustomAiObject& data) override;
    void DoBlock() override {}
    void DoAttack() override;
    void EndAttacking();

private:
    std::optional<double> endAt;
};

}  // namespace bw
