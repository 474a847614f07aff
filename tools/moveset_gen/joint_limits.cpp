/*
 * Builds one table of angle ranges, indexed by joint type, on the first lookup and hands out
 * references into it from then on.
 */
#include "tools/moveset_gen/joint_limits.h"

namespace bw::authoring {

namespace {

constexpr AxisRange kLocked{0.0f, 0.0f};

std::array<JointLimits, kJointTypeCount> MakeTable() {
    // Entries start with AxisRange's own -180..180, so a joint type that gets no call below
    // accepts a full turn on each axis rather than being locked.
    std::array<JointLimits, kJointTypeCount> t{};
    auto set = [&](JointType j, AxisRange x, AxisRange y, AxisRange z) { t[size_t(j)].axes = {x, y, z}; };
    set(JointType::HIP, {-10, 10}, {-90, 90}, {-10, 10});
    for (JointType j : {JointType::SPINE1, JointType::SPINE2, JointType::NECK})
        set(j, {-20, 45}, {-45, 45}, {-45, 45});
    for (JointType j : {JointType::SCAPULA_RIGHT, JointType::SCAPULA_LEFT})
        set(j, {-30, 30}, {-30, 30}, {-30, 30});
    set(JointType::SHOULDER_RIGHT, {-90, 90}, {-135, 80}, {-90, 135});
    set(JointType::SHOULDER_LEFT, {-90, 90}, {-80, 135}, {-135, 90});
    set(JointType::ELBOW_RIGHT, kLocked, {-160, 0}, kLocked);
    set(JointType::ELBOW_LEFT, kLocked, {0, 160}, kLocked);
    for (JointType j : {JointType::WRIST_RIGHT, JointType::WRIST_LEFT})
        set(j, {-180, 180}, {-120, 120}, {-120, 120});
    for (JointType j : {JointType::HIP_JOINT_RIGHT, JointType::HIP_JOINT_LEFT})
        set(j, {-120, 120}, {-120, 120}, {-120, 120});
    for (JointType j : {JointType::KNEE_RIGHT, JointType::KNEE_LEFT}) set(j, {0, 160}, kLocked, kLocked);
    return t;
}

}  // namespace

const JointLimits& JointLimits::Of(JointType joint) {
    // Built once on first use and kept until the program ends, so callers may hold on to the
    // reference they get.
    static const std::array<JointLimits, kJointTypeCount> table = MakeTable();
    return table[size_t(joint)];
}

}  // namespace bw::authoring
