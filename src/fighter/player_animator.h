#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/core/settings_records.h"
#include "src/movesets/fighter_joint.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/nullable_vector3.h"
#include "src/movesets/player_action.h"
#include "src/movesets/running_single_move.h"

namespace bw {

class PlayerHealth;

/// The move animator of one fighter, on its animated skeleton. Named player actions start moves of the loaded
/// move set; each move's keyframes become running records with absolute game times, and once per physics step
/// every joint takes the keyframe that governs it (highest move layer first), interpolated towards the
/// following one, as its bone's local Euler angles. The physical rig follows the animated bones; the animator
/// never touches bodies.
///
/// Times: the clock is the engine's game time narrowed to single precision ("now"), records keep doubles.
///
/// Its code: player_animator.cpp (lifecycle, joints), player_animator_actions.cpp (actions, stances, move
/// sets), player_animator_stepping.cpp (scheduling moves and stepping the joints).
class PlayerAnimator : public engine::Component {
public:
    /// Running records a fighter may hold at most; a move that would pass it is refused whole (logged once).
    static constexpr size_t kMaxRunningSingleMoves = 4096;
    /// Records and held actions the pools start with, and the room the lists are made with.
    static constexpr size_t kInitialRunningSingleMovePool = 512;
    static constexpr size_t kRunningSingleMoveCapacity = 1024;
    static constexpr size_t kInitialCancellableActionPool = 32;
    /// Stances the history keeps at most.
    static constexpr size_t kMaxStanceLog = 20;

    PlayerAnimator();
    ~PlayerAnimator() override;
    PlayerAnimator& operator=(const PlayerAnimator&) = delete;

    // --- State (read by the editor, the AI and the fighter body).

    /// The fighter's joints in discovery order (pre-order of the skeleton); empty until discovery finds one.
    std::vector<FighterJoint> FighterJoints;
    /// The scheduled keyframes.
    std::vector<RunningSingleMove*> RunningSingleMoves;
    /// Moves the fighter can play now: the current stance's, then those of the history whose actions are
    /// still free.
    std::vector<std::shared_ptr<Move>> moveList;
    /// The loaded move set; the fighter's own (see SetMoveSetCopy).
    std::shared_ptr<MoveSet> moveSet;
    std::shared_ptr<Stance> currentStance;
    /// Stances left by non-replacing stance changes, oldest first.
    std::vector<std::shared_ptr<Stance>> stanceLog;
    /// Held actions in the order they were pressed.
    std::vector<CancellablePlayerAction*> cancellablePlayerActions;

    /// When false, steps apply nothing (the bookkeeping still runs).
    bool animate = true;
    /// The fighter root, found at initialisation.
    engine::Ref<PlayerHealth> player;
    /// Preview mode, switched by the move-set editor.
    bool playingMovePreview = false;
    /// Root of the physical skeleton, where joint discovery looks for physics bones (authored).
    engine::Ref<engine::GameObject> physicalPlayer;
    /// Run HandleAnimation once per physics step.
    bool animateAtFixedUpdate = true;
    /// Joint discovery has completed.
    bool initialized = false;
    bool activeAnimationRunningPrevious = false;
    /// An active move (OnClick, HoldDown, Continuous) was running at the start of this step.
    bool activeAnimationRunning = false;
    /// Game time at which the current run of active moves began.
    float lastActiveAnimationStarted = 0.0f;
    /// Suppresses the passive time shift of the next step.
    bool skipPassiveExtension = false;
    /// The time passive keyframes are evaluated against in this step.
    float timeToUseForPassiveMoves = 0.0f;
    /// Per joint, the layer that animated it in this step.
    std::vector<RunningJointAnimations> animatedJoints;
    /// The action held through the first and the second touch entry; "" when none.
    std::string lastPlayerAction;
    std::string lastPlayerAction1;

    // --- Engine-driven.

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    /// A fresh animator with the authored fields; running state is never copied.
    std::unique_ptr<engine::Component> Clone() const override;
    void OnCloned(const engine::CloneMap& map) override;

    // --- Scheduling and stepping.

    /// Joint discovery; does nothing once initialized, and stays uninitialised without a PlayerHealth above.
    void InitializePlayerAnimator();
    /// InitializePlayerAnimator, then GetFighterJoint.
    FighterJoint* GetFighterJointPublic(JointType joint);
    /// The first joint of that type, or null.
    FighterJoint* GetFighterJoint(JointType joint);
    /// One animation step.
    void HandleAnimation();
    /// Schedules a move. runningTime places its start that many seconds in the past; with movePreviewActive
    /// the editor previews it at that timeline position; runOnce drops each record after its first
    /// application. playOnlyActive has no effect. Refused whole, and false, when the records would pass
    /// kMaxRunningSingleMoves.
    bool PlayMove(const std::shared_ptr<Move>& move, bool movePreviewActive, bool playOnlyActive,
                  float runningTime, bool runOnce);
    /// Sorts the move's keyframes and links each to the next of its joint (looping for Continuous moves).
    void PrepareMoveForUse(Move& move);
    /// The passive move to run: the move list's, else none while a passive move runs, else the default
    /// stance's.
    std::shared_ptr<Move> GetPassiveMove();
    /// Returns every running record to the pool.
    void ClearRunningSingleMoves();
    /// Drops the records of passive moves.
    void ClearPassiveRunningSingleMoves();
    /// Forgets the editor's remembered preview fractions.
    void ClearPreviewHistory();
    /// True in the step in which active moves began, respectively ended.
    bool activeAnimationStarted() const { return activeAnimationRunning && !activeAnimationRunningPrevious; }
    bool activeAnimationEnded() const { return activeAnimationRunningPrevious && !activeAnimationRunning; }

    // --- Actions, stances and move sets.

    /// Press (Start) or release (Performed, End) of a named action. A dead fighter ignores it.
    void ActivatePlayerAction(const PlayerAction& action);
    /// Touch entries, each with its own slot: a name presses it (releasing the slot's previous one), the same
    /// name again does nothing, an empty name releases the slot. `last` is not used.
    void HandleJoystickInput(std::string_view playerAction, std::string_view last = {});
    void HandleJoystickInput1(std::string_view playerAction, std::string_view last = {});
    /// Releases every held action of that name.
    void CancelPlayerAction(std::string_view playerAction);
    /// Drops every running record of the move with that guid.
    void CancelMove(std::string_view moveGuid);
    /// Loads a move set as it is, sharing it: for a caller that owns it (the editor's working copy, a freshly
    /// parsed set). The animator changes it (passive moves gain keyframes, built-in bindings may be
    /// mirrored).
    void SetMoveSet(std::shared_ptr<MoveSet> newMoveSet, bool skipPlayAtStartMoves, bool instantlyAnimate);
    /// Loads the fighter's own deep copy of a shared move set (the store's caches, built-ins, community
    /// sets), which is never changed.
    void SetMoveSetCopy(const MoveSet& sharedMoveSet, bool skipPlayAtStartMoves, bool instantlyAnimate);
    void ResetMoveSet();
    /// Changes the stance (null goes back one); restarts the passive move of the new move list.
    void SetStance(std::shared_ptr<Stance> stance, bool goBack, bool reset, stanceChangeType changeType);
    /// Mirrors the basic moves of a built-in move set for a human fighter as the player's settings ask.
    void SetBasicMoveSetBindings(const DefaultMovesetSettings& settings);
    /// Puts the move set's default equipment on the fighter.
    void SetEquipment();
    void LoadEquipment();
    /// Plays the tutorial move set (FighterServices::tutorialMoveSets).
    void LoadDefaultMoveSet();
    void PlayerDied();
    /// Drops the held actions after position index.
    void CancelPlayerActionsOnStanceBack(int index);

    /// Running records plus free pooled ones: every record the animator has made (for tests and the
    /// benchmark).
    size_t OwnedRunningSingleMoveCount() const { return ownedRunningSingleMoves_.size(); }
    size_t PooledRunningSingleMoveCount() const { return pool_runningSingleMoves.size(); }
    size_t PooledCancellablePlayerActionCount() const { return pool_cancellablePlayerActions.size(); }

private:
    /// The authored fields of other, with fresh pools (for Clone).
    PlayerAnimator(const PlayerAnimator& other);
    void InitContainers();

    // Joint discovery.
    void GenerateFighterJoint(engine::GameObject& object);
    void GenerateFighterJoints(engine::GameObject& bone, JointType type);

    // Stepping.
    void ClearAnimatedJoints();
    bool ActiveAnimationRunning() const;
    bool PassiveAnimationRunning() const;
    void RunningSingleMovesQuickSort(int left, int right);
    static int CompareRunningSingleMoves(const RunningSingleMove& x, const RunningSingleMove& y);
    void exchangeRunningMoves(int i, int j);
    void ProcessRunningSingleMove(RunningSingleMove& r, float now);
    RunningSingleMove* GetNextRunningSingleMove(const RunningSingleMove& r);
    void CompareMoves(const RunningSingleMove& best, const RunningSingleMove& candidate,
                      const RunningSingleMove& r);
    bool CurrentlyHighestPriorityAnimationForJoint(JointType joint, int layer) const;
    void SetAnimatedJoint(int layer, JointType joint);
    static engine::Vector3 GetNewRotation(const engine::Vector3& current, const NullableVector3& target);
    void ApplyScapulaCorrection(engine::Transform& bone);
    /// The bone's local Euler angles: those the animator last wrote while the bone still holds that rotation
    /// (read back from the rotation, an angle at x = +-90 would fold z into y and drift), else read back.
    engine::Vector3 CurrentLocalEuler(const FighterJoint& joint, const engine::Transform& bone) const;
    void WriteLocalEuler(const FighterJoint& joint, engine::Transform& bone, const engine::Vector3& euler);
    void TempRunningMovesToRunningSingleMoves();

    // Pools.
    void InitRunningSingleMoves();
    RunningSingleMove* GetRunningSingleMoveFromPool();
    void ReturnRunningSingleMoveToPool(RunningSingleMove* record, bool force);
    bool InPreviewHistory(const RunningSingleMove* record) const;
    void InitCancellablePlayerActions();
    CancellablePlayerAction* GetCancellablePlayerActionFromPool();
    void ReturnCancellablePlayerActionToPool(CancellablePlayerAction* record);

    // Scheduling helpers.
    RunningSingleMove* GetPreviousPreviewSingleMove(const RunningSingleMove& r);
    void GenerateTempMoves(Move& move);
    static void CleanUpTempMoves(Move& move);
    void GetNextMoveForSingleMove(Move& move, JointMove& keyframe);
    static std::shared_ptr<JointMove> GetNextMoveForJointFromList(const Move& move,
                                                                  const JointMove& keyframe);
    void SchedulePreviewPassiveOpening(const std::shared_ptr<Move>& passive, float start, bool runOnce);
    size_t RecordsNeededFor(const Move& move, bool movePreviewActive);
    /// Whether `records` more fit next to `base` running ones; logs the first refusal.
    bool HasRoomFor(size_t base, size_t records);

    // Actions.
    std::shared_ptr<Move> GetMoveForPlayerAction(std::string_view name);
    std::shared_ptr<Stance> GetStanceForMove(const Move& move) const;
    void PressMove(std::string_view actionName, const std::shared_ptr<Move>& move);
    void ReleaseAction(std::string_view actionName);
    void HandleJoystickSlot(std::string& slot, std::string_view playerAction);
    void GenerateCurrentMoveList();
    bool MoveForPlayerInputExistsInMoveList(const Move& move) const;
    void FillCurrentlyCancellingActionsByPlayerAction(std::string_view name);

    std::vector<std::unique_ptr<RunningSingleMove>> ownedRunningSingleMoves_;
    std::vector<RunningSingleMove*> pool_runningSingleMoves;
    std::vector<RunningSingleMove*> tempRunningSingleMoves;
    /// The running records of each joint in the sorted list's order, rebuilt once per step before records are
    /// processed, so finding the next keyframe of a joint scans that joint's records only.
    std::array<std::vector<RunningSingleMove*>, 16> runningByJoint_;
    std::vector<RunningSingleMove*> previousPreviewSingleMoves;
    RunningSingleMove tempRunningSingleMoveForProcessing;
    NullableVector3 newTargetRotation;
    std::vector<std::shared_ptr<JointMove>> tempJointMoves;
    std::vector<std::shared_ptr<JointMove>> previewPassiveOrder_;

    /// Per FighterJoints entry: the angles last written and the rotation they gave.
    struct WrittenAngles {
        engine::Quaternion rotation;
        engine::Vector3 euler;
        bool valid = false;
    };
    std::vector<WrittenAngles> writtenAngles_;

    std::vector<std::unique_ptr<CancellablePlayerAction>> ownedCancellablePlayerActions_;
    std::vector<CancellablePlayerAction*> currentlyCancellingActions;
    std::vector<CancellablePlayerAction*> pool_cancellablePlayerActions;

    int compareMoveValue = 0;
    bool compareBool1 = false;
    bool compareBool2 = false;
    bool runningLimitLogged_ = false;
    bool unknownBoneLogged_ = false;
};

/// An empty component that older fighter objects still carry.
class PlayerAnimatorOLD : public engine::Cloneable<PlayerAnimatorOLD> {};

}  // namespace bw
