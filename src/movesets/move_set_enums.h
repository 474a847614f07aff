/*
 * Defines the enums of the move-set code and, for each one, an EnumDescriptor specialization that
 * lists its values as data. A row pairs a number with the enumerator's name and, in five of the
 * tables, a description kind and a Chinese text. The numbers are typed by hand in both places, so
 * an enum and its table have to be changed together.
 */
#pragma once
#include <array>

#include "src/core/enum_descriptor.h"

namespace bw {

/// The sixteen animated joints of a fighter; physics and animated bones carry exactly these names.
enum class JointType {
    HIP = 0,
    SPINE1 = 1,
    SPINE2 = 2,
    // In each pair the right side comes directly before the left, but parity does not tell the
    // side: right is odd here (3) and even after NECK (HIP_JOINT_RIGHT is 12).
    SCAPULA_RIGHT = 3,
    SCAPULA_LEFT = 4,
    SHOULDER_RIGHT = 5,
    SHOULDER_LEFT = 6,
    ELBOW_RIGHT = 7,
    ELBOW_LEFT = 8,
    WRIST_RIGHT = 9,
    WRIST_LEFT = 10,
    NECK = 11,
    HIP_JOINT_RIGHT = 12,
    HIP_JOINT_LEFT = 13,
    KNEE_RIGHT = 14,
    KNEE_LEFT = 15,
};
// One more than the last joint, KNEE_LEFT = 15. The values run from 0 without gaps, so a joint's
// value can index an array of this size.
inline constexpr int kJointTypeCount = 16;

/// The grip a hand takes at a keyframe.
enum class HandState { NoHold = 0, Hold = 1, LooseHold = 2 };

/// How a move reacts to its input action.
enum class inputType { OnClick = 0, HoldDown = 1, Continuous = 2, Passive = 3, PlayAtStart = 4 };

/// How a stance change treats the stance history.
enum class stanceChangeType { Default = 0, Replace = 1 };

/// Phase of a PlayerAction.
enum class ActionType { Start = 0, Performed = 1, End = 2 };

/// Why a fighter died.
enum class DeathReason {
    // Zero, so a value-initialized DeathReason is Unknown.
    Unknown = 0,
    Brain = 1,
    Heart = 2,
    Bleedout = 3,
    Spine = 4,
    Lung = 5,
    Aorta = 6,
    Liver = 7,
    Kidney = 8,
    Fall = 9
};

/// Kind of a damageable body part.
enum class OrganType { Organ = 0, Muscle = 1, BloodVessel = 2, Bone = 3 };

/// The editor's move input choices: the five action keys (numbered from 1) and the two axes.
enum class playerInputKeys { Action1 = 1, Action2 = 2, Action3 = 3, Action4 = 4, Action5 = 5 };
// Numbering continues after Action5 = 5, so a single integer from 1 to 7 tells a key from an axis
// without overlap.
enum class playerInputAxis { Axis1 = 6, Axis2 = 7 };

// Kept beside the enum because a specialization must be declared before the first use that would
// instantiate the general template.
template <>
struct EnumDescriptor<JointType> {
    static constexpr DescriptionKind P = DescriptionKind::Plain;
    // More than 16 rows will not compile, so a new joint needs this size raised along with
    // kJointTypeCount.
    static constexpr std::array<EnumValueInfo, 16> values{{
        {0, "HIP", P, "髋关节"},
        {1, "SPINE1", P, "第一脊椎"},
        {2, "SPINE2", P, "第二脊椎"},
        {3, "SCAPULA_RIGHT", P, "右侧肩胛骨"},
        {4, "SCAPULA_LEFT", P, "左侧肩胛骨"},
        {5, "SHOULDER_RIGHT", P, "右肩关节"},
        {6, "SHOULDER_LEFT", P, "左肩关节"},
        {7, "ELBOW_RIGHT", P, "右肘关节"},
        {8, "ELBOW_LEFT", P, "左肘关节"},
        {9, "WRIST_RIGHT", P, "右腕关节"},
        {10, "WRIST_LEFT", P, "左腕关节"},
        {11, "NECK", P, "颈部"},
        {12, "HIP_JOINT_RIGHT", P, "右髋关节"},
        {13, "HIP_JOINT_LEFT", P, "左髋关节"},
        {14, "KNEE_RIGHT", P, "右膝关节"},
        {15, "KNEE_LEFT", P, "左膝关节"},
    }};
};

template <>
struct EnumDescriptor<HandState> {
    static constexpr DescriptionKind P = DescriptionKind::Plain;
    // The name strings are independent of the enumerators: renaming one leaves its string
    // unchanged until the row is edited too.
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "NoHold", P, "非持握状态"},
        {1, "Hold", P, "完全持握"},
        {2, "LooseHold", P, "松散持握"},
    }};
};

template <>
struct EnumDescriptor<inputType> {
    static constexpr DescriptionKind P = DescriptionKind::Plain;
    static constexpr std::array<EnumValueInfo, 5> values{{
        {0, "OnClick", P, "点击触发"},
        {1, "HoldDown", P, "长按持续"},
        {2, "Continuous", P, "连续检测"},
        {3, "Passive", P, "被动生效"},
        {4, "PlayAtStart", P, "开始时自动播放"},
    }};
};

template <>
struct EnumDescriptor<stanceChangeType> {
    static constexpr DescriptionKind P = DescriptionKind::Plain;
    static constexpr std::array<EnumValueInfo, 2> values{{
        {0, "Default", P, "替换当前架势"},
        {1, "Replace", P, "默认架势切换"},
    }};
};

template <>
struct EnumDescriptor<ActionType> {
    // Rows without a kind and text take the defaults of EnumValueInfo.
    static constexpr std::array<EnumValueInfo, 3> values{{{0, "Start"}, {1, "Performed"}, {2, "End"}}};
};

template <>
struct EnumDescriptor<DeathReason> {
    static constexpr DescriptionKind P = DescriptionKind::Plain;
    static constexpr std::array<EnumValueInfo, 10> values{{
        {0, "Unknown", P, ""},
        {1, "Brain", P, "脑部损伤"},
        {2, "Heart", P, "心脏贯穿"},
        {3, "Bleedout", P, "失血过多"},
        {4, "Spine", P, "脊柱断裂"},
        {5, "Lung", P, "肺部穿孔"},
        {6, "Aorta", P, "主动脉破裂"},
        {7, "Liver", P, "肝脏损伤"},
        {8, "Kidney", P, "肾脏衰竭"},
        {9, "Fall", P, "高处坠落"},
    }};
};

template <>
struct EnumDescriptor<OrganType> {
    static constexpr std::array<EnumValueInfo, 4> values{
        {{0, "Organ"}, {1, "Muscle"}, {2, "BloodVessel"}, {3, "Bone"}}};
};

template <>
struct EnumDescriptor<playerInputKeys> {
    // Values start at 1, so position and value differ: index 0 holds Action1 = 1.
    static constexpr std::array<EnumValueInfo, 5> values{
        {{1, "Action1"}, {2, "Action2"}, {3, "Action3"}, {4, "Action4"}, {5, "Action5"}}};
};

template <>
struct EnumDescriptor<playerInputAxis> {
    // Here the offset is 6: index 1 holds Axis2 = 7, so look rows up by value.
    static constexpr std::array<EnumValueInfo, 2> values{{{6, "Axis1"}, {7, "Axis2"}}};
};

}  // namespace bw
