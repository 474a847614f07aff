#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "src/fighter/ik_joint.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class Transform;
}

namespace bw {

struct JointMove;

/// The local axis along which a bone of a rig's chain points to its child.
enum class JointChainDirection : int32_t { X = 0, Y = 1, Z = 2, negativeX = 3, negativeY = 4, negativeZ = 5 };

/// The base of the editor's posing rigs: bones of the animated skeleton tied to a target handle (and a hint
/// handle). When a handle moves the rig poses its bones (CalculatePosition) and hands their rotations to the
/// editor as keyframes (GetJointMoves); when the pose changes from elsewhere the handles are put back on the
/// bones (CalculateTargetPosition). Poses stay finite: a rig whose inputs are degenerate leaves its bones.
class SimpleRig : public engine::Component {
public:
    /// Authoring value; nothing reads it.
    int priority = 0;
    engine::Ref<engine::Transform> boneBase;
    JointType jointTypeBase = JointType::HIP;
    engine::Ref<engine::Transform> target;
    /// May be absent.
    engine::Ref<engine::Transform> hint;
    JointChainDirection jointChainDirection = JointChainDirection::X;
    /// Authoring value of the relative-position rig; nothing reads it.
    engine::Vector3 positionOffset;
    /// Appended to the computed rotation of boneBase (look-at and two-point rigs).
    engine::Quaternion rotationOffset;
    /// Where the look-at rig puts its target, when set.
    engine::Ref<engine::Transform> targetPositionHint;
    /// The target's rotation drives the tip, and the rotation gizmo may turn the target.
    bool targetCanRotate = false;
    /// The target is a hand's handle, which the two-handed grip carries.
    bool isHand = false;
    /// Recomputed whenever this rig is.
    std::vector<engine::Ref<SimpleRig>> animatedChildRigs;
    /// Handles put back on their bones whenever this rig is recomputed.
    std::vector<engine::Ref<SimpleRig>> targetChildRigs;

    void Awake() override { Initialize(); }

    virtual void Initialize() {}
    /// An authoring aid: the offsets that make the rig reproduce the current pose.
    virtual void CalculateOffset() {}
    /// Poses the bones from the handles.
    virtual void CalculatePosition() {}
    /// Places the handles where the rig's bones are.
    virtual void CalculateTargetPosition() {}
    /// True once after the target or the hint moved; clears both change flags when true.
    virtual bool TransformsHaveChanged();
    /// The keyframes the current pose of the rig's bones stands for (angles in -180..180).
    virtual std::vector<std::shared_ptr<JointMove>> GetJointMoves() const;

    void OnCloned(const engine::CloneMap& map) override;

protected:
    /// A keyframe of joint at bone's local Euler angles, every axis set.
    static std::shared_ptr<JointMove> KeyframeOf(JointType joint, const engine::Transform& bone);
    /// Logs once per rig that its chain direction has no correction, so it leaves its bones.
    void ReportUnsupportedDirection();

private:
    bool reportedDirection_ = false;
};

/// The correction turning a look-along rotation (forward +Z) into a bone rotation for a look-at rig; none
/// for negativeZ.
std::optional<engine::Quaternion> LookAtChainCorrection(JointChainDirection direction);
/// The same for the two-point and three-point IK rigs; none for Z and negativeZ.
std::optional<engine::Quaternion> IKChainCorrection(JointChainDirection direction);
/// LookRotation(forward, up) that stays finite: none for a zero forward, another up axis when up runs along
/// forward.
std::optional<engine::Quaternion> SafeLookRotation(const engine::Vector3& forward, const engine::Vector3& up);

/// One bone aims at the target. A scapula never points more than 90 degrees from its parent's up axis.
class SimpleLookAtRig : public engine::Cloneable<SimpleLookAtRig, SimpleRig> {
public:
    void Initialize() override {}
    /// rotationOffset = the inverse of GetRotation with the current offset.
    void CalculateOffset() override;
    void CalculatePosition() override;
    /// The target on targetPositionHint, else one unit along boneBase's forward.
    void CalculateTargetPosition() override;
    /// The world rotation the bone would take; none when the target sits on the bone.
    std::optional<engine::Quaternion> GetRotation();
};

/// One bone copies the target's place and rotation; the hip keeps within hipRotationMax on x and z.
class SimplePositionAndRotationRig : public engine::Cloneable<SimplePositionAndRotationRig, SimpleRig> {
public:
    void CalculatePosition() override;
    void CalculateTargetPosition() override;
};

/// One bone rides on the target through the hierarchy.
class SimpleRelativePositionRig : public engine::Cloneable<SimpleRelativePositionRig, SimpleRig> {
public:
    /// boneBase becomes a child of the target.
    void Initialize() override;
    void CalculateOffset() override;
};

/// The base bone aims at the hint; the tip copies the target.
class SimpleTwoPointIKRig : public engine::Cloneable<SimpleTwoPointIKRig, SimpleRig> {
public:
    engine::Ref<engine::Transform> baseHint;
    engine::Ref<engine::Transform> boneTip;
    JointType jointTypeTip = JointType::HIP;
    std::array<IKJoint, 3> jointList{};
    float totalLength = 0;
    /// The chain correction; authored for Z and negativeZ, which have none.
    engine::Quaternion rightToForward;

    void Initialize() override;
    void CalculateOffset() override;
    void CalculatePosition() override;
    /// The target on the tip, moved on beyond it away from the hint.
    void CalculateTargetPosition() override;
    std::vector<std::shared_ptr<JointMove>> GetJointMoves() const override;

    void OnCloned(const engine::CloneMap& map) override;
};

/// Base, middle and tip bones reach for the target (law of cosines); the hint sets the plane the chain bends
/// in. Segment lengths are measured once, in the pose at creation. Out of reach the chain lies straight
/// towards the target; nearer than |upper - lower| the base and middle stay as they are.
class SimpleThreePointIKRig : public engine::Cloneable<SimpleThreePointIKRig, SimpleRig> {
public:
    engine::Ref<engine::Transform> boneMid;
    engine::Ref<engine::Transform> boneTip;
    JointType jointTypeMid = JointType::HIP;
    JointType jointTypeTip = JointType::HIP;
    std::array<IKJoint, 3> jointList{};
    float totalLength = 0;
    /// Where the hint goes from the middle bone, in the base bone's frame (metres).
    engine::Vector3 targetHintOffset{0, 0, 0.5f};

    void Initialize() override;
    void CalculatePosition() override;
    /// The target on the tip (its rotation only when targetCanRotate); the hint beside the middle bone.
    void CalculateTargetPosition() override;
    std::vector<std::shared_ptr<JointMove>> GetJointMoves() const override;

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
