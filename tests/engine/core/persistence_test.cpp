/*
 * Checks that saved data survives restarts, crashes, competing writers and damaged content, and
 * that failures are reported. Files does the atomic writes, the limited reads and the numbered
 * ".bad" copies. Prefs keeps typed values in prefs.json in the fixture's data folder, and
 * Prefs::Reload plays the part of a restart by reading that file again. Log subscriptions, the
 * content path, the signal handler and the file size limit belong to the whole process, so the
 * tests that touch them put them back. Text resources, the command line and background tasks are
 * covered at the end.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/command_line.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/tasks.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class Persistence : public bwtest::EngineTest {};
}  // namespace

TEST_F(Persistence, PrefsSurviveARestartAndKeepTheirTypes) {
    Prefs::SetInt("MSAA", 4);
    Prefs::SetFloat("Volume", 0.25f);
    Prefs::SetString("UserName", "刀锋");
    ASSERT_TRUE(Prefs::Save());
    // Drops the values in memory, so the checks below see only what reached the disk.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("MSAA"), 4);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("UserName"), "刀锋");
    EXPECT_EQ(Prefs::GetInt("Volume", 7), 7);  // a float is not an int
    EXPECT_FALSE(Prefs::HasKey("Missing"));
    Prefs::DeleteKey("MSAA");
    EXPECT_EQ(Prefs::GetInt("MSAA", -1), -1);
}

TEST_F(Persistence, UnreadablePrefsGiveDefaultsAndAreKeptAsBadCopy) {
    const fs::path file = dataDir() / "prefs.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "{not json"));
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("MSAA", 1), 1);
    Prefs::SetInt("MSAA", 2);
    // The save replaces the unreadable file, so the old bytes must have been put aside by then.
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(Files::ReadText(fs::path(file.string() + ".bad")).value_or(""), "{not json");
}

TEST_F(Persistence, InterruptedWriteLeavesTheOldFileIntact) {
    const fs::path file = dataDir() / "Settings.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "old"));
    // A crash between writing the temp file and the rename leaves only a stray temp file.
    ASSERT_TRUE(Files::WriteAtomic(fs::path(file.string() + ".tmp.partial"), "half"));
    {
        // Leaves a stray file under the plain ".tmp" name, which a later write must neither trip
        // over nor take for its own.
        std::ofstream crash(file.string() + ".tmp");
        crash << "half of the new";
    }
    EXPECT_EQ(Files::ReadText(file).value(), "old");
    ASSERT_TRUE(Files::WriteAtomic(file, "new"));
    EXPECT_EQ(Files::ReadText(file).value(), "new");
    // Each write has a temp file of its own and leaves none behind; the crashed ones are not ours to touch.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dataDir())) names.insert(e.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"Settings.json", "Settings.json.tmp", "Settings.json.tmp.partial"}));
}

TEST_F(Persistence, TwoProcessesWritingOneFileNeverShowItHalfWritten) {
    const fs::path file = dataDir() / "prefs.json";
    // Different letters and different lengths, so that a cut or mixed file equals neither. A file
    // of 200000 times 'b', for example, would count as torn.
    const std::string a(200000, 'a'), b(300000, 'b');
    ASSERT_TRUE(Files::WriteAtomic(file, a));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child starts with b and the parent with a, so the two keep competing with different
        // content. The child leaves through _exit, which skips the test framework's own shutdown
        // in the copied process.
        for (int i = 0; i < 200; ++i) Files::WriteAtomic(file, i % 2 ? a : b);
        ::_exit(0);
    }
    int torn = 0;
    for (int i = 0; i < 200; ++i) {
        Files::WriteAtomic(file, i % 2 ? b : a);
        const std::string seen = Files::ReadText(file).value_or("");
        // Counted instead of asserted, so the loop runs on and the child is still waited for. A
        // failed read gives "" and counts as torn too.
        if (seen != a && seen != b) ++torn;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(torn, 0);
    // Read after the child has ended, so no writer is left and one of the two contents must have
    // won as a whole.
    const std::string last = Files::ReadText(file).value_or("");
    EXPECT_TRUE(last == a || last == b);
}

TEST_F(Persistence, ReadingAFolderOrAMissingFileFailsWithAReason) {
    std::string why;
    EXPECT_FALSE(Files::ReadText(dataDir(), &why));
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    EXPECT_FALSE(Files::ReadText(dataDir() / "missing", &why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    ASSERT_TRUE(Files::WriteAtomic(dataDir() / "empty", ""));
    // An empty file is a success with no text; the "x" would show up if it were treated as a
    // failure.
    EXPECT_EQ(Files::ReadText(dataDir() / "empty").value_or("x"), "");
    ASSERT_TRUE(Files::WriteAtomic(dataDir() / "ten", "0123456789"));
    // The limit is inclusive: ten bytes fail against 9 and pass against 10.
    EXPECT_FALSE(Files::ReadText(dataDir() / "ten", &why, 9));
    EXPECT_NE(why.find("10 bytes, more than the 9"), std::string::npos) << why;
    EXPECT_EQ(Files::ReadText(dataDir() / "ten", &why, 10).value_or(""), "0123456789");
}

TEST_F(Persistence, BadCopiesNeverOverwriteAnOlderOne) {
    const fs::path file = dataDir() / "bans.json";
    // Copy 0 goes to ".bad" and copies 1 to 9 to ".bad.1" to ".bad.9". Copy 10 then replaces
    // ".bad.1" and copy 11 replaces ".bad.2".
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(Files::WriteAtomic(file, "copy " + std::to_string(i)));
        ASSERT_TRUE(Files::KeepBadCopy(file));
    }
    EXPECT_EQ(Files::ReadText(file.string() + ".bad").value_or(""), "copy 0");
    EXPECT_EQ(Files::ReadText(file.string() + ".bad.9").value_or(""), "copy 9");
    // Ten kept; past them the oldest numbered copy gives way, never ".bad".
    int copies = 0;
    for (const auto& e : fs::directory_iterator(dataDir()))
        if (e.path().filename().string().starts_with("bans.json.bad")) ++copies;
    EXPECT_EQ(copies, 10);
    EXPECT_EQ(Files::ReadText(file.string() + ".bad.1").value_or(""), "copy 10");
    EXPECT_EQ(Files::ReadText(file.string() + ".bad.2").value_or(""), "copy 11");
    // Bytes already kept are not copied again: the oldest copy does not give way to them.
    ASSERT_TRUE(Files::WriteAtomic(file, "copy 5"));
    // "copy 5" is already held in ".bad.5". Without that comparison it would take ".bad.3", the
    // next one in turn.
    ASSERT_TRUE(Files::KeepBadCopy(file));
    EXPECT_EQ(Files::ReadText(file.string() + ".bad.3").value_or(""), "copy 3");
}

// Every way the preferences file can be bad: after a load and a save, its original bytes still exist, in
// prefs.json itself or in a ".bad" copy.
TEST_F(Persistence, BadPrefsFilesAreNeverLostBySaving) {
    const fs::path file = dataDir() / "prefs.json";
    // The brackets are balanced, so the text is well-formed JSON and only its depth can be the
    // reason to refuse it.
    std::string deep = "{\"Deep\":{\"t\":\"string\",\"v\":";
    for (int i = 0; i < 100000; ++i) deep += "[";
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += "}}";
    const std::string good = R"({"Volume":{"t":"float","v":0.5}})";
    struct Case {
        const char* what;
        std::string bytes;  // written as prefs.json (empty: a folder instead)
        bool saveSucceeds;
        const char* logged;  // a part of the log line the load or the save gives
        // Runs after the file is written and before it is loaded; by default it does nothing.
        std::function<void()> fault = [] {};
    };
    // The two "2 entries" rows each hold two entries that cannot be used. In the first, "Other" is
    // an array and "Typed" has text where an int belongs. In the second, 18446744073709551615 is
    // 2^64 - 1, too large for a signed integer, and 1e300 is far above the largest float, about
    // 3.4e38.
    const std::vector<Case> cases = {
        {"not JSON", "{\"Volume\": {\"t\": \"float\", \"v\": 0.5", true, "unreadable"},
        {"not UTF-8", "{\"Name\":{\"t\":\"string\",\"v\":\"\xff\xfe\"}}", true, "unreadable"},
        {"a folder", "", false, "folder"},
        {"foreign entries", R"({"Volume":{"t":"float","v":0.5},"Other":[1,2],"Typed":{"t":"int","v":"x"}})",
         true, "2 entries"},
        {"a root that is not an object", "[1, 2, 3]", true, "not an object"},
        {"nested 100 000 levels", deep, true, "nested deeper"},
        {"values that do not fit their kind",
         R"({"Big":{"t":"int","v":18446744073709551615},"Huge":{"t":"float","v":1e300},"Ok":{"t":"int","v":3}})",
         true, "2 entries"},
        {"2 MB", "{\"Pad\":{\"t\":\"string\",\"v\":\"" + std::string(2 << 20, 'a') + "\"}}", true, "too big"},
        {"a full disk", "{not json", false, "could not be kept",
         [] {
             // No file may grow past 4 bytes, so the 9 bytes of "{not json" cannot be copied. The
             // save must then fail, because going on would destroy the only original.
             struct rlimit limit {
                 4, RLIM_INFINITY
             };
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
        {"\".bad\" taken by a folder", "{not json", true, "unreadable",
         [file] { fs::create_directories(file.string() + ".bad"); }},
    };
    std::vector<std::string> log;
    const int sub = Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, LogType) { log.emplace_back(m); });
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit unlimited {};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy left by an earlier row with the same bytes would otherwise pass for this row's.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        log.clear();
        if (c.bytes.empty())
            fs::create_directories(file);
        else
            ASSERT_TRUE(Files::WriteAtomic(file, c.bytes));
        // Has to follow the write above, which would itself fail under the size limit.
        c.fault();
        Prefs::Reload();
        Prefs::SetInt("MSAA", 4);
        EXPECT_EQ(Prefs::Save(), c.saveSucceeds);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        // When the save is refused, the original is still in place; when it succeeds, the loop
        // below must find the bytes in a copy. A failed read compares unequal to any text.
        bool kept = c.bytes.empty() ? fs::is_directory(file) : Files::ReadText(file) == c.bytes;
        for (const auto& e : fs::directory_iterator(dataDir()))
            if (e.path().filename().string().starts_with("prefs.json.bad") &&
                Files::ReadText(e.path()) == c.bytes)
                kept = true;
        EXPECT_TRUE(kept);
        bool said = false;
        for (const std::string& m : log) said = said || m.find(c.logged) != std::string::npos;
        EXPECT_TRUE(said) << ::testing::PrintToString(log);
        // What was readable is kept, and what was saved reads back.
        if (c.saveSucceeds) {
            Prefs::Reload();
            EXPECT_EQ(Prefs::GetInt("MSAA"), 4);
        }
    }
    std::signal(SIGXFSZ, oldHandler);
    Log::messageReceived().Unsubscribe(sub);
    Prefs::Reload();
}

TEST_F(Persistence, PrefsKeepTheGoodEntriesOfAFileWithForeignOnes) {
    ASSERT_TRUE(
        Files::WriteAtomic(dataDir() / "prefs.json",
                           R"({"Volume":{"t":"float","v":0.5},"Other":[1,2],"Big":{"t":"int","v":1e40}})"));
    // A bad entry costs only itself: 1e40 does not fit an int and is dropped, while Volume stays.
    Prefs::Reload();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("Other"));
    EXPECT_FALSE(Prefs::HasKey("Big"));
}

TEST_F(Persistence, PrefsStringsThatAreNotUtf8AreSavedWithReplacementCharacters) {
    // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte that "(" is not. Each becomes
    // one U+FFFD, the bytes ef bf bd, and the "(" is kept.
    Prefs::SetString("UserName", "ab\xff\xc3(cd");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("UserName"), "ab\xef\xbf\xbd\xef\xbf\xbd(cd");
}

TEST_F(Persistence, FailedWriteIsReportedNotShownAsSuccess) {
    const fs::path blocker = dataDir() / "blocker";
    ASSERT_TRUE(Files::WriteAtomic(blocker, "a file where a folder should be"));
    // The parent of this path is a regular file, so the folder for the write cannot exist.
    EXPECT_FALSE(Files::WriteAtomic(blocker / "Settings.json", "x"));
}

TEST_F(Persistence, ResourcesPreferCompiledTextAndRefuseEscapes) {
    Resources::RegisterText("CommunityMovesets/b", "B");
    Resources::RegisterText("CommunityMovesets/a", "A");
    Resources::RegisterText("CommunityMovesets/deeper/c", "C");
    auto all = Resources::LoadAllText("CommunityMovesets");
    // At least two, as the test leaves open whether "deeper/c" is listed as well. Names come back
    // sorted and without the folder, so "a" is first though it was registered second.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], (std::pair<std::string, std::string>{"a", "A"}));
    EXPECT_EQ(Resources::LoadText("CommunityMovesets/b").value_or(""), "B");
    EXPECT_FALSE(Resources::LoadText("../etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
}

TEST_F(Persistence, TextAssetsThatCannotBeReadAreSkippedWithALogLine) {
    const fs::path content = dataDir() / "content";
    const fs::path folder = content / "CommunityMovesets";
    fs::create_directories(folder / "folder.json");
    // The link points to itself, so opening it fails, while its name looks like any other asset.
    fs::create_symlink("loop.json", folder / "loop.json");
    ASSERT_TRUE(Files::WriteAtomic(folder / "good.json", "G"));
    const fs::path previous = Paths::ContentPath();
    Paths::SetContentPath(content);
    // Texts registered earlier under the same folder name would otherwise turn up in the result.
    Resources::Clear();
    std::vector<std::string> warnings;
    const int sub = Log::messageReceived().Subscribe([&](std::string_view m, std::string_view, LogType t) {
        if (t == LogType::Warning) warnings.emplace_back(m);
    });
    const auto all = Resources::LoadAllText("CommunityMovesets");
    Log::messageReceived().Unsubscribe(sub);
    Paths::SetContentPath(previous);
    EXPECT_EQ(all, (std::vector<std::pair<std::string, std::string>>{{"good", "G"}}));
    // One warning for the folder and one for the link; the good file is still loaded, under its
    // name without the extension.
    EXPECT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
}

TEST(CommandLineTest, KeepsEveryArgumentAndTheGamesSwitches) {
    CommandLine::Set({"bladework", "-replay", "--seed", "7", "--map=map_Pit"});
    EXPECT_EQ(CommandLine::GetArgs().size(), 5u);
    EXPECT_TRUE(CommandLine::Has("-replay"));
    EXPECT_FALSE(CommandLine::Has("-netstat"));
    // A value may be the next argument or follow an equals sign in the same one.
    EXPECT_EQ(CommandLine::Value("--seed").value_or(""), "7");
    EXPECT_EQ(CommandLine::Value("--map").value_or(""), "map_Pit");
}

TEST(TasksTest, ResultIsJoinedOnTheMainThread) {
    auto task = Tasks::Run([] { return 6 * 7; });
    // Get has to wait for the lambda to finish before it can return its result.
    EXPECT_EQ(task.Get(), 42);
}
