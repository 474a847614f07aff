// The built-in and community move sets, the tutorial set, the lookups and the match filter.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"

namespace bw::MoveSetHelpers {

namespace {

// Both caches treat an empty list as "not loaded yet", so there is no separate flag. The defaults
// list also ends with the community records; both lists then point to the same objects, so a
// change to a record shows in both.
struct BuiltInState {
    MoveSetList defaults;
    MoveSetList community;
};

BuiltInState& state() {
    static BuiltInState s;
    return s;
}

// The start-up load sets it from "-disablemovesetlocalization".
bool LocalizationDisabled() {
    return SettingsHelper::disableMovesetLocalization;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

template <class T>
void Localize(T& record) {
    // The key must be stored before name is overwritten, because GetMovesetByName compares against
    // the stored value.
    record.SetUnlocalizedName(record.name);
    record.name = LocalizationHelpers::LocalizedTextWithCheck(record.name);
}

}  // namespace

// Changes the given record in place and returns the same reference. Without localizeAll only the
// set's own name is translated; stances and moves keep theirs.
MoveSet& LocalizeDefaultMoveset(MoveSet& moveSet, bool localizeAll) {
    if (LocalizationDisabled()) return moveSet;
    Localize(moveSet);
    if (!localizeAll) return moveSet;
    for (const auto& stance : moveSet.stanceList) {
        if (!stance) continue;
        Localize(*stance);
        for (const auto& move : stance->moveList)
            if (move && !move->name.empty()) Localize(*move);
    }
    return moveSet;
}

// force empties only this merged list; the community cache stays and is appended again. Callers
// hold a reference to the cache itself, so a later forced load or clear changes what they see.
const MoveSetList& GetDefaultMoveSets(bool force) {
    MoveSetList& list = state().defaults;
    if (force) list.clear();
    if (!list.empty()) return list;
    for (size_t i = 0; i < defaultMoveSetStrings.size(); ++i) {
        MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(defaultMoveSetStrings[i]);
        if (!read) {
            engine::Log::Error("Built-in move set " + std::to_string(i + 1) +
                               " does not parse: " + read.error);
            // One unreadable built-in set discards those already read. The list stays empty, so
            // the next call starts over.
            list.clear();
            return list;
        }
        read.value->defaultMoveset = true;
        read.value->loaded = true;
        LocalizeDefaultMoveset(*read.value, true);
        list.push_back(std::move(read.value));
    }
    const MoveSetList& community = GetCommunityMoveSets();
    // Built-ins come first, so a guid or name found in both groups resolves to the built-in
    // record.
    list.insert(list.end(), community.begin(), community.end());
    return list;
}

const MoveSetList& GetCommunityMoveSets() {
    MoveSetList& list = state().community;
    if (!list.empty()) return list;
    for (const auto& [name, text] : engine::Resources::LoadAllText("CommunityMovesets")) {
        MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(text);
        if (!read) {
            engine::Log::Error("Community move set \"" + name + "\" does not parse: " + read.error);
            // A broken community file costs only itself, unlike a broken built-in set.
            continue;
        }
        read.value->defaultMoveset = true;
        read.value->communityMoveset = true;
        read.value->loaded = true;
        list.push_back(std::move(read.value));
    }
    return list;
}

void ClearDefaultMoveSetCaches() {
    state().defaults.clear();
    state().community.clear();
}

// Parses the text anew instead of using the cache, so the caller gets its own record and can
// change it without touching the shared list.
std::shared_ptr<MoveSet> GetTutorialMoveSet() {
    for (std::string_view text : defaultMoveSetStrings) {
        MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(text);
        if (!read) continue;
        read.value->defaultMoveset = true;
        // Must run before localization, which replaces name. The key may stand anywhere in the
        // name, in upper or lower case.
        if (AsciiLower(read.value->name).find("basic_sword_and_shield") == std::string::npos) continue;
        LocalizeDefaultMoveset(*read.value, true);
        return std::move(read.value);
    }
    return nullptr;
}

std::shared_ptr<const MoveSet> GetMovesetByGuid(std::string_view guid) {
    for (const auto& m : GetDefaultMoveSets(false))
        if (m->guid == guid) return m;
    return nullptr;
}

std::shared_ptr<const MoveSet> GetMovesetByName(std::string_view name) {
    const std::string wanted = AsciiLower(name);
    for (const auto& m : GetDefaultMoveSets(false))
        if (AsciiLower(m->unlocalizedName()) == wanted) return m;
    return nullptr;
}

MoveSetList FilterMovesets(const MoveSetList& movesets, bool playerIsAi) {
    const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    // Without a settings holder nothing is restricted by type.
    const AllowedMovesetTypes allowed =
        settings ? settings->GetAllowedMovesetTypes() : AllowedMovesetTypes::All;
    if (allowed == AllowedMovesetTypes::All && !playerIsAi) return movesets;
    MoveSetList out;
    for (const auto& m : movesets) {
        if (!m) continue;
        // Built-in and community sets both carry defaultMoveset, so Community keeps both groups
        // and drops the rest, while Basic also drops those marked communityMoveset.
        if (allowed == AllowedMovesetTypes::Community && !m->defaultMoveset) continue;
        if (allowed == AllowedMovesetTypes::Basic && (!m->defaultMoveset || m->communityMoveset)) continue;
        if (playerIsAi && m->notUsableByAI) continue;
        out.push_back(m);
    }
    return out;
}

}  // namespace bw::MoveSetHelpers
