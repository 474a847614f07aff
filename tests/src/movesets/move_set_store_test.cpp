/*
 * Exercises the on-disk store of move sets through MoveSetHelpers: saving, listing, full loading,
 * existence checks and deletion, against a temporary data folder. Each set lives in a file named
 * MoveSet_ plus its key plus .json, while MoveSet_Keys.json is the index, a JSON array of keys.
 * Several cases write one of these files directly, without the store, and then list or load again
 * to see how the store copes. The fixture installs a fake dialog and collects log messages, so a
 * case can check what was shown and logged as well as the files. The caches, services and
 * registered resources are static, which is why set-up and tear-down have to surround each case.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/composition_root.h"
#include "engine/core/command_line.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/core/json_node.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

/// A move set with one stance holding one move of `keyframes` keyframes.
std::shared_ptr<MoveSet> MakeSet(const std::string& name, int keyframes = 1) {
    auto set = MoveSetHelpers::CreateNewMoveSet();
    set->name = name;
    auto stance = std::make_shared<Stance>();
    stance->isDefault = true;
    auto move = std::make_shared<Move>();
    move->playerInput = "Action5";
    move->duration = 1.0f;
    for (int i = 0; i < keyframes; ++i) {
        auto k = std::make_shared<JointMove>();
        k->joint = JointType::ELBOW_RIGHT;
        // The time grows by a millisecond per keyframe, so 17000 of them end at 16.999, far past
        // the duration of 1.0. The size cases use the count only to make the stored text long.
        k->executionTime = 0.001 * i;
        // An angle inside -180 to 180 is not changed by the wrapping, so it is stored as written.
        k->targetRotation = NullableVector3(0.0f, -45.5f, 0.0f);
        move->jointMoveList.push_back(k);
    }
    stance->moveList.push_back(move);
    set->stanceList.push_back(stance);
    return set;
}

// The record holds type and position as plain ints, hence the casts. No check happens here, so a
// case can build a pair that the store will refuse.
EquippedEquipment Item(EquipmentType type, EquipmentPosition position) {
    EquippedEquipment e;
    e.equipmentTypeInt = int(type);
    e.positionInt = int(position);
    return e;
}

/// A temporary persistent data folder with the store's services faked and its caches empty.
class MoveSetStoreTest : public bwtest::EngineTest {
protected:
    // The base set-up comes first and the log subscription last, so messages logged while the
    // services are being installed do not end up in log.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        CompositionRoot::Install();
        // Installed after the composition root, so that the fake is the dialog in place when a
        // case runs.
        MoveSetServices::storeDialog.Install(dialog);
        engine::CommandLine::Set(std::vector<std::string>{"bladework"});
        // The message arrives as a view, so it is copied into a string that outlives the callback.
        // The lambda captures this, so the subscription must end before the fixture is destroyed.
        logSubscription_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
    }
    void TearDown() override {
        // Unsubscribing comes first, so nothing logged during the rest of the tear-down reaches a
        // fixture on its way out.
        engine::Log::messageReceived().Unsubscribe(logSubscription_);
        engine::CommandLine::Set(std::vector<std::string>{"bladework"});
        // Drops the community texts a case registered; left in place, they would raise the count
        // of 16 default sets that other cases expect.
        engine::Resources::Clear();
        engine::Log::SetStderrMinimum(engine::LogType::Log);
        EngineTest::TearDown();
    }

    fs::path Folder() const { return dataDir() / "MoveSets"; }
    // Returns the raw text, so comparisons are exact down to spacing and key order. A missing
    // index yields a marker text and shows up as an ordinary mismatch.
    std::string Index() const {
        return engine::Files::ReadText(Folder() / "MoveSet_Keys.json").value_or("<none>");
    }
    // Searches everything logged since set-up; no case clears the list, so a message once seen
    // keeps matching until the case ends.
    bool Logged(std::string_view text) const {
        for (const std::string& m : log)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    /// The stored part of the listing: the entries that are not built in.
    std::vector<std::string> StoredNames() const {
        // Each call runs a complete listing, so it also picks up files changed since the last one.
        // The listing's order is kept, and the comparisons check it too.
        std::vector<std::string> names;
        for (const auto& m : MoveSetHelpers::LoadMoveSetsJson())
            if (!m->defaultMoveset) names.push_back(m->name);
        return names;
    }
    // Hands over the caller's own object, not a copy, because saving writes the file name and the
    // verified equipment back into it.
    MoveSetSaveResult Save(const std::shared_ptr<MoveSet>& set) {
        return MoveSetHelpers::SaveMoveSetJson(*set);
    }

    // Must be declared before dialogs: members are initialized in declaration order, and that
    // reference binds to a vector inside this object.
    std::shared_ptr<bwtest::FakeStoreDialog> dialog = std::make_shared<bwtest::FakeStoreDialog>();
    std::vector<std::pair<std::string, std::string>>& dialogs = dialog->shown;
    std::vector<std::string> log;

private:
    int logSubscription_ = 0;
};

// The first save derives the key from the name and puts the file name on the set. The second finds
// that file name and replaces the same file, so the index still has one entry.
TEST_F(MoveSetStoreTest, SavesUnderTheNameAndKeepsTheKeyOnResave) {
    auto sword = MakeSet("Sword");
    MoveSetSaveResult saved = Save(sword);
    ASSERT_TRUE(saved);
    // Three forms of one identity: the set carries Sword.json, the disk has MoveSet_Sword.json,
    // and the index holds the bare key Sword.
    EXPECT_EQ(saved.fileName, "Sword.json");
    EXPECT_EQ(sword->fileName, "Sword.json");
    EXPECT_TRUE(fs::exists(Folder() / "MoveSet_Sword.json"));
    EXPECT_EQ(Index(), R"(["Sword"])");
    // The file holds the file form, one line.
    EXPECT_EQ(*engine::Files::ReadText(Folder() / "MoveSet_Sword.json"),
              MoveSetJson::Write(*sword, MoveSetJsonForm::File));

    // "After a restart" the listed set carries its file name.
    MoveSetHelpers::ClearDefaultMoveSetCaches();
    MoveSetList listed = MoveSetHelpers::LoadMoveSetsJson();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front()->name, "Sword");
    EXPECT_EQ(listed.front()->fileName, "Sword.json");
    // A listed stored set is not marked as loaded; GetFullMoveSet returns the one that is.
    EXPECT_FALSE(listed.front()->loaded);

    sword->name = "Sword";
    sword->stanceList.front()->name = "changed";
    ASSERT_TRUE(Save(sword));
    EXPECT_EQ(Index(), R"(["Sword"])");
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Sword"});
    EXPECT_NE(engine::Files::ReadText(Folder() / "MoveSet_Sword.json")->find("changed"), std::string::npos);
}

TEST_F(MoveSetStoreTest, SaveVerifiesEquipmentAndAStoredNullNameListsAsItsKey) {
    auto set = MakeSet("Kit");
    // Of these three only the dagger survives the save: the shield claims the same position as the
    // dagger, and the cuirass is put in a hand.
    set->defaultEquipment = {Item(EquipmentType::Dagger, EquipmentPosition::HandRight),
                             Item(EquipmentType::Shield, EquipmentPosition::HandRight),
                             Item(EquipmentType::Cuirass, EquipmentPosition::HandLeft)};
    ASSERT_TRUE(Save(set));
    ASSERT_EQ(set->defaultEquipment.size(), 1u);
    EXPECT_EQ(set->defaultEquipment[0].equipmentTypeInt, int(EquipmentType::Dagger));

    // Written without the store, so the key enters the index only through the rewrite below. The
    // JSON has no name member, and the listing shows the key nameless instead.
    ASSERT_TRUE(
        engine::Files::WriteAtomic(Folder() / "MoveSet_nameless.json", R"({"guid":"g","stanceList":[]})"));
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Keys.json", R"(["Kit","nameless","gone"])"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Kit", "nameless"}));  // "gone" has no file: skipped
    EXPECT_FALSE(Logged("gone"));
}

TEST_F(MoveSetStoreTest, ListingOrder) {
    // No index: the built-in list itself, in its own order.
    const MoveSetList& defaults = MoveSetHelpers::GetDefaultMoveSets(false);
    ASSERT_EQ(defaults.size(), 16u);
    MoveSetList listed = MoveSetHelpers::LoadMoveSetsJson();
    ASSERT_EQ(listed.size(), defaults.size());
    // Comparing shared pointers compares addresses: the listing hands out the built-in objects
    // themselves, so changing a listed one would change the built-in list as well.
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], defaults[i]);
    EXPECT_EQ(listed.front()->unlocalizedName(), "moveset_basic_hatchets");

    // With an index: stored sets by name (ASCII case folded first), then built-in sets by localized name.
    for (const char* name : {"banana", "apple", "Banana", "双斧练习"}) ASSERT_TRUE(Save(MakeSet(name)));
    listed = MoveSetHelpers::LoadMoveSetsJson();
    // Four stored sets plus the 16 built-in ones.
    ASSERT_EQ(listed.size(), 20u);
    std::vector<std::string> names;
    for (size_t i = 0; i < 4; ++i) names.push_back(listed[i]->name);
    // With case folded, banana and Banana are equal, and the lower-case one comes first here,
    // unlike in plain byte order, where B precedes b. The Chinese name follows the ASCII ones.
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "banana", "Banana", "双斧练习"}));
    // Starts at 5 so that the first pair compared is 4 and 5, both built in. The pair 3 and 4
    // straddles the two groups, which are sorted separately and need not be in order with each
    // other.
    for (size_t i = 5; i < listed.size(); ++i)
        EXPECT_LE(MoveSetHelpers::CompareMoveSetNames(listed[i - 1]->name, listed[i]->name), 0) << i;
    EXPECT_TRUE(listed[4]->defaultMoveset);
    // MoveSets gives the result of the latest listing.
    EXPECT_EQ(MoveSetHelpers::MoveSets().size(), listed.size());
}

TEST_F(MoveSetStoreTest, CommunitySetsFollowTheBuiltInsAndAreNotLocalized) {
    auto community = MakeSet("moveset_basic_katana");  // a key as name: must not be translated
    community->notUsableByAI = true;
    // Has to be registered before GetDefaultMoveSets is first called in this case, since that call
    // builds the list that is then kept.
    engine::Resources::RegisterText("CommunityMovesets/duel",
                                    MoveSetJson::Write(*community, MoveSetJsonForm::File));
    engine::Resources::RegisterText("CommunityMovesets/broken", "{");
    const MoveSetList& defaults = MoveSetHelpers::GetDefaultMoveSets(false);
    // The 16 built-in sets plus duel. The text that does not parse adds no entry, only a log
    // message, and does not stop the other from loading.
    ASSERT_EQ(defaults.size(), 17u);
    const auto& last = defaults.back();
    EXPECT_TRUE(last->communityMoveset && last->defaultMoveset && last->loaded);
    EXPECT_EQ(last->name, "moveset_basic_katana");
    EXPECT_TRUE(Logged("Community move set \"broken\" does not parse"));

    ASSERT_TRUE(Save(MakeSet("Mine")));
    MoveSetList listed = MoveSetHelpers::LoadMoveSetsJson();
    // The 17 default sets plus the one just saved, which goes to the front while the community set
    // stays at the very end.
    ASSERT_EQ(listed.size(), 18u);
    EXPECT_EQ(listed.front()->name, "Mine");
    EXPECT_TRUE(listed.back()->communityMoveset);
}

TEST_F(MoveSetStoreTest, FullLoadReadsOnceAndHandsOutCopies) {
    auto set = MakeSet("Full");
    set->defaultEquipment = {Item(EquipmentType::Rapier, EquipmentPosition::HandRight)};
    ASSERT_TRUE(Save(set));
    // The stored file carries equipment the catalogue refuses: the full load drops it.
    auto raw = MakeSet("Full");
    // Written straight to disk because Save would drop the cuirass before writing. This way the
    // full load itself has to reduce two items to one.
    raw->defaultEquipment = {Item(EquipmentType::Cuirass, EquipmentPosition::HandLeft),
                             Item(EquipmentType::Rapier, EquipmentPosition::HandRight)};
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Full.json",
                                           MoveSetJson::Write(*raw, MoveSetJsonForm::File)));

    MoveSetList listed = MoveSetHelpers::LoadMoveSetsJson();
    // The second argument chooses whether the limit for networked fights applies; false asks for a
    // local load.
    std::shared_ptr<MoveSet> full = MoveSetHelpers::GetFullMoveSet(*listed.front(), false);
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->loaded);
    EXPECT_EQ(full->fileName, "Full.json");
    ASSERT_EQ(full->defaultEquipment.size(), 1u);
    ASSERT_EQ(MoveSetHelpers::loadedFullMoveSet().size(), 1u);

    // Later loads come from the cache (the file is no longer read) as independent copies.
    full->name = "changed by the caller";
    full->stanceList.clear();
    // With the file now unreadable, a second load can only succeed from the cache.
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Full.json", "not json"));
    std::shared_ptr<MoveSet> again = MoveSetHelpers::GetFullMoveSet(*listed.front(), false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "Full");
    EXPECT_EQ(again->stanceList.size(), 1u);
    // Even a load served from the cache returns a new object, so the cached one stays out of
    // callers' hands.
    EXPECT_NE(again.get(), MoveSetHelpers::loadedFullMoveSet().front().get());

    // After the cache is cleared the broken file fails the load, with its reason: callers keep their choice.
    MoveSetHelpers::ClearLoadedMoveSets();
    EXPECT_TRUE(MoveSetHelpers::loadedFullMoveSet().empty());
    EXPECT_EQ(MoveSetHelpers::GetFullMoveSet(*listed.front(), false), nullptr);
    EXPECT_TRUE(Logged("加载 MoveSet 失败 (Full): "));
    EXPECT_TRUE(MoveSetHelpers::loadedFullMoveSet().empty());
}

// With no stored file to read, the full load answers with a copy of the set it was given: another
// object with the same guid and loaded still false, by which a caller can tell it from a real
// load. An empty file name and one whose file is gone end the same way, and neither puts anything
// in the cache.
TEST_F(MoveSetStoreTest, FullLoadOfASetWithoutAStoredFileIsACopyNotCached) {
    auto unsaved = MakeSet("Pasted");
    std::shared_ptr<MoveSet> got = MoveSetHelpers::GetFullMoveSet(*unsaved, false);
    ASSERT_TRUE(got);
    EXPECT_NE(got.get(), unsaved.get());
    EXPECT_FALSE(got->loaded);
    EXPECT_EQ(got->guid, unsaved->guid);

    unsaved->fileName = "Vanished.json";  // listed once, file deleted since
    got = MoveSetHelpers::GetFullMoveSet(*unsaved, true);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->loaded);
    EXPECT_TRUE(MoveSetHelpers::loadedFullMoveSet().empty());
}

TEST_F(MoveSetStoreTest, DeleteRemovesFileAndKey) {
    auto a = MakeSet("Alpha"), b = MakeSet("Beta");
    ASSERT_TRUE(Save(a));
    ASSERT_TRUE(Save(b));
    // Deleting by the set goes by the file name it got when saved; the overload used further down
    // takes a string.
    MoveSetHelpers::DeleteMoveSet(*a);
    EXPECT_FALSE(fs::exists(Folder() / "MoveSet_Alpha.json"));
    EXPECT_EQ(Index(), R"(["Beta"])");
    EXPECT_FALSE(MoveSetHelpers::FileExists(*a));

    // A key whose file is already gone still leaves the index.
    fs::remove(Folder() / "MoveSet_Beta.json");
    MoveSetHelpers::DeleteMoveSet("Beta");
    EXPECT_EQ(Index(), "[]");
    // Deleting what was never there changes nothing; an unsaved set has no key, not the nameless set's.
    MoveSetHelpers::DeleteMoveSet("Nothing");
    EXPECT_EQ(Index(), "[]");
    // An empty name is stored as MoveSet__.json. A fresh nameless set still has an empty file
    // name, so neither it nor the empty string may be taken to mean this file.
    ASSERT_TRUE(Save(MakeSet("")));
    MoveSetHelpers::DeleteMoveSet(*MakeSet(""));
    MoveSetHelpers::DeleteMoveSet("");
    EXPECT_TRUE(fs::exists(Folder() / "MoveSet__.json"));
}

TEST_F(MoveSetStoreTest, FileExistsLogsThePathAndTheAnswer) {
    auto set = MakeSet("Asked");
    // The set has no file name yet, so the path asked about is built from its name.
    EXPECT_FALSE(MoveSetHelpers::FileExists(*set));
    EXPECT_TRUE(Logged("[FileExists] 安卓设备检查路径: " + (Folder() / "MoveSet_Asked.json").string()));
    EXPECT_TRUE(Logged("[FileExists] 文件是否存在: False"));
    EXPECT_TRUE(set->fileName.empty());  // asking changes nothing
    ASSERT_TRUE(Save(set));
    EXPECT_TRUE(MoveSetHelpers::FileExists(*set));
    EXPECT_TRUE(Logged("[FileExists] 文件是否存在: True"));
}

TEST_F(MoveSetStoreTest, SizeLimitsCountCharactersAndShowTheDialog) {
    // Each keyframe takes about 50 characters in the file form.
    auto huge = MakeSet("Huge", 17000);
    // A shield in the helmet position is refused equipment. That it is gone after the refused save
    // shows that verification runs before the size check.
    huge->defaultEquipment = {Item(EquipmentType::Shield, EquipmentPosition::Helmet)};
    ASSERT_GT(MoveSetJson::Write(*huge, MoveSetJsonForm::File).size(), MoveSetHelpers::maxSavedMoveSetSize);
    MoveSetSaveResult refused = Save(huge);
    EXPECT_EQ(refused.status, MoveSetSaveStatus::TooLarge);
    EXPECT_FALSE(refused);
    ASSERT_EQ(dialogs.size(), 1u);
    // Each recorded pair holds the text first and the title second.
    EXPECT_EQ(dialogs[0], std::make_pair(std::string("alert_text_moveset_large_save"),
                                         std::string("alert_title_moveset_is_too_large")));
    // Refused, yet the file name and the verified equipment stay on the move set.
    EXPECT_EQ(huge->fileName, "Huge.json");
    EXPECT_TRUE(huge->defaultEquipment.empty());
    EXPECT_FALSE(fs::exists(Folder() / "MoveSet_Huge.json"));
    // A refused save must not touch the index either, or it would list a key without a file.
    EXPECT_FALSE(fs::exists(Folder() / "MoveSet_Keys.json"));

    // Multi-byte text counts by characters: 170 000 Chinese characters are 510 000 bytes but fit.
    std::string wide;
    for (int i = 0; i < 170000; ++i) wide += "剑";
    // substr counts bytes: 30 bytes are ten whole characters of three bytes each. A length that is
    // not a multiple of three would cut a character in half and leave invalid UTF-8.
    auto named = MakeSet(wide.substr(0, 30));
    named->creator = wide;
    EXPECT_TRUE(Save(named));

    // 200 000 characters is the networked limit; a local fight takes it, also from the cache.
    auto big = MakeSet("Big", 7000);
    ASSERT_TRUE(Save(big));
    ASSERT_GT(MoveSetHelpers::Utf16Length(*engine::Files::ReadText(Folder() / "MoveSet_Big.json")),
              MoveSetHelpers::maxMoveSetSize);
    // Removes the entry left by the refused save, so that the counts below cover the loads only.
    dialogs.clear();
    EXPECT_EQ(MoveSetHelpers::GetFullMoveSet(*big, true), nullptr);
    EXPECT_EQ(dialogs, (std::vector<std::pair<std::string, std::string>>{
                           {"alert_text_moveset_large_multiplayer", "alert_title_moveset_is_too_large"}}));
    // This local load succeeds and fills the cache, so the next networked request meets a cached
    // set and must still be refused, with a second dialog.
    ASSERT_TRUE(MoveSetHelpers::GetFullMoveSet(*big, false));
    EXPECT_EQ(MoveSetHelpers::GetFullMoveSet(*big, true), nullptr);
    EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(MoveSetStoreTest, TheNetworkedLimitTakesASetOfExactlyItsSize) {
    struct Case {
        const char* name;
        size_t characters;
        bool accepted;
    };
    const Case cases[] = {
        {"AtLimit", MoveSetHelpers::maxMoveSetSize, true},
        {"OneOver", MoveSetHelpers::maxMoveSetSize + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count checked below belongs to this one alone.
        dialogs.clear();
        auto set = MakeSet(c.name);
        // The creator's name pads the stored text to the size wanted; one "剑" is one character of it.
        set->creator = "剑";
        // Measured with the one wide character already in place; each x then adds exactly one
        // character. Were the bare text 300 long, the case at 200 000 would get 199 700 of them.
        // The wide character is three bytes but one UTF-16 unit, so a byte count would put AtLimit
        // two over. The bare text must be shorter than the target, as the subtraction is unsigned.
        const size_t bare = MoveSetHelpers::Utf16Length(MoveSetJson::Write(*set, MoveSetJsonForm::File));
        set->creator += std::string(c.characters - bare, 'x');
        ASSERT_TRUE(Save(set));
        const fs::path file = Folder() / ("MoveSet_" + std::string(c.name) + ".json");
        // Confirms that saving did not alter the length, without which the boundary would not be
        // tested at all.
        ASSERT_EQ(MoveSetHelpers::Utf16Length(*engine::Files::ReadText(file)), c.characters);
        EXPECT_EQ(MoveSetHelpers::GetFullMoveSet(*set, true) != nullptr, c.accepted);
        EXPECT_EQ(dialogs.size(), c.accepted ? 0u : 1u);
        EXPECT_TRUE(MoveSetHelpers::GetFullMoveSet(*set, false));
    }
}

TEST_F(MoveSetStoreTest, ListingAgainParsesOnlyTheFilesThatChanged) {
    ASSERT_TRUE(Save(MakeSet("Alpha")));
    ASSERT_TRUE(Save(MakeSet("Beta")));
    const MoveSetList first = MoveSetHelpers::LoadMoveSetsJson();
    ASSERT_EQ(first[0]->name, "Alpha");
    ASSERT_EQ(first[1]->name, "Beta");
    // The first list is still alive and holds its sets, so a set parsed anew could not have the
    // same address. Equal pointers therefore prove reuse.
    const MoveSetList again = MoveSetHelpers::LoadMoveSetsJson();
    EXPECT_EQ(again[0].get(), first[0].get()) << "an unchanged file is not parsed again";
    EXPECT_EQ(again[1].get(), first[1].get());

    // Replaced by another program (a new file), and rewritten in place (the same file, another length).
    auto renamed = MakeSet("Beta renamed");
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Beta.json",
                                           MoveSetJson::Write(*renamed, MoveSetJsonForm::File)));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta renamed"}));
    {
        // The inner scope closes the stream, so the text is on disk before the next listing looks
        // at the file.
        std::ofstream inPlace(Folder() / "MoveSet_Alpha.json", std::ios::trunc);
        inPlace << MoveSetJson::Write(*MakeSet("Alpha, longer"), MoveSetJsonForm::File);
    }
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha, longer", "Beta renamed"}));
    // The set parsed earlier from this file must not be served in place of the unreadable text.
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Alpha.json", "not JSON"));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Beta renamed"}) << "a file gone bad is not listed";
    fs::remove(Folder() / "MoveSet_Beta.json");
    EXPECT_TRUE(StoredNames().empty());
}

TEST_F(MoveSetStoreTest, MalformedFileIsSkippedAndKeepsItsKey) {
    ASSERT_TRUE(Save(MakeSet("Good")));
    // The value 9 is not an accepted inputType. One bad member rejects the whole file, and the log
    // message names the path to it.
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Bad.json",
                                           R"({"stanceList":[{"moveList":[{"inputType":9}]}]})"));
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Keys.json", R"(["Good","Bad"])"));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Good"});
    EXPECT_TRUE(Logged("加载 MoveSet 失败 (Bad): stanceList[0].moveList[0].inputType"));
    // Listing does not prune the index, so the set appears again once its file can be read.
    EXPECT_EQ(Index(), R"(["Good","Bad"])");
}

TEST_F(MoveSetStoreTest, MalformedIndexListsTheFolderAndIsKeptAsBad) {
    ASSERT_TRUE(Save(MakeSet("Kept")));
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Keys.json", R"(["Kept",)"));
    MoveSetList listed = MoveSetHelpers::LoadMoveSetsJson();
    // 16 built-in sets and the one found in the folder.
    EXPECT_EQ(listed.size(), 17u);  // the built-ins stay listed, the stored file is found anyway
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Kept"});
    EXPECT_TRUE(Logged("MoveSet_Keys.json is malformed"));

    // The save preserves the unreadable index text under the .bad name and writes a new index that
    // takes in the files found in the folder. That is how Kept stays listed beside New.
    ASSERT_TRUE(Save(MakeSet("New")));
    EXPECT_EQ(*engine::Files::ReadText(Folder() / "MoveSet_Keys.json.bad"), R"(["Kept",)");
    EXPECT_EQ(Index(), R"(["Kept","New"])");

    // Entries that are not keys are dropped, the rest kept.
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Keys.json", R"([7,null,"New"])"));
    // Kept still has its file but is not listed: an index that parses and holds at least one key
    // decides alone, and the folder is not searched.
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"New"});
}

TEST_F(MoveSetStoreTest, ASetNamedKeysNeverTakesTheIndexFile) {
    ASSERT_TRUE(Save(MakeSet("Alpha")));
    // The key Keys would give the file MoveSet_Keys.json, which is the index itself, so the save
    // moves on to the numbered key Keys_1.
    auto keys = MakeSet("Keys");
    MoveSetSaveResult saved = Save(keys);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.fileName, "Keys_1.json");
    EXPECT_TRUE(fs::exists(Folder() / "MoveSet_Keys_1.json"));
    EXPECT_EQ(Index(), R"(["Alpha","Keys_1"])");
    EXPECT_FALSE(fs::exists(Folder() / "MoveSet_Keys.json.bad"));
    // Another save has to find a readable index; had the set overwritten it, Alpha would be at
    // risk here.
    ASSERT_TRUE(Save(MakeSet("Beta")));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta", "Keys"}));

    // A set named "Keys_1" is another set: it gets a key of its own.
    auto other = MakeSet("Keys_1");
    ASSERT_TRUE(Save(other));
    EXPECT_EQ(other->fileName, "Keys_1_1.json");

    // Deleting it by the set or by the key its name gives leaves the index and the other sets.
    MoveSetHelpers::DeleteMoveSet(*keys);
    MoveSetHelpers::DeleteMoveSet("Keys");
    EXPECT_EQ(Index(), R"(["Alpha","Beta","Keys_1_1"])");
    // Keys_1 here is the name of the remaining set, whose key is Keys_1_1; StoredNames shows
    // names, Index shows keys.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta", "Keys_1"}));
}

TEST_F(MoveSetStoreTest, AMissingOrEmptyIndexListsTheSetFilesOfTheFolder) {
    ASSERT_TRUE(Save(MakeSet("Alpha")));
    ASSERT_TRUE(Save(MakeSet("Beta")));
    // The empty string stands for no index file at all, the other for an index without keys. Both
    // make the store search the folder.
    for (const char* index : {"", "[]"}) {
        SCOPED_TRACE(index);
        if (*index)
            ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Keys.json", index));
        else
            fs::remove(Folder() / "MoveSet_Keys.json");
        // In the round with the empty array the index lies in the same folder and fits the file
        // pattern, yet it must not be listed as a set.
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta"}));
        // The next save lists them all again.
        ASSERT_TRUE(Save(MakeSet("Gamma")));
        EXPECT_EQ(Index(), R"(["Alpha","Beta","Gamma"])");
        // Puts the folder back to Alpha and Beta, which the next round expects.
        MoveSetHelpers::DeleteMoveSet("Gamma");
    }
}

TEST_F(MoveSetStoreTest, UntrustedNamesAndKeysStayInsideTheFolder) {
    struct Case {
        std::string name, file;
    };
    // Slashes, backslashes and a leading dot become a percent sign and their hex code; later dots
    // stay. So the name .. gives the key %2E. and, with the extension, MoveSet_%2E..json.
    const Case cases[] = {
        {"../evil", "MoveSet_%2E.%2Fevil.json"},
        {"a/b", "MoveSet_a%2Fb.json"},
        {"..", "MoveSet_%2E..json"},
        {"back\\slash", "MoveSet_back%5Cslash.json"},
        {"", "MoveSet__.json"},
    };
    for (const Case& c : cases) {
        auto set = MakeSet(c.name);
        ASSERT_TRUE(Save(set)) << c.name;
        EXPECT_TRUE(fs::exists(Folder() / c.file)) << c.name;
        EXPECT_TRUE(MoveSetHelpers::FileExists(*set)) << c.name;
    }
    // Anything written beside the store's folder would show up here as a second entry.
    for (const auto& entry : fs::directory_iterator(dataDir()))
        EXPECT_TRUE(entry.path().filename() == "MoveSets") << entry.path();

    // Listing and deleting use the same keys.
    std::vector<std::string> names = StoredNames();
    EXPECT_EQ(names.size(), 5u);
    auto evil = MakeSet("../evil");
    evil->fileName = "../evil.json";  // a file name from elsewhere: only its file-name part counts
    EXPECT_EQ(MoveSetHelpers::StoreKeyFromFileName(evil->fileName), "evil");
    // Deleting by name encodes the text just as saving did and so reaches the same file; five
    // stored sets become four.
    MoveSetHelpers::DeleteMoveSet("../evil");
    EXPECT_FALSE(fs::exists(Folder() / "MoveSet_%2E.%2Fevil.json"));
    EXPECT_EQ(StoredNames().size(), 4u);

    // A hand-edited index key never reaches a file outside its own name.
    fs::create_directories(Folder() / "MoveSet_..");
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_.." / "x.json",
                                           MoveSetJson::Write(*MakeSet("Hidden"), MoveSetJsonForm::File)));
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "MoveSet_Keys.json", R"(["../x"])"));
    EXPECT_TRUE(StoredNames().empty());
    MoveSetHelpers::DeleteMoveSet("../x");
    EXPECT_TRUE(fs::exists(Folder() / "MoveSet_.." / "x.json"));
    // The entry leaves the index although the file that the raw key points to is untouched.
    EXPECT_EQ(Index(), "[]");
}

TEST_F(MoveSetStoreTest, AnotherSetsFileUnderTheSameKeyGetsANumberedKey) {
    // "Sword" was renamed "Blade" in the editor: its file keeps the key Sword.
    auto renamed = MakeSet("Sword");
    ASSERT_TRUE(Save(renamed));
    renamed->name = "Blade";
    ASSERT_TRUE(Save(renamed));
    auto fresh = MakeSet("Sword");
    // The file under the key Sword holds a set now named Blade, so it does not count as this
    // one's.
    EXPECT_FALSE(MoveSetHelpers::FileExists(*fresh));  // nothing of its own to overwrite
    MoveSetSaveResult saved = Save(fresh);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.fileName, "Sword_1.json");
    EXPECT_EQ(Index(), R"(["Sword","Sword_1"])");
    // Names and keys cross over here: Blade is stored under Sword, and the new Sword under
    // Sword_1.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Blade", "Sword"}));
    // A third set of the same name overwrites the second (the editor asked first).
    auto third = MakeSet("Sword");
    // The stored name decides, not the guid, which differs for each new set. Sword_1 holds a set
    // named Sword, so it counts as the third one's file.
    EXPECT_TRUE(MoveSetHelpers::FileExists(*third));
    EXPECT_EQ(Save(third).fileName, "Sword_1.json");
}

TEST_F(MoveSetStoreTest, AFailedWriteIsReported) {
    // An ordinary file takes the place of the folder, so the folder cannot be created and the
    // write has to fail.
    ASSERT_TRUE(engine::Files::WriteAtomic(dataDir() / "MoveSets", "a file where the folder should be"));
    auto set = MakeSet("Stuck");
    MoveSetSaveResult result = Save(set);
    EXPECT_EQ(result.status, MoveSetSaveStatus::WriteFailed);
    EXPECT_TRUE(result.fileName.empty());
}

}  // namespace
}  // namespace bw
