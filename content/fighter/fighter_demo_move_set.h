#pragma once
#include <memory>

#include "engine/math/vector3.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

class MoveSet;

/// A small move set for the fighter body's demo scene, tests and benchmark: a sword stance (the right hand
/// forward at chest height; or both hands on a long grip), a walk cycle on "Move_Forward" and an overhead
/// swing on "Action5". The built-in move sets are authored content of their own.
struct FighterDemoMoveSet {
    static constexpr float kWalkDuration = 1.2f;
    static constexpr float kSwingDuration = 1.0f;

    /// A fresh move set the caller owns. The two-handed stance holds the hands together on a long grip in
    /// front of the belly, the blade up and forward, the left hand 0.16 m below the right on the handle.
    static std::shared_ptr<MoveSet> Build(bool twoHanded = false);
    /// The stance pose of a joint, local Euler degrees.
    static engine::Vector3 StanceAngles(JointType joint, bool twoHanded = false);
};

}  // namespace bw
