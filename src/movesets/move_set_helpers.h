#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/movesets/equipped_equipment.h"
#include "src/movesets/fighter_joint.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_json.h"

namespace bw {

/// A list of move sets as the store hands it out. The entries may be shared with the store's caches
/// (built-in, community, fully loaded sets), so they are const: a caller that must change one copies it
/// first (MoveSet::DeepCopy, or PlayerAnimator::SetMoveSetCopy for a fighter).
using MoveSetList = std::vector<std::shared_ptr<const MoveSet>>;

/// What a save did.
enum class MoveSetSaveStatus {
    Saved,
    /// The file-form text is longer than maxSavedMoveSetSize; the one-button dialog was shown, nothing was
    /// written.
    TooLarge,
    /// The move-set file or the index could not be written (logged); the caller writes an error backup.
    WriteFailed,
};

struct MoveSetSaveResult {
    MoveSetSaveStatus status = MoveSetSaveStatus::WriteFailed;
    /// The move set's fileName (key + ".json") when saved.
    std::string fileName;
    explicit operator bool() const { return status == MoveSetSaveStatus::Saved; }
};

/// The move-set store and the source of the built-in move sets. The store keeps each user move set as
/// "MoveSet_" + key + ".json" in the folder "MoveSets" directly under the persistent data folder, with the
/// index "MoveSet_Keys.json" (a JSON array of keys in the order they were added). A move set's fileName is
/// its key + ".json". Keys from names, files or the index are always reduced to one safe file-name
/// component (StoreKey), so no key reaches outside the folder. Its dialog and the localization switch are
/// MoveSetServices slots. Main thread only.
namespace MoveSetHelpers {

/// Largest hip rotation in degrees that the animator and the editor allow.
inline constexpr float hipRotationMax = 10.0f;
/// Largest move-set text, in characters (UTF-16 units, as the limit was set), accepted for a networked
/// match.
inline constexpr size_t maxMoveSetSize = 200000;
/// Largest file-form text, in the same characters, that the store saves.
inline constexpr size_t maxSavedMoveSetSize = 500000;
inline constexpr size_t kBuiltInMoveSetCount = 16;

/// The sixteen built-in move sets as file-form JSON, from "moveset_basic_hatchets" to
/// "moveset_basic_naginata"; compiled in from content/movesets.
extern const std::array<std::string_view, kBuiltInMoveSetCount> defaultMoveSetStrings;

/// The JSON form of stored move sets: the file form, default members left out.
inline constexpr MoveSetJsonForm GetJsonSerializerSettings() {
    return MoveSetJsonForm::File;
}

/// A newly constructed move set.
std::shared_ptr<MoveSet> CreateNewMoveSet();

// --- The store on disk.

/// The persistent data folder + "MoveSets".
std::filesystem::path StoreFolder();
/// key itself when it already is one safe file-name component (what SafeFileNameComponent makes), else
/// Generic::SafeFileNameComponent(key); "Keys", whose file would be the index, becomes "Keys_1".
std::string StoreKey(std::string_view key);
/// The store key of a fileName: its file-name part without the last extension, made safe.
std::string StoreKeyFromFileName(std::string_view fileName);
/// The key SaveMoveSetJson writes the move set under: that of its fileName when it has one; else that of
/// its name, with "_1", "_2", ... appended while the file of the key holds a move set of another name (two
/// names that become one key once made safe, or one file on a case-insensitive folder).
std::string KeyForSave(const MoveSet& moveSet);
/// The store file of a key: StoreFolder() / ("MoveSet_" + StoreKey(key) + ".json").
std::filesystem::path StoreFilePath(std::string_view key);
std::filesystem::path IndexFilePath();

/// The stored move sets (by name) followed by the built-in and community move sets (built-in first, then by
/// name). A missing, empty or malformed index lists the set files of the folder instead; with none of
/// them either, the built-in and community list comes in its own order. Names compare by
/// CompareMoveSetNames. localizeAll has no effect.
MoveSetList LoadMoveSetsJson(bool localizeAll = false);
/// LoadMoveSetsJson(false); kept for the lobby's paste and the editor's chooser.
MoveSetList MoveSets();
/// Saves the move set: first its defaultEquipment is verified against the catalogue and an empty fileName
/// becomes KeyForSave + ".json" (both kept even when the save is then refused as too large).
MoveSetSaveResult SaveMoveSetJson(MoveSet& moveSet);
/// Whether the file SaveMoveSetJson would write for this move set exists; logs the path and the answer.
bool FileExists(const MoveSet& moveSet);
/// Deletes by the key of the move set's fileName; nothing for a move set without one.
void DeleteMoveSet(const MoveSet& moveSet);
/// Deletes the key's file when it exists and removes the key from the index when the index holds it (and
/// the cached full load of it); nothing for an empty key.
void DeleteMoveSet(std::string_view key);

/// The whole move set for a fight, as a new copy the caller owns. A stored set is read from its file (once
/// per ClearLoadedMoveSets: later calls copy the cached one), its equipment verified and `loaded` set. A
/// move set without a stored file comes back as a copy of itself, not loaded and not cached. Null (the
/// reason logged) when the file cannot be read or parsed, or, forMultiplayer, when its text is longer than
/// maxMoveSetSize (then the one-button dialog is shown): callers keep their previous choice.
std::shared_ptr<MoveSet> GetFullMoveSet(const MoveSet& moveSet, bool forMultiplayer);
/// Empties the cache of fully loaded move sets.
void ClearLoadedMoveSets();
/// The cache of fully loaded move sets, looked up by fileName.
MoveSetList loadedFullMoveSet();

// --- Built-in and community move sets.

/// The parsed built-in move sets (localized) followed by the community move sets: the same list object on
/// every call, rebuilt when force is set or when it is empty. A built-in text that does not parse leaves
/// the list empty (logged as an error).
const MoveSetList& GetDefaultMoveSets(bool force = false);
/// Every text asset of the resource folder "CommunityMovesets", parsed once; names are not localized. A text
/// that does not parse is left out (logged).
const MoveSetList& GetCommunityMoveSets();
/// Unless localization of move sets is disabled: keeps name as the unlocalized name and shows its text;
/// with localizeAll the same for every stance and named move.
MoveSet& LocalizeDefaultMoveset(MoveSet& moveSet, bool localizeAll);
/// Forgets the built-in and community caches, so the next calls parse again (content reloads, tests).
void ClearDefaultMoveSetCaches();
/// A freshly parsed, localized sword-and-shield set (not `loaded`), or null.
std::shared_ptr<MoveSet> GetTutorialMoveSet();
/// The first built-in or community move set with this guid (ordinal), or null.
std::shared_ptr<const MoveSet> GetMovesetByGuid(std::string_view guid);
/// The first built-in or community move set whose unlocalized name equals name ignoring ASCII case, or null.
std::shared_ptr<const MoveSet> GetMovesetByName(std::string_view name);
/// The move sets the match's rules allow (AllowedMovesetTypes; playerIsAi drops notUsableByAI sets). When
/// no rule applies the result holds exactly the given entries.
MoveSetList FilterMovesets(const MoveSetList& movesets, bool playerIsAi);
/// Name order of the listing: ASCII letters compare without case first, then by code point (the UTF-8
/// bytes' order), so "apple" < "Banana" < "banana" < "双斧". Negative, 0 or positive.
int CompareMoveSetNames(std::string_view a, std::string_view b);
/// The length of UTF-8 text in UTF-16 code units, the unit of the size limits.
size_t Utf16Length(std::string_view text);

// --- Helpers of the animator, the editor and the fighter root.

/// Whether the move has a keyframe of the joint's type (at executionTime within the double tolerance, when
/// given).
bool MoveForJointExistsInList(const Move& move, const FighterJoint& joint,
                              std::optional<double> executionTime = {});
bool MoveForJointExistsInList(const Move& move, JointType joint, std::optional<double> executionTime = {});

/// The action itself, or with invert the mirrored one: "Action8" <-> "Action5", "Action1" <-> "Action3".
std::string GetInputActionForBasicMove(std::string_view action, bool invert);

/// A new list of the entries whose kind exists in the catalogue and may sit at their position, the first
/// entry for a position winning.
std::vector<EquippedEquipment> VerifyEquippedEquipmentList(const std::vector<EquippedEquipment>& list);

}  // namespace MoveSetHelpers
}  // namespace bw
