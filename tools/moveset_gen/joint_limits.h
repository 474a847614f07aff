#pragma once
#include <array>

#include "src/movesets/move_set_enums.h"

namespace bw::authoring {

/// The range of one Euler axis of a joint's keyframes, in degrees. A locked axis has min = max = 0.
struct AxisRange {
    float min = -180.0f;
    float max = 180.0f;
    bool locked() const { return min == 0.0f && max == 0.0f; }
    bool Contains(float v, float tolerance = 1e-3f) const {
        return v >= min - tolerance && v <= max + tolerance;
    }
    float Clamp(float v) const { return v < min ? min : (v > max ? max : v); }
};

/// The angles the fighter's joints accept, per keyframe axis (x, y, z of the bone's local Euler angles).
/// Spine, neck, wrists, hip joints, knees and elbows are the physical rig's limits (knees x 0..160, the
/// left elbow y 0..160, the right elbow y -160..0, their other axes locked); the hip keeps within the
/// animator's hip clamp. The rig leaves scapulae and shoulders as the model has them, so their ranges are
/// ours: what a shoulder does without dislocating, mirrored for the left side.
struct JointLimits {
    std::array<AxisRange, 3> axes;

    static const JointLimits& Of(JointType joint);
};

}  // namespace bw::authoring
