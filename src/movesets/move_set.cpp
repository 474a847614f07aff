/*
 * Implements the behaviour of move sets, stances and moves: identity, naming, profanity filtering,
 * JSON text and keyframe order. Each of the three takes a new guid when default-constructed and
 * falls back to its current name while no unlocalized name is kept. Filtering a whole set runs
 * down from the set through its stances to their moves. Sorting works on one move's joint list in
 * place.
 */
#include "src/movesets/move_set.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/core/name_filter.h"
#include "src/movesets/move_set_json.h"

namespace bw {
namespace {

// An empty string counts as blank. The unsigned char parameter matters because std::isspace is
// undefined for negative values, which bytes of UTF-8 text can be where char is signed.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Returns a reference to one of its arguments, so both must outlive the result; the callers pass
// members of the same object.
const std::string& KeptOrName(const std::string& kept, const std::string& name) {
    return IsBlank(kept) ? name : kept;
}

// a sorts before b: earlier time (within the double tolerance counts as equal), then lower joint number.
int CompareKeyframes(const JointMove* a, const JointMove* b) {
    // Null entries sort to the front and equal each other, so the sort never reads through them.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    int byTime = Generic::CompareDouble(a->executionTime, b->executionTime);
    if (byTime != 0) return byTime;
    int ja = int(a->joint), jb = int(b->joint);
    return ja < jb ? -1 : ja > jb ? 1 : 0;
}

void QuickSortKeyframes(std::vector<std::shared_ptr<JointMove>>& list, int left, int right) {
    // The two halves are independent, so recursing into the smaller one and looping on the larger gives the
    // same order as the plain recursion while the stack stays logarithmic for hostile lists.
    while (left < right) {
        int i = left, j = right;
        // A raw pointer is enough: the swaps move the shared_ptrs around, but the list keeps
        // owning the pivot object.
        JointMove* pivot = list[size_t(left + (right - left) / 2)].get();
        while (i <= j) {
            while (CompareKeyframes(list[size_t(i)].get(), pivot) < 0) ++i;
            while (CompareKeyframes(list[size_t(j)].get(), pivot) > 0) --j;
            // Equal elements are swapped too, so keyframes with the same time and joint may change
            // places. For times 3, 1, 2 the pivot is 1: the first pass swaps 3 and 1, leaving 1,
            // 3, 2 with j at 0 and i at 1, and the loop goes on with 3, 2.
            if (i <= j) {
                std::swap(list[size_t(i)], list[size_t(j)]);
                ++i;
                --j;
            }
        }
        if (j - left < right - i) {
            if (left < j) QuickSortKeyframes(list, left, j);
            left = i;
        } else {
            if (i < right) QuickSortKeyframes(list, i, right);
            right = j;
        }
    }
}

}  // namespace

Move::Move() : guid(Generic::NewGuid()) {}

const std::string& Move::unlocalizedName() const {
    return KeptOrName(unlocalizedName_, name);
}
void Move::CreateNewGuid() {
    guid = Generic::NewGuid();
}
std::string Move::GetJsonCopyString() const {
    return MoveSetJson::Write(*this, MoveSetJsonForm::Clipboard);
}
void Move::FilterNameForProfanity() {
    name = NameFilter::Apply(name);
}

void Move::SortSingleMoves() {
    if (jointMoveList.empty()) return;
    QuickSortKeyframes(jointMoveList, 0, int(jointMoveList.size()) - 1);
}

Stance::Stance() : guid(Generic::NewGuid()) {}

const std::string& Stance::unlocalizedName() const {
    return KeptOrName(unlocalizedName_, name);
}
void Stance::CreateNewGuid() {
    guid = Generic::NewGuid();
}
std::string Stance::GetJsonCopyString() const {
    return MoveSetJson::Write(*this, MoveSetJsonForm::Clipboard);
}
void Stance::FilterNameForProfanity() {
    name = NameFilter::Apply(name);
}

MoveSet::MoveSet() : guid(Generic::NewGuid()) {}

const std::string& MoveSet::unlocalizedName() const {
    return KeptOrName(unlocalizedName_, name);
}
void MoveSet::CreateNewGuid() {
    guid = Generic::NewGuid();
}

// Changes the name and guid only; fileName stays as it was, and Equals goes by fileName when there
// is one.
void MoveSet::TurnIntoCopy() {
    name += LocalizationHelpers::LocalizedText("txt_append_to_copied_name");
    CreateNewGuid();
}

std::string MoveSet::GetFileNameFromName() const {
    return Generic::SafeFileNameComponent(name) + ".json";
}
std::string MoveSet::GetJsonString() const {
    return MoveSetJson::Write(*this, MoveSetJsonForm::Clipboard);
}
std::string MoveSet::GetCreatorName() const {
    return IsBlank(creator) ? "unknown" : creator;
}

// Names decide only when neither set has a file name. If just one has, the sets differ even under
// the same name.
bool MoveSet::Equals(const MoveSet& other) const {
    if (fileName.empty() && other.fileName.empty()) return name == other.name;
    return fileName == other.fileName;
}

void MoveSet::FilterNameForProfanity() {
    name = NameFilter::Apply(name);
}

void MoveSet::FilterMoveSetForProfanity() {
    FilterNameForProfanity();
    for (const auto& stance : stanceList) {
        if (!stance) continue;
        stance->FilterNameForProfanity();
        for (const auto& move : stance->moveList)
            if (move) move->FilterNameForProfanity();
    }
}

}  // namespace bw
