#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "src/movesets/move_set.h"

namespace bw {

/// File form: members equal to their type's default (false, 0, 0.0, empty) are left out; lists and a
/// keyframe's "tr" are always written. Clipboard form: every stored member, nulls and defaults included. Both
/// are one line without spaces; members in the order of the records' member lists (Members); keyframes use
/// "j", "hs", "tr", "et".
enum class MoveSetJsonForm { File, Clipboard };

/// The outcome of reading untrusted move-set text: the record, or why there is none.
template <class T>
struct MoveSetReadResult {
    std::shared_ptr<T> value;
    /// Where and what went wrong, e.g. "stanceList[0].moveList[2].inputType: 7 is not an inputType value
    /// (0..4)".
    std::string error;
    explicit operator bool() const { return value != nullptr; }
};

/// The JSON forms of the move-set records (files, the clipboard, peers).
/// Readers start from a new record and set only what the text holds; unknown members are skipped; any member
/// order; the long keyframe keys "joint", "handState", "targetRotation", "executionTime" are read too and the
/// later of two spellings wins. Untrusted text is normalised: an explicit null list reads as an empty list,
/// null list elements are dropped, a null value leaves its member at its default; an enum number the enum
/// does not define, a number of the wrong kind or a member of the wrong JSON type makes the whole record
/// invalid.
namespace MoveSetJson {

std::string Write(const MoveSet& moveSet, MoveSetJsonForm form);
std::string Write(const Stance& stance, MoveSetJsonForm form);
std::string Write(const Move& move, MoveSetJsonForm form);
std::string Write(const JointMove& keyframe, MoveSetJsonForm form);
std::string Write(const EquippedEquipment& equipment, MoveSetJsonForm form);

MoveSetReadResult<MoveSet> ReadMoveSet(std::string_view text);
MoveSetReadResult<Stance> ReadStance(std::string_view text);
MoveSetReadResult<Move> ReadMove(std::string_view text);
MoveSetReadResult<JointMove> ReadJointMove(std::string_view text);
MoveSetReadResult<EquippedEquipment> ReadEquippedEquipment(std::string_view text);

}  // namespace MoveSetJson
}  // namespace bw
