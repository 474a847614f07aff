#pragma once

namespace bw {

class Move;
enum class JointType;

/// The joint of the other side: a "LEFT" name becomes its "RIGHT" twin and the other way round; the centre
/// joints (HIP, SPINE1, SPINE2, NECK) stay.
JointType MirroredJoint(JointType joint);

/// Mirrors a move left to right in place: each keyframe moves to the other side's joint and its rotation's
/// y and z change sign where present; times, hand states and order stay. Mirroring twice gives the move back.
void MirrorMove(Move& move);

}  // namespace bw
