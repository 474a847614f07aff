/*
 * Mirrors a move by swapping joints and flipping rotation signs. MirrorMove passes each keyframe's
 * joint through MirroredJoint, which exchanges the side within the enum's name and looks the new
 * name up.
 */
#include "src/editor/mirror_move.h"

#include <string>

#include "src/core/enum_descriptor.h"
#include "src/movesets/move_set.h"

namespace bw {

namespace {

// The text in from must occur in name, as the callers check first; otherwise replace throws.
std::string Replaced(std::string name, const std::string& from, const std::string& to) {
    name.replace(name.find(from), from.size(), to);
    return name;
}

std::optional<float> Negated(std::optional<float> v) {
    if (v) return -*v;
    return v;
}

}  // namespace

JointType MirroredJoint(JointType joint) {
    const std::string name = EnumName(joint);
    std::optional<JointType> other;
    if (name.find("LEFT") != std::string::npos)
        other = EnumFromName<JointType>(Replaced(name, "LEFT", "RIGHT"));
    else if (name.find("RIGHT") != std::string::npos)
        other = EnumFromName<JointType>(Replaced(name, "RIGHT", "LEFT"));
    // A joint whose swapped name is not in the enum also stays as it is.
    return other.value_or(joint);
}

void MirrorMove(Move& move) {
    for (const std::shared_ptr<JointMove>& keyframe : move.jointMoveList) {
        if (!keyframe) continue;
        keyframe->joint = MirroredJoint(keyframe->joint);
        NullableVector3& r = keyframe->targetRotation;
        // (10, 20, -5) becomes (10, -20, 5); absent components stay absent.
        r.SetValues(r.x(), Negated(r.y()), Negated(r.z()));
    }
}

}  // namespace bw
