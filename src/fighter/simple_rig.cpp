/*
 * Poses skeleton bones from handle transforms, and puts the handles back on the bones when asked.
 * The aiming rigs build a world rotation from right to left: an offset or bend in the bone's own
 * frame, then the chain correction, then a look rotation. The helpers return an empty optional
 * when no usable rotation exists, and the rigs then leave that bone's rotation alone. Initialize
 * has to run before the IK rigs pose anything, because it measures their lengths, and
 * GetJointMoves reads the bones as they stand, so it belongs after CalculatePosition.
 */
#include "src/fighter/simple_rig.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "src/core/generic.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr float kRadToDeg = 57.29578f;

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// Each entry turns the named bone axis onto +Z, so that look * correction points that axis along
// the look direction. For Z the two already agree, hence identity.
std::optional<Quaternion> LookAtChainCorrection(JointChainDirection direction) {
    switch (direction) {
        case JointChainDirection::X:
            return Quaternion::Euler(0, -90, 0);
        case JointChainDirection::Y:
            return Quaternion::Euler(90, 0, 0);
        case JointChainDirection::Z:
            return Quaternion::identity;
        case JointChainDirection::negativeX:
            return Quaternion::Euler(0, 90, 0);
        case JointChainDirection::negativeY:
            return Quaternion::Euler(-90, 0, 0);
        case JointChainDirection::negativeZ:
            break;
    }
    return std::nullopt;
}

// The X and negativeX entries carry a further 90 degrees on x compared with the look-at table, so
// the two tables are not interchangeable.
std::optional<Quaternion> IKChainCorrection(JointChainDirection direction) {
    switch (direction) {
        case JointChainDirection::X:
            return Quaternion::Euler(90, -90, 0);
        case JointChainDirection::Y:
            return Quaternion::Euler(90, 0, 0);
        case JointChainDirection::negativeX:
            return Quaternion::Euler(90, 90, 0);
        case JointChainDirection::negativeY:
            return Quaternion::Euler(-90, 0, 0);
        case JointChainDirection::Z:
        case JointChainDirection::negativeZ:
            break;
    }
    return std::nullopt;
}

std::optional<Quaternion> SafeLookRotation(const Vector3& forward, const Vector3& up) {
    // The negated comparison also rejects NaN, which a plain "less than" would let through. The
    // limit is on the squared length, so it refuses vectors shorter than about 1e-6.
    if (!(forward.sqrMagnitude() > 1e-12f) || !std::isfinite(forward.sqrMagnitude())) return std::nullopt;
    const Vector3 f = forward.normalized();
    // The caller's up is tried first, then two world axes. Looking straight up with up =
    // Vector3::up skips the first two and settles on Vector3::forward; no direction is parallel to
    // both fallbacks.
    for (const Vector3& u : {up, Vector3::up, Vector3::forward}) {
        // A zero up vector is skipped here as well, since its cross product is zero. A NaN one
        // passes this test and is caught by Finite below.
        if (Vector3::Cross(u, f).sqrMagnitude() < 1e-8f) continue;
        const Quaternion q = Quaternion::LookRotation(f, u);
        if (Finite(q)) return q;
    }
    return std::nullopt;
}

// --- SimpleRig

bool SimpleRig::TransformsHaveChanged() {
    const bool changed = (target && target->hasChanged) || (hint && hint->hasChanged);
    // Both flags are cleared together, so moving target and hint at once reports a single change.
    // The flags live on the transforms: whoever checks the same handle afterwards sees it as
    // unmoved.
    if (changed) {
        if (target) target->hasChanged = false;
        if (hint) hint->hasChanged = false;
    }
    return changed;
}

std::vector<std::shared_ptr<JointMove>> SimpleRig::GetJointMoves() const {
    if (!boneBase) return {};
    return {KeyframeOf(jointTypeBase, *boneBase)};
}

std::shared_ptr<JointMove> SimpleRig::KeyframeOf(JointType joint, const Transform& bone) {
    auto move = std::make_shared<JointMove>();
    move->joint = joint;
    move->targetRotation.SetValues(bone.localEulerAngles());
    return move;
}

void SimpleRig::ReportUnsupportedDirection() {
    // The rigs get here from their posing calls, which may repeat many times; the latch keeps the
    // log to one line per rig.
    if (reportedDirection_) return;
    reportedDirection_ = true;
    engine::Log::Warning("Rig '" + name() + "' has no chain correction for direction " +
                         std::to_string(int(jointChainDirection)) + "; it leaves its bones as they are");
}

// Overrides in the IK rigs call this first and then remap the references they add. A new Ref field
// needs a line in one of these methods.
void SimpleRig::OnCloned(const engine::CloneMap& map) {
    boneBase = map.Remap(boneBase);
    target = map.Remap(target);
    hint = map.Remap(hint);
    targetPositionHint = map.Remap(targetPositionHint);
    for (auto& rig : animatedChildRigs) rig = map.Remap(rig);
    for (auto& rig : targetChildRigs) rig = map.Remap(rig);
}

// --- SimpleLookAtRig

std::optional<Quaternion> SimpleLookAtRig::GetRotation() {
    if (!boneBase || !target) return std::nullopt;
    const std::optional<Quaternion> correction = LookAtChainCorrection(jointChainDirection);
    if (!correction) {
        ReportUnsupportedDirection();
        return std::nullopt;
    }
    std::optional<Quaternion> look = SafeLookRotation(target->position() - boneBase->position(), Vector3::up);
    if (!look) return std::nullopt;
    const bool scapula =
        jointTypeBase == JointType::SCAPULA_RIGHT || jointTypeBase == JointType::SCAPULA_LEFT;
    // Only direction f is limited. At 120 degrees from the parent's up, f is turned back by 120 -
    // 90 = 30 degrees about the axis perpendicular to both, which leaves it at exactly 90.
    if (scapula && boneBase->parent()) {
        Vector3 f = *look * Vector3::forward;
        const Vector3 parentUp = boneBase->parent()->up();
        const float angle = Vector3::Angle(f, parentUp);
        if (angle > 90.0f) {
            // Straight away from the parent's up there is no nearest way back: turn in the parent's side
            // plane.
            Vector3 axis = Vector3::Cross(f, parentUp);
            if (axis.sqrMagnitude() < 1e-10f) axis = boneBase->parent()->right();
            f = Quaternion::AngleAxis(angle - 90.0f, axis.normalized()) * f;
            // The limited direction needs a fresh look rotation, because the earlier one still
            // aims at the target.
            look = SafeLookRotation(f, Vector3::up);
            if (!look) return std::nullopt;
        }
    }
    // The offset comes last in the product, so it acts in the bone's own frame, after aim and
    // correction are settled.
    return *look * *correction * rotationOffset;
}

void SimpleLookAtRig::CalculatePosition() {
    // A rotation exists only if boneBase was present, so the dereference needs no test of its own.
    if (const std::optional<Quaternion> r = GetRotation()) boneBase->SetRotation(*r);
}

void SimpleLookAtRig::CalculateOffset() {
    if (const std::optional<Quaternion> r = GetRotation()) rotationOffset = Quaternion::Inverse(*r);
}

void SimpleLookAtRig::CalculateTargetPosition() {
    if (!target) return;
    if (targetPositionHint) {
        target->SetPosition(targetPositionHint->position());
    } else if (boneBase) {
        target->SetPosition(boneBase->position() + boneBase->forward());
    }
}

// --- SimplePositionAndRotationRig

void SimplePositionAndRotationRig::CalculatePosition() {
    if (!boneBase || !target) return;
    boneBase->SetPosition(target->position());
    Vector3 e = target->eulerAngles();
    // Only the hip is limited. The empty middle argument gives y no limit, so the hip may face any
    // way while its x and z tilt stay bounded.
    if (jointTypeBase == JointType::HIP) {
        const float m = MoveSetHelpers::hipRotationMax;
        e = Generic::ClampRotation(e, m, std::nullopt, m);
    }
    boneBase->SetEulerAngles(e);
}

void SimplePositionAndRotationRig::CalculateTargetPosition() {
    if (!boneBase || !target) return;
    target->SetPositionAndRotation(boneBase->position(), boneBase->rotation());
}

// --- SimpleRelativePositionRig

void SimpleRelativePositionRig::Initialize() {
    // From here on the hierarchy carries the bone, which is why this rig has no CalculatePosition
    // of its own.
    if (boneBase && target) boneBase->SetParent(target.get(), true);
}

void SimpleRelativePositionRig::CalculateOffset() {
    if (!boneBase || !target) return;
    // The first term is the bone's own origin, so the result is the way from target to bone in the
    // bone's frame: a target at local (0, 0, 2) gives (0, 0, -2).
    positionOffset = boneBase->InverseTransformPoint(boneBase->position()) -
                     boneBase->InverseTransformPoint(target->position());
    // Chosen so that target rotation * rotationOffset gives back the bone's present rotation.
    rotationOffset = Quaternion::Inverse(target->rotation()) * boneBase->rotation();
}

// --- SimpleTwoPointIKRig

void SimpleTwoPointIKRig::Initialize() {
    // Clearing first means that a second call with a bone missing leaves no old lengths behind.
    jointList = {};
    totalLength = 0;
    if (boneBase && boneTip) {
        jointList[0] = {boneBase, Vector3::Distance(boneBase->position(), boneTip->position())};
        jointList[1] = {boneBase, 0};
        totalLength = jointList[0].length + jointList[1].length;
    }
    // Without a correction the authored rightToForward stays in force, so this rig needs no
    // warning for Z and negativeZ.
    if (const std::optional<Quaternion> c = IKChainCorrection(jointChainDirection)) rightToForward = *c;
}

void SimpleTwoPointIKRig::CalculatePosition() {
    if (!boneBase || !boneTip || !target || !hint) return;
    // Up is built from the reversed forwards of the hints. Should the two cancel out,
    // SafeLookRotation falls back to a world axis.
    Vector3 up = -hint->forward();
    if (baseHint) up = up - baseHint->forward();
    if (const std::optional<Quaternion> look = SafeLookRotation(hint->position() - boneBase->position(), up))
        boneBase->SetRotation(*look * rightToForward * rotationOffset);
    // Set after the base, since turning the base would carry along a tip that hangs below it. It
    // is applied even when the base found no look rotation.
    boneTip->SetRotation(target->rotation());
}

void SimpleTwoPointIKRig::CalculateOffset() {
    if (!boneBase || !boneTip) return;
    if (const std::optional<Quaternion> look =
            SafeLookRotation(boneTip->position() - boneBase->position(), Vector3::up))
        rotationOffset = Quaternion::Inverse(*look * rightToForward);
}

void SimpleTwoPointIKRig::CalculateTargetPosition() {
    if (!boneTip || !target) return;
    target->SetPositionAndRotation(boneTip->position(), boneTip->rotation());
    // Starts from the tip position just written. With the tip at z = 2 and the hint at z = 1.5,
    // the target lands at z = 2.5.
    if (hint) target->SetPosition(target->position() + (boneTip->position() - hint->position()));
}

std::vector<std::shared_ptr<JointMove>> SimpleTwoPointIKRig::GetJointMoves() const {
    std::vector<std::shared_ptr<JointMove>> moves = SimpleRig::GetJointMoves();
    if (boneTip) moves.push_back(KeyframeOf(jointTypeTip, *boneTip));
    return moves;
}

void SimpleTwoPointIKRig::OnCloned(const engine::CloneMap& map) {
    SimpleRig::OnCloned(map);
    baseHint = map.Remap(baseHint);
    boneTip = map.Remap(boneTip);
    // The joint entries hold references of their own, so remapping boneBase and boneTip does not
    // cover them.
    for (IKJoint& joint : jointList) joint.transform = map.Remap(joint.transform);
}

// --- SimpleThreePointIKRig

void SimpleThreePointIKRig::Initialize() {
    jointList = {};
    totalLength = 0;
    // Leaving here keeps the lengths at zero, which CalculatePosition refuses to solve with.
    if (!boneBase || !boneMid || !boneTip) return;
    jointList[0] = {boneBase, Vector3::Distance(boneBase->position(), boneMid->position())};
    jointList[1] = {boneMid, Vector3::Distance(boneMid->position(), boneTip->position())};
    jointList[2] = {boneTip, 0};
    totalLength = jointList[0].length + jointList[1].length;
}

void SimpleThreePointIKRig::CalculatePosition() {
    if (!boneBase || !boneMid || !target) return;
    const std::optional<Quaternion> correction = IKChainCorrection(jointChainDirection);
    if (!correction) {
        ReportUnsupportedDirection();
        return;
    }
    const Vector3 up = hint ? hint->position() - boneBase->position() : Vector3::up;
    const Vector3 toTarget = target->position() - boneBase->position();
    const float d = toTarget.magnitude();
    const float f = jointList[0].length, g = jointList[1].length;
    const std::optional<Quaternion> look = SafeLookRotation(toTarget, up);
    if (look && f > 0 && g > 0) {
        // Beyond full reach no triangle exists, so the middle bone loses its local bend and the
        // base alone aims the chain.
        if (d > totalLength) {
            boneBase->SetRotation(*look * *correction);
            boneMid->SetLocalRotation(Quaternion::identity);
        } else {
            // Here a is the inner angle at the middle joint and b the angle at the base between
            // upper segment and target line. For f = 0.3, g = 0.4 and d = 0.5, a is 90 and b about
            // 53.1 degrees, giving bend 90 and lift 53.1.
            const float a = std::acos((f * f + g * g - d * d) / (2 * f * g));
            const float b = std::acos((d * d + f * f - g * g) / (2 * d * f));
            // acos yields NaN when the sides form no triangle, as with f = 0.5, g = 0.3, d = 0.1,
            // where the cosine would be 1.1. The bones then keep their pose.
            if (std::isfinite(a) && std::isfinite(b)) {
                const float bend = std::abs(a * kRadToDeg - 180.0f);
                const float lift = std::abs(b * kRadToDeg);
                Vector3 base, mid;
                // The middle bone turns against the base's lift, which brings the tip back onto
                // the line to the target.
                switch (jointChainDirection) {
                    case JointChainDirection::X:
                        base = {0, lift, 0};
                        mid = {0, -bend, 0};
                        break;
                    case JointChainDirection::negativeX:
                        base = {0, -lift, 0};
                        mid = {0, bend, 0};
                        break;
                    default:  // Y and negativeY; the others have no correction
                        base = {-lift, 0, 0};
                        mid = {bend, 0, 0};
                        break;
                }
                boneBase->SetRotation(*look * *correction * Quaternion::Euler(base));
                boneMid->SetLocalRotation(Quaternion::Euler(mid));
            }
        }
    }
    // World rotation, so it must follow the base and middle bones that may carry the tip. It also
    // runs when the chain itself could not be solved.
    if (targetCanRotate && boneTip) boneTip->SetRotation(target->rotation());
}

void SimpleThreePointIKRig::CalculateTargetPosition() {
    if (target && boneTip)
        target->SetPositionAndRotation(boneTip->position(),
                                       targetCanRotate ? boneTip->rotation() : Quaternion::identity);
    if (hint && boneMid && boneBase) {
        // The hint borrows the base bone's rotation so that the Self-space offset counts in that
        // bone's frame. Resetting the rotation before Translate would push the hint along the
        // world axes instead.
        hint->SetPositionAndRotation(boneMid->position(), boneBase->rotation());
        hint->Translate(targetHintOffset, engine::Space::Self);
        hint->SetRotation(Quaternion::identity);
    }
}

std::vector<std::shared_ptr<JointMove>> SimpleThreePointIKRig::GetJointMoves() const {
    std::vector<std::shared_ptr<JointMove>> moves = SimpleRig::GetJointMoves();
    if (boneMid) moves.push_back(KeyframeOf(jointTypeMid, *boneMid));
    // The rig turns the tip only under targetCanRotate, so otherwise it supplies no keyframe for
    // it.
    if (targetCanRotate && boneTip) moves.push_back(KeyframeOf(jointTypeTip, *boneTip));
    return moves;
}

void SimpleThreePointIKRig::OnCloned(const engine::CloneMap& map) {
    SimpleRig::OnCloned(map);
    boneMid = map.Remap(boneMid);
    boneTip = map.Remap(boneTip);
    for (IKJoint& joint : jointList) joint.transform = map.Remap(joint.transform);
}

}  // namespace bw
