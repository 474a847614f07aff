#pragma once
#include <memory>
#include <optional>

#include "engine/math/quaternion.h"
#include "src/movesets/move_set.h"

namespace bw {

/// One scheduled keyframe in the animator; pooled and cleared before reuse. Times are game time in seconds.
struct RunningSingleMove {
    std::shared_ptr<Move> move;
    std::shared_ptr<JointMove> singleMove;
    /// When the record expires.
    double removeTime = 0.0;
    /// When the joint reaches the keyframe: the move's start time plus its executionTime.
    double executeAtTime = 0.0;
    /// When the move started.
    double moveSetExcecutionStartTime = 0.0;
    bool passive = false;
    bool preview = false;
    bool playOnlyActive = false;
    bool removeAfterRunningOnce = false;
    bool remove = false;
    std::optional<double> previewPercentage;
    bool previewOnTheTick = false;
    std::optional<engine::Quaternion> tempQuaternion;

    /// Every member back to its empty value, without allocating.
    void Clear() {
        move.reset();
        singleMove.reset();
        removeTime = executeAtTime = moveSetExcecutionStartTime = 0.0;
        passive = preview = playOnlyActive = removeAfterRunningOnce = remove = false;
        previewPercentage.reset();
        previewOnTheTick = false;
        tempQuaternion.reset();
    }
};

/// Per physics step: which joint was already animated and by which layer (-1: not yet).
struct RunningJointAnimations {
    JointType jointType = JointType::HIP;
    int layer = -1;
};

/// A move with its times; nothing creates or reads it.
struct RunningMove {
    std::shared_ptr<Move> move;
    double time = 0.0;
    double executedTime = 0.0;
    bool preview = false;
    bool playOnlyActive = false;
};

}  // namespace bw
