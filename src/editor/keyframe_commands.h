#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "src/editor/i_command.h"
#include "src/movesets/move_set.h"

namespace bw {

using KeyframeList = std::vector<std::shared_ptr<JointMove>>;

/// Two keyframe times closer than this are the same time (seconds).
inline constexpr double kSameKeyframeTime = 0.005;

/// A time on the editor's 2-decimal grid, ties to even (0.125 gives 0.12).
double RoundKeyframeTime(double seconds);

/// Adds and removes keyframes of one move in one step. Added keyframes lose their temporary flag and go
/// to the end of the move's list; undo marks them temporary again and puts the removed ones back at the
/// end (the editor sorts a move's keyframes before playing it). An empty list stands for none.
class SetKeyframesCommand final : public ICommand {
public:
    /// newTime: the editor time to return to on undo; wereTempMoves: the added keyframes were the editor's
    /// temporary ones (nothing depends on it).
    SetKeyframesCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                        KeyframeList addedValues, KeyframeList deletedValues, std::optional<float> newTime,
                        bool wereTempMoves);
    void Execute() override;
    void Undo() override;

private:
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    std::optional<float> time_;
    KeyframeList newValue_;
    KeyframeList oldValue_;
    bool tempMoves_;
};

/// Shifts keyframes in time: one command per timeline drag, recorded without executing when the keyframe
/// first moves and grown by AddToDifference on every step; the drag's end hands it the keyframes the
/// shifted ones landed on (SetDeletedKeyframes), which it removes. Times land on the 2-decimal grid and
/// are not clamped (a secondary keyframe may go below 0 or past the duration).
class MoveKeyframesCommand final : public ICommand {
public:
    /// newTime: the dragged keyframe's time when the drag began.
    MoveKeyframesCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                         KeyframeList newSingleMoves, double newTime);
    void Execute() override;
    void Undo() override;

    /// One drag step of difference seconds.
    void AddToDifference(double difference);
    /// Closes the drag: the keyframes landed on, removed from the move now and on every redo.
    void SetDeletedKeyframes(KeyframeList jointMoves);

    double originalTime() const { return originalTime_; }
    double totalDifference() const { return totalDifference_; }
    const KeyframeList& changedSingleMoves() const { return changedSingleMoves_; }
    /// None until the drag ends.
    const std::optional<KeyframeList>& deletedSingleMoves() const { return deletedSingleMoves_; }

private:
    void UpdateExecutionTimes(double difference);
    void UpdateVisuals();
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    double originalTime_;
    KeyframeList changedSingleMoves_;
    std::optional<KeyframeList> deletedSingleMoves_;
    double totalDifference_ = 0.0;
};

/// The grip a keyframe's hand takes; none clears it.
class SetKeyframeHandStateCommand final : public ICommand {
public:
    SetKeyframeHandStateCommand(std::shared_ptr<Stance> commandStance, std::shared_ptr<Move> commandMove,
                                std::shared_ptr<JointMove> newSingleMove,
                                std::optional<HandState> newHandState);
    void Execute() override;
    void Undo() override;

private:
    void Set(std::optional<HandState> state);
    std::shared_ptr<Stance> stance_;
    std::shared_ptr<Move> move_;
    std::shared_ptr<JointMove> changedSingleMove_;
    std::optional<HandState> newHandState_;
    std::optional<HandState> oldHandState_;
};

/// The timeline's keyframe drag as the editor's per-frame dispatch and its pointer release drive it.
struct KeyframeDrag {
    /// One step with the pointer at fraction (0..1) along the timeline: the target is fraction times the
    /// move's duration on the 2-decimal grid. When it differs from the primary keyframe's time, the first
    /// such step records the drag's command (secondary keyframes in order, then the primary) without
    /// executing it, and every such step shifts by the difference. open is the editor's open command.
    static void Step(std::shared_ptr<MoveKeyframesCommand>& open, const std::shared_ptr<Stance>& stance,
                     const std::shared_ptr<Move>& move, const std::shared_ptr<JointMove>& primary,
                     const KeyframeList& secondary, double fraction);
    /// The pointer's release: the keyframes of the move the shifted ones landed on go to the command, which
    /// is then closed.
    static void End(std::shared_ptr<MoveKeyframesCommand>& open, const Move& move);
    /// For each of changed in turn, the keyframes of move with its joint and time (within
    /// kSameKeyframeTime), changed ones excepted, each once.
    static KeyframeList LandedOn(const Move& move, const KeyframeList& changed);
};

}  // namespace bw
