#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "src/movesets/move_set_enums.h"
#include "tools/moveset_gen/held_weapon.h"

namespace bw::authoring {

/// Local Euler angles in degrees of all sixteen joints: what a keyframe of each joint would hold.
struct BodyPose {
    std::array<engine::Vector3, kJointTypeCount> angles{};

    engine::Vector3& operator[](JointType j) { return angles[size_t(j)]; }
    const engine::Vector3& operator[](JointType j) const { return angles[size_t(j)]; }
    /// The same pose seen in a mirror across the body's middle: left and right swap, (x, y, z) -> (x, -y,
    /// -z).
    BodyPose Mirrored() const;
};

/// The other side's joint (HIP, spines and neck map to themselves).
JointType MirrorJoint(JointType joint);
/// A point or direction mirrored across the body's middle (x -> -x).
engine::Vector3 MirrorX(const engine::Vector3& v);

/// World pose of one bone.
struct BoneFrame {
    engine::Vector3 position;
    engine::Quaternion rotation;
};
using SkeletonFrames = std::array<BoneFrame, kJointTypeCount>;

/// The bones of the animated skeleton in this pose, the fighter standing at the origin facing +z, as the
/// animator would write them (the hip's x and z clamped to 10 degrees).
SkeletonFrames ForwardKinematics(const BodyPose& pose);

/// The fist of one hand at a point, its handle along a direction.
struct HandGoal {
    HeldWeapon weapon;
    engine::Vector3 grip;
    /// Wanted handle direction (normalised by the solver); zero to leave it free.
    engine::Vector3 axis;
    float axisWeight = 0.6f;
};

/// The other hand on the handle of a two-handed item, this far along the handle from the first fist.
struct OffHandGoal {
    HeldWeapon primary;
    float along = -0.2f;
    /// Solve the whole wrist to the grip a hand takes with its half-turn: the item's frame turned half round
    /// about its up axis, so the hand's forward runs back down the handle, leaning towards the item's right
    /// axis. A grip turns half round when the hand's forward and the hold point's right axis point the same
    /// way; a wrist whose forward runs along the handle leaves that test on its edge, and the grip that comes
    /// out of it may be 180 degrees from the hand, which its drive cannot settle. Without this the wrist is
    /// solved to the item's frame leaning a little to the test's plain side.
    bool halfTurn = false;
};

/// A pose to find: start gives the torso, legs and any free arm; the solver moves the arms of the goals and,
/// with freeTorso, the spine a little from its start.
struct PoseGoal {
    BodyPose start;
    std::vector<HandGoal> hands;
    std::optional<OffHandGoal> offHand;
    bool freeTorso = true;
};

struct SolvedPose {
    BodyPose pose;
    /// Largest fist distance from its goal, metres.
    float positionError = 0.0f;
    /// Largest handle direction error, degrees.
    float axisErrorDegrees = 0.0f;
};

/// Damped least squares over the joint angles within their limits, from a few starting guesses.
SolvedPose SolvePose(const PoseGoal& goal);

}  // namespace bw::authoring
