#include "src/movesets/move_set_helpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "src/core/generic.h"
#include "src/core/json_node.h"
#include "src/core/json_writer.h"
#include "src/movesets/movesets_services.h"

namespace bw::MoveSetHelpers {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFilePrefix = "MoveSet_";
constexpr std::string_view kFileExtension = ".json";
constexpr std::string_view kIndexName = "MoveSet_Keys.json";
// The key whose file would be the index; it is stored under the numbered-suffix rule instead.
constexpr std::string_view kIndexKey = "Keys";
// Keys from the folder or the index are never longer than what SafeFileNameComponent makes.
constexpr size_t kMaxKeyBytes = 150;
// A bound on the numbered suffixes of one name; far beyond any real collision.
constexpr int kMaxKeySuffix = 10000;

struct FullLoad {
    std::shared_ptr<const MoveSet> moveSet;
    /// Length of the text it was read from, in UTF-16 units, for the networked size limit.
    size_t textLength = 0;
};

/// A stored file as the listing last parsed it; the file counts as unchanged while its inode, size and
/// modification time stay (saves replace the file, so each one is a new inode).
struct ListedFile {
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    std::shared_ptr<const MoveSet> moveSet;
};

struct StoreState {
    std::vector<FullLoad> loaded;
    /// The listing's parsed files by path: listing the store again parses only what changed.
    std::unordered_map<std::string, ListedFile> listed;
};

StoreState& state() {
    static StoreState s;
    return s;
}

// What was read from a save folder, and the built-in lists made in the hub's language, start over with the
// engine.
const engine::ResetRegistration resetCaches("MoveSetHelpers", [] {
    ClearLoadedMoveSets();
    ClearDefaultMoveSetCaches();
    state().listed.clear();
});

/// The stored file at path, parsed, or from the listing's cache when it has not changed since; null (logged)
/// when it is unreadable or does not parse.
std::shared_ptr<const MoveSet> ListedFileAt(const fs::path& path, const std::string& rawKey,
                                            const std::string& key) {
    struct stat info {};
    const bool stamped = ::stat(path.c_str(), &info) == 0;
    const int64_t modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    auto& listed = state().listed;
    if (stamped)
        if (auto known = listed.find(path.string());
            known != listed.end() && known->second.inode == info.st_ino &&
            known->second.size == info.st_size && known->second.modifiedNs == modifiedNs)
            return known->second.moveSet;
    listed.erase(path.string());
    std::optional<std::string> text = engine::Files::ReadText(path);
    MoveSetReadResult<MoveSet> read;
    if (text)
        read = MoveSetJson::ReadMoveSet(*text);
    else
        read.error = "the file cannot be read";
    if (!read) {
        engine::Log::Error("加载 MoveSet 失败 (" + rawKey + "): " + read.error);
        return nullptr;
    }
    if (read.value->name.empty()) read.value->name = key;
    read.value->fileName = key + std::string(kFileExtension);
    std::shared_ptr<const MoveSet> moveSet = std::move(read.value);
    if (stamped) listed[path.string()] = {info.st_ino, info.st_size, modifiedNs, moveSet};
    return moveSet;
}

void ShowOneButtonDialog(std::string_view textKey, std::string_view titleKey) {
    if (IMoveSetStoreDialog* dialog = MoveSetServices::storeDialog.get())
        dialog->ShowOneButtonDialog(textKey, titleKey);
    else
        engine::Log::Warning(std::string("No dialog to show: ") + std::string(titleKey) + " / " +
                             std::string(textKey));
}

bool IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes || key.front() == '.') return false;
    // What SafeFileNameComponent leaves alone, with its own "%" escapes allowed.
    std::string probe(key);
    std::replace(probe.begin(), probe.end(), '%', '_');
    return Generic::SafeFileNameComponent(probe) == probe;
}

/// The index and whether it could be read. A malformed index lists the keys of the files in the folder
/// instead, so no stored move set disappears; it is kept as ".bad" before it is written again.
struct StoreIndex {
    std::vector<std::string> keys;
    bool exists = false;
    bool malformed = false;
    /// The keys come from the folder (no index, an empty one or a malformed one): the next save writes them.
    bool fromFolder = false;
};

std::vector<std::string> KeysOfFilesInFolder() {
    std::vector<std::string> keys;
    std::error_code ec;
    for (fs::directory_iterator it(StoreFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || name == kIndexName) continue;
        if (name.size() <= kFilePrefix.size() + kFileExtension.size() || !name.starts_with(kFilePrefix) ||
            !name.ends_with(kFileExtension))
            continue;
        keys.push_back(
            name.substr(kFilePrefix.size(), name.size() - kFilePrefix.size() - kFileExtension.size()));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

StoreIndex ReadIndex() {
    StoreIndex index;
    const fs::path path = IndexFilePath();
    if (!engine::Files::Exists(path)) {
        // No index, but perhaps set files (an index lost or deleted by hand): list them all the same.
        index.keys = KeysOfFilesInFolder();
        index.exists = index.fromFolder = !index.keys.empty();
        return index;
    }
    index.exists = true;
    std::optional<std::string> text = engine::Files::ReadText(path);
    std::string error;
    if (!text) {
        error = "the file cannot be read";
    } else {
        JsonParseResult parsed = ParseJson(*text);
        if (!parsed.root)
            error = parsed.error;
        else if (parsed.root->kind != JsonNode::Kind::Array)
            error = std::string("expected an array of keys, found ") + parsed.root->KindName();
        else
            for (const JsonNode& e : parsed.root->elements)
                if (e.kind == JsonNode::Kind::String)
                    index.keys.push_back(e.text);
                else
                    engine::Log::Warning(std::string("MoveSet_Keys.json: skipped an entry that is ") +
                                         e.KindName() + ", not a key");
    }
    if (error.empty() && index.keys.empty()) {
        // An empty index while set files are on disk lists the files: nothing stored is hidden.
        index.keys = KeysOfFilesInFolder();
        index.fromFolder = !index.keys.empty();
        if (index.fromFolder)
            engine::Log::Warning("MoveSet_Keys.json lists no move sets; listing the " +
                                 std::to_string(index.keys.size()) + " move-set files of the folder instead");
    }
    if (!error.empty()) {
        index.malformed = index.fromFolder = true;
        index.keys = KeysOfFilesInFolder();
        engine::Log::Error("MoveSet_Keys.json is malformed (" + error + "); listing the " +
                           std::to_string(index.keys.size()) + " move-set files of the folder instead");
    }
    return index;
}

bool WriteIndex(const StoreIndex& index) {
    const fs::path path = IndexFilePath();
    if (index.malformed && engine::Files::Exists(path) && !engine::Files::KeepBadCopy(path))
        engine::Log::Warning("Could not keep the malformed MoveSet_Keys.json as MoveSet_Keys.json.bad");
    JsonWriter w;
    w.BeginArray();
    for (const std::string& key : index.keys) w.String(key);
    w.EndArray();
    return engine::Files::WriteAtomic(path, w.str());
}

bool IndexHolds(const StoreIndex& index, const std::string& safeKey) {
    return std::any_of(index.keys.begin(), index.keys.end(),
                       [&](const std::string& k) { return k == safeKey || StoreKey(k) == safeKey; });
}

std::string FileNamePart(std::string_view fileName) {
    const size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    return std::string(fileName);
}

std::string WithoutLastExtension(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    // A name that is only an extension (".json") keeps it, as the platform's file-name split does.
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return std::string(name.substr(0, dot));
}

/// The raw name stored in a move-set file; nullopt when the file cannot be read or parsed.
std::optional<std::string> StoredName(const fs::path& path) {
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) return std::nullopt;
    MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(*text);
    if (!read) return std::nullopt;
    return read.value->name;
}

std::shared_ptr<MoveSet> Copy(const MoveSet& moveSet) {
    return std::make_shared<MoveSet>(moveSet.DeepCopy());
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

std::shared_ptr<MoveSet> CreateNewMoveSet() {
    return std::make_shared<MoveSet>();
}

// --- Keys and paths.

fs::path StoreFolder() {
    return engine::Paths::PersistentDataPath() / "MoveSets";
}

fs::path IndexFilePath() {
    return StoreFolder() / std::string(kIndexName);
}

std::string StoreKey(std::string_view key) {
    std::string safe = IsSafeKey(key) ? std::string(key) : Generic::SafeFileNameComponent(key);
    // "MoveSet_" + "Keys" + ".json" is the index itself.
    if (safe == kIndexKey) safe += "_1";
    return safe;
}

std::string StoreKeyFromFileName(std::string_view fileName) {
    return StoreKey(WithoutLastExtension(FileNamePart(fileName)));
}

fs::path StoreFilePath(std::string_view key) {
    return StoreFolder() / (std::string(kFilePrefix) + StoreKey(key) + std::string(kFileExtension));
}

std::string KeyForSave(const MoveSet& moveSet) {
    if (!moveSet.fileName.empty()) return StoreKeyFromFileName(moveSet.fileName);
    const std::string base = StoreKeyFromFileName(moveSet.GetFileNameFromName());
    std::string key = base;
    for (int n = 1; n <= kMaxKeySuffix; ++n) {
        const fs::path path = StoreFilePath(key);
        if (!engine::Files::Exists(path)) return key;
        // The same name saved again overwrites, as the editor's overwrite question expects; an unreadable
        // file under the key is overwritten too.
        std::optional<std::string> stored = StoredName(path);
        if (!stored || *stored == moveSet.name) return key;
        key = StoreKey(base + "_" + std::to_string(n));
    }
    return key;
}

// --- Listing, saving, deleting.

MoveSetList LoadMoveSetsJson(bool /*localizeAll*/) {
    const MoveSetList& defaults = GetDefaultMoveSets(false);
    const StoreIndex index = ReadIndex();
    if (!index.exists) return defaults;

    std::vector<std::shared_ptr<const MoveSet>> stored;
    std::unordered_set<std::string> seen;
    for (const std::string& rawKey : index.keys) {
        const std::string key = StoreKey(rawKey);
        if (!seen.insert(key).second) continue;
        const fs::path path = StoreFilePath(key);
        if (!engine::Files::Exists(path)) continue;
        if (auto moveSet = ListedFileAt(path, rawKey, key)) stored.push_back(std::move(moveSet));
    }

    auto byName = [](const auto& a, const auto& b) { return CompareMoveSetNames(a->name, b->name) < 0; };
    std::stable_sort(stored.begin(), stored.end(), byName);
    MoveSetList others = defaults;
    std::stable_sort(others.begin(), others.end(), [&](const auto& a, const auto& b) {
        if (a->communityMoveset != b->communityMoveset) return !a->communityMoveset;
        return byName(a, b);
    });
    MoveSetList result = std::move(stored);
    result.insert(result.end(), others.begin(), others.end());
    return result;
}

MoveSetList MoveSets() {
    return LoadMoveSetsJson(false);
}

MoveSetSaveResult SaveMoveSetJson(MoveSet& moveSet) {
    MoveSetSaveResult result;
    moveSet.defaultEquipment = VerifyEquippedEquipmentList(moveSet.defaultEquipment);
    const std::string key = KeyForSave(moveSet);
    moveSet.fileName = key + std::string(kFileExtension);

    const std::string text = MoveSetJson::Write(moveSet, GetJsonSerializerSettings());
    if (Utf16Length(text) > maxSavedMoveSetSize) {
        engine::Log::Warning("Move set \"" + moveSet.name + "\" not saved: its text has " +
                             std::to_string(Utf16Length(text)) + " characters, more than " +
                             std::to_string(maxSavedMoveSetSize));
        ShowOneButtonDialog("alert_text_moveset_large_save", "alert_title_moveset_is_too_large");
        result.status = MoveSetSaveStatus::TooLarge;
        return result;
    }
    if (!engine::Files::WriteAtomic(StoreFilePath(key), text)) {
        engine::Log::Error("Could not write the move set \"" + moveSet.name + "\" to " +
                           StoreFilePath(key).string());
        return result;
    }
    StoreIndex index = ReadIndex();
    if (!IndexHolds(index, key) || index.fromFolder) {
        if (!IndexHolds(index, key)) index.keys.push_back(key);
        if (!WriteIndex(index)) {
            engine::Log::Error("Move set \"" + moveSet.name +
                               "\" written, but MoveSet_Keys.json could not be "
                               "updated, so it is not listed");
            return result;
        }
    }
    result.status = MoveSetSaveStatus::Saved;
    result.fileName = moveSet.fileName;
    return result;
}

bool FileExists(const MoveSet& moveSet) {
    const fs::path path = StoreFilePath(KeyForSave(moveSet));
    engine::Log::Info("[FileExists] 安卓设备检查路径: " + path.string());
    const bool exists = engine::Files::Exists(path);
    engine::Log::Info(std::string("[FileExists] 文件是否存在: ") + (exists ? "True" : "False"));
    return exists;
}

void DeleteMoveSet(const MoveSet& moveSet) {
    // A move set that was never stored has no key; it must not take the nameless set's file with it.
    if (moveSet.fileName.empty()) return;
    DeleteMoveSet(StoreKeyFromFileName(moveSet.fileName));
}

void DeleteMoveSet(std::string_view rawKey) {
    if (rawKey.empty()) return;
    const std::string key = StoreKey(rawKey);
    const fs::path path = StoreFilePath(key);
    if (engine::Files::Exists(path)) Generic::DeleteFile(path);
    StoreIndex index = ReadIndex();
    if (!index.exists) return;
    const size_t before = index.keys.size();
    std::erase_if(index.keys, [&](const std::string& k) { return k == rawKey || StoreKey(k) == key; });
    if (index.keys.size() != before || index.fromFolder) {
        if (!WriteIndex(index))
            engine::Log::Error("Could not update MoveSet_Keys.json after deleting " + key);
    }
    std::erase_if(state().loaded,
                  [&](const FullLoad& f) { return StoreKeyFromFileName(f.moveSet->fileName) == key; });
}

// --- Full load.

std::shared_ptr<MoveSet> GetFullMoveSet(const MoveSet& moveSet, bool forMultiplayer) {
    auto refuseForNetwork = [&](size_t length) {
        if (!forMultiplayer || length <= maxMoveSetSize) return false;
        engine::Log::Warning("Move set \"" + moveSet.name +
                             "\" refused for a networked match: " + std::to_string(length) +
                             " characters, more than " + std::to_string(maxMoveSetSize));
        ShowOneButtonDialog("alert_text_moveset_large_multiplayer", "alert_title_moveset_is_too_large");
        return true;
    };
    if (!moveSet.fileName.empty()) {
        for (const FullLoad& f : state().loaded)
            if (f.moveSet->fileName == moveSet.fileName) {
                if (refuseForNetwork(f.textLength)) return nullptr;
                return Copy(*f.moveSet);
            }
    }
    const std::string key = StoreKeyFromFileName(moveSet.fileName);
    const fs::path path = StoreFilePath(key);
    if (moveSet.fileName.empty() || !engine::Files::Exists(path)) return Copy(moveSet);

    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("加载 MoveSet 失败 (" + key + "): the file cannot be read");
        return nullptr;
    }
    const size_t length = Utf16Length(*text);
    if (refuseForNetwork(length)) return nullptr;
    MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(*text);
    if (!read) {
        engine::Log::Error("加载 MoveSet 失败 (" + key + "): " + read.error);
        return nullptr;
    }
    MoveSet& full = *read.value;
    full.fileName = moveSet.fileName;
    full.defaultEquipment = VerifyEquippedEquipmentList(full.defaultEquipment);
    full.loaded = true;
    state().loaded.push_back({read.value, length});
    return Copy(full);
}

void ClearLoadedMoveSets() {
    state().loaded.clear();
}

MoveSetList loadedFullMoveSet() {
    MoveSetList out;
    for (const FullLoad& f : state().loaded) out.push_back(f.moveSet);
    return out;
}

// --- Ordering and sizes.

int CompareMoveSetNames(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal without case: lower case first, as in a dictionary.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? -1 : 1;
    return 0;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // a four-byte sequence is a surrogate pair
    }
    return units;
}

// --- Helpers of the animator, the editor and the fighter root.

bool MoveForJointExistsInList(const Move& move, const FighterJoint& joint,
                              std::optional<double> executionTime) {
    return MoveForJointExistsInList(move, joint.jointType, executionTime);
}

bool MoveForJointExistsInList(const Move& move, JointType joint, std::optional<double> executionTime) {
    return std::any_of(move.jointMoveList.begin(), move.jointMoveList.end(), [&](const auto& k) {
        return k && k->joint == joint &&
               (!executionTime || Generic::DoubleEquals(k->executionTime, *executionTime));
    });
}

std::string GetInputActionForBasicMove(std::string_view action, bool invert) {
    if (invert) {
        if (action == "Action8") return "Action5";
        if (action == "Action5") return "Action8";
        if (action == "Action1") return "Action3";
        if (action == "Action3") return "Action1";
    }
    return std::string(action);
}

std::vector<EquippedEquipment> VerifyEquippedEquipmentList(const std::vector<EquippedEquipment>& list) {
    std::vector<EquippedEquipment> out;
    for (const EquippedEquipment& e : list) {
        const EquipmentTypeItem* item = e.equipmentEntry();
        if (!item || !item->AllowsPosition(e.position())) continue;
        bool taken = std::any_of(out.begin(), out.end(),
                                 [&](const auto& kept) { return kept.positionInt == e.positionInt; });
        if (!taken) out.push_back(e);
    }
    return out;
}

}  // namespace bw::MoveSetHelpers
