#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/movesets/move_set.h"
#include "tools/moveset_gen/pose_library.h"

namespace bw::authoring {

/// One of the sixteen built-in move sets: the fixed facts (name, guid, equipment, layers, special moves)
/// and how its poses are made.
struct BuiltInSpec {
    std::string name;
    std::string guid;
    std::vector<EquippedEquipment> defaultEquipment;
    Family family = Family::OneHanded;
    /// Where the other hand holds a two-handed item, metres along the handle from the first fist (negative:
    /// behind it).
    float offAlong = -0.2f;
    int special1Layer = 1;
    int special2Layer = 1;
    /// The Action6 move loops with this duration (the great sword's windmill).
    std::optional<float> loopingSpecial2Duration;
    /// The opening move's duration, for the sets that have one.
    std::optional<float> playAtStartDuration;
    /// The stance change's keyframe list is written as [] rather than null.
    bool emptyStanceChangeList = false;
    /// The special move Action4 grips the other hand fully.
    std::optional<JointType> special1HoldWrist;

    /// The hand of the main weapon (the first hand-held item; the sword when a shield is carried).
    bool MainWeaponInLeftHand() const;
    /// The free or supporting hand's wrist when the main weapon needs both hands.
    std::optional<JointType> LooseHoldWrist() const;
};

/// The sixteen, in the order of defaultMoveSetStrings.
const std::vector<BuiltInSpec>& BuiltInSpecs();

/// Stance guids shared by every built-in move set.
inline constexpr const char* kDefaultStanceGuid = "a894d843-3dd2-41e0-929e-395d35dbac5e";
inline constexpr const char* kBlockStanceGuid = "1226f2e6-6404-4bd8-b59d-88354866446c";

/// What building a set found worth telling: solver errors per key pose.
struct BuildNote {
    std::string move;
    double time;
    float positionError;
    float axisErrorDegrees;
};

/// The move set built from its spec; notes receive every key whose goals were missed by more than 4 cm or
/// 10 degrees.
std::shared_ptr<MoveSet> BuildBuiltInMoveSet(const BuiltInSpec& spec,
                                             std::vector<BuildNote>* notes = nullptr);
/// Its file-form text as shipped (one line, the stance change's keyframe list null unless
/// emptyStanceChangeList).
std::string BuiltInMoveSetText(const BuiltInSpec& spec, const MoveSet& moveSet);

/// A stable guid for a built-in move: 36 characters derived from the set and the move name.
std::string StableGuid(const std::string& seed);

}  // namespace bw::authoring
