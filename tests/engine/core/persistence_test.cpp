#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/command_line.h"
#include "engine/core/files.h"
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
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(Files::ReadText(fs::path(file.string() + ".bad")).value_or(""), "{not json");
}

TEST_F(Persistence, InterruptedWriteLeavesTheOldFileIntact) {
    const fs::path file = dataDir() / "Settings.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "old"));
    // A crash between writing the temp file and the rename leaves only a stray temp file.
    ASSERT_TRUE(Files::WriteAtomic(fs::path(file.string() + ".tmp.partial"), "half"));
    {
        std::ofstream crash(file.string() + ".tmp");
        crash << "half of the new";
    }
    EXPECT_EQ(Files::ReadText(file).value(), "old");
    ASSERT_TRUE(Files::WriteAtomic(file, "new"));
    EXPECT_EQ(Files::ReadText(file).value(), "new");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(Persistence, FailedWriteIsReportedNotShownAsSuccess) {
    const fs::path blocker = dataDir() / "blocker";
    ASSERT_TRUE(Files::WriteAtomic(blocker, "a file where a folder should be"));
    EXPECT_FALSE(Files::WriteAtomic(blocker / "Settings.json", "x"));
}

TEST_F(Persistence, ResourcesPreferCompiledTextAndRefuseEscapes) {
    Resources::RegisterText("CommunityMovesets/b", "B");
    Resources::RegisterText("CommunityMovesets/a", "A");
    Resources::RegisterText("CommunityMovesets/deeper/c", "C");
    auto all = Resources::LoadAllText("CommunityMovesets");
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], (std::pair<std::string, std::string>{"a", "A"}));
    EXPECT_EQ(Resources::LoadText("CommunityMovesets/b").value_or(""), "B");
    EXPECT_FALSE(Resources::LoadText("../etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
}

TEST(CommandLineTest, KeepsEveryArgumentAndTheGamesSwitches) {
    CommandLine::Set({"bladework", "-replay", "--seed", "7", "--map=map_Pit"});
    EXPECT_EQ(CommandLine::GetArgs().size(), 5u);
    EXPECT_TRUE(CommandLine::Has("-replay"));
    EXPECT_FALSE(CommandLine::Has("-netstat"));
    EXPECT_EQ(CommandLine::Value("--seed").value_or(""), "7");
    EXPECT_EQ(CommandLine::Value("--map").value_or(""), "map_Pit");
}

TEST(TasksTest, ResultIsJoinedOnTheMainThread) {
    auto task = Tasks::Run([] { return 6 * 7; });
    EXPECT_EQ(task.Get(), 42);
}
