// The data folder as an attacker or a clumsy user leaves it: every file the game reads at a start replaced by
// something that is not a readable file of its kind, through the real loads and then a save.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/input/input_system.h"
#include "src/core/settings_helper.h"
#include "src/fighter/joint_strength_tool.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "tests/src/core/settings_fixture.h"

namespace bwtest {
namespace {

namespace S = bw::SettingsHelper;
namespace fs = std::filesystem;

// While it lives, this thread is held to file modes even as root (whose CAP_DAC_OVERRIDE would read a
// mode-000 file): the capability leaves the thread's effective set and comes back afterwards. For a normal
// user it changes nothing.
class FileModesHold {
public:
    FileModesHold() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FileModesHold() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

std::string Junk(size_t n) {
    std::mt19937 rng(11);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

// One state a file can be found in, and the words the game's line about it must hold.
struct FileState {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

void PrintTo(const FileState& state, std::ostream* os) {
    *os << state.name;
}

constexpr uintmax_t k100GB = 100ull << 30;

const FileState kStates[] = {
    {"unreadable",
     [](const fs::path& p) {
         engine::Files::WriteAtomic(p, "{\"playerGenericSettings\": {\"showFPS\": true}}");
         fs::permissions(p, fs::perms::none);
     },
     "Permission denied"},
    {"symlink to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "not a regular file"},
    {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
    {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "folder"},
    {"100 GB sparse file",
     [](const fs::path& p) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, off_t(k100GB)), 0);
         ::close(fd);
     },
     "107374182400 bytes"},
    {"10 MB of junk", [](const fs::path& p) { engine::Files::WriteAtomic(p, Junk(10 << 20)); },
     "10485760 bytes"},
};

// What identifies the bytes that were there: the inode (renames keep it) with its size and time, and the
// bytes themselves where they are few enough to compare.
struct Original {
    fs::path path;
    struct stat st {};
    std::optional<std::string> bytes;
};

Original Record(const fs::path& path) {
    Original o;
    o.path = path;
    ::lstat(path.c_str(), &o.st);
    if (S_ISREG(o.st.st_mode) && o.st.st_size <= (16 << 20)) o.bytes = engine::Files::ReadText(path);
    return o;
}

// The original is still at its name or at one of its ".bad" names: the same inode untouched, or (for a
// copy) the same bytes.
bool StillThere(const Original& o) {
    std::vector<fs::path> names = {o.path, o.path.string() + ".bad"};
    for (int n = 1; n <= 9; ++n) names.push_back(o.path.string() + ".bad." + std::to_string(n));
    for (const fs::path& name : names) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) continue;
        const bool same = st.st_dev == o.st.st_dev && st.st_ino == o.st.st_ino &&
                          st.st_size == o.st.st_size && st.st_mtim.tv_sec == o.st.st_mtim.tv_sec &&
                          st.st_mtim.tv_nsec == o.st.st_mtim.tv_nsec &&
                          (st.st_mode & S_IFMT) == (o.st.st_mode & S_IFMT);
        if (same) return true;
        if (o.bytes && S_ISREG(st.st_mode) && engine::Files::ReadText(name) == o.bytes) return true;
    }
    return false;
}

class DataFolder : public SettingsTest, public ::testing::WithParamInterface<FileState> {
protected:
    void TearDown() override {
        engine::InputSystem::Reset();
        SettingsTest::TearDown();
    }

    std::vector<fs::path> Files() {
        return {engine::Paths::PersistentDataPath() / "prefs.json",
                S::GetSettingsSavePath(),
                S::GetTutorialSettingsSavePath(),
                S::GetPersistentSaveSavePath(),
                S::GetSettingsBanListPath(),
                bw::JointStrengthTool::FilePath(),
                S::GetKeyBindingsSavePath(),
                engine::Paths::PersistentDataPath() / "gamecontrollerdb.txt"};
    }

    // The start-up's loads, then the saves the options menu and the tools make.
    void LoadAndSave(bw::JointStrengthTool& tool) {
        engine::Prefs::Reload();
        engine::Prefs::GetInt("ShadowQuality", 4);
        S::LoadPlayerSettings();
        S::LoadTutorialSettings();
        S::LoadPersistentSave();
        S::LoadBanList();
        tool.Load();
        std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
        engine::InputSystem::Reset();
        engine::InputSettings input;
        input.headless = false;
        input.mappingFile = engine::Paths::PersistentDataPath() / "gamecontrollerdb.txt";
        engine::InputSystem::Initialize(input);

        engine::Prefs::SetInt("ShadowQuality", 2);
        engine::Prefs::Save();
        S::SavePlayerSettings();
        S::SaveTutorialSettings();
        S::SavePersistentSave();
        S::SaveBanList();
        tool.Save();
        S::SaveUserControls(controls.get());
    }
};

TEST_P(DataFolder, EveryFileIsNamedWithItsReasonAndItsBytesStay) {
    const FileState& state = GetParam();
    const bool unreadable = std::string(state.name) == "unreadable";
    const fs::path probe = dataDir() / "probe";
    if (unreadable) {
        state.make(probe);
        bool readable = false;
        {
            FileModesHold hold;
            readable = engine::Files::ReadText(probe).has_value();
        }
        if (readable) GTEST_SKIP() << "root here may not drop CAP_DAC_OVERRIDE, so no file can be unreadable";
    }
    if (std::string(state.name) == "100 GB sparse file") {
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
        const bool sparse = fd >= 0 && ::ftruncate(fd, off_t(k100GB)) == 0;
        if (fd >= 0) ::close(fd);
        if (!sparse) GTEST_SKIP() << "this file system holds no 100 GB sparse file";
    }
    fs::remove(probe);
    std::vector<Original> originals;
    for (const fs::path& path : Files()) {
        fs::create_directories(path.parent_path());
        state.make(path);
        originals.push_back(Record(path));
    }
    auto* tool = engine::GameObject::Create("JointStrengthTool")->AddComponent<bw::JointStrengthTool>();
    {
        std::optional<FileModesHold> hold;
        if (unreadable) hold.emplace();
        EXPECT_NO_THROW(LoadAndSave(*tool));
    }

    std::string said;
    for (const std::string& p : problems) said += p + "\n";
    for (const Original& o : originals) {
        SCOPED_TRACE(o.path.filename().string());
        bool named = false;
        for (const std::string& p : problems)
            named = named || (p.find(o.path.string()) != std::string::npos &&
                              p.find(state.reason) != std::string::npos);
        EXPECT_TRUE(named) << said;
        EXPECT_TRUE(StillThere(o)) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(States, DataFolder, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<FileState>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

using DataFolderStarts = DataFolder;

// Two starts with the same bad files: one ".bad" of each, and a file too big to read costs the second start
// nothing (it was moved aside). Each start reads the key bindings once however many readers ask.
TEST_F(DataFolderStarts, TheSameBadFileAtTwoStartsGivesOneBadCopy) {
    const std::string junk = Junk(300);
    const std::string big = Junk(2 << 20);
    Write(S::GetSettingsSavePath(), junk);
    // Files from before this start: written an hour ago.
    const auto writeOld = [](const fs::path& p, const std::string& text) {
        Write(p, text);
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    writeOld(S::GetKeyBindingsSavePath(), "{\"customInputActions\": 3}");
    Write(S::GetSettingsBanListPath(), big);
    Write(engine::Paths::PersistentDataPath() / "prefs.json", "{\"a\": [}");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        problems.clear();
        S::LoadPlayerSettings();
        S::LoadBanList();
        for (int reader = 0; reader < 5; ++reader) S::GetUserControls();
        engine::Prefs::Reload();
        engine::Prefs::GetInt("x");
        S::SavePlayerSettings();
        engine::Prefs::Save();
        int keyBindingReports = 0;
        for (const std::string& p : problems)
            if (p.find(S::GetKeyBindingsSavePath().string() + " could not be read") != std::string::npos)
                ++keyBindingReports;
        EXPECT_EQ(keyBindingReports, 1);
        S::playerSettings = {};
        // A fresh process: nothing remembered of the last one's reads.
        S::SaveUserControls(nullptr);
        writeOld(S::GetKeyBindingsSavePath(), "{\"customInputActions\": 3}");
        Write(S::GetSettingsSavePath(), junk);
        Write(engine::Paths::PersistentDataPath() / "prefs.json", "{\"a\": [}");
    }
    for (const fs::path& path :
         {S::GetSettingsSavePath(), S::GetKeyBindingsSavePath(), S::GetSettingsBanListPath(),
          engine::Paths::PersistentDataPath() / "prefs.json"}) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_TRUE(fs::exists(path.string() + ".bad"));
        EXPECT_FALSE(fs::exists(path.string() + ".bad.1"));
    }
    EXPECT_EQ(Read(S::GetSettingsSavePath().string() + ".bad"), junk);
    EXPECT_EQ(Read(S::GetSettingsBanListPath().string() + ".bad"), big);
    EXPECT_FALSE(fs::exists(S::GetSettingsBanListPath()));  // moved, not copied; nothing saved it since
}

// A save killed between writing its temp file and the rename leaves the temp file; the next load removes the
// game's own stale ones and nothing else.
TEST_F(DataFolderStarts, AWriteKilledBeforeItsRenameLeavesNoTempFileAfterTheNextLoad) {
    const fs::path folder = S::GetUserSavePath();
    const fs::path data = engine::Paths::PersistentDataPath();
    const std::vector<fs::path> stale = {
        folder / "Settings.json.tmp.Ab3xY9", folder / "BanList.json.tmp.000000",
        folder / "KeyBindings.json.bad.tmp.qqqqqq", folder / "Persistent.json.bad.3.tmp.zZ0zZ0",
        data / "prefs.json.tmp.k2k2k2"};
    // A write in progress (just touched), and names that are not the game's temp files.
    const std::vector<fs::path> kept = {
        folder / "Settings.json.tmp.Fresh1", folder / "Settings.json.tmp.ab-cd!",
        folder / "Settings.json.tmp.abcdefg", folder / "Notes.json.tmp.abcdef",
        folder / "Settings.json.bad.10.tmp.abcdef"};
    for (const fs::path& p : stale) {
        Write(p, "half a file");
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    for (const fs::path& p : kept) {
        Write(p, "mine");
        if (p.filename() != "Settings.json.tmp.Fresh1")
            fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    S::LoadPlayerSettings();
    S::LoadPersistentSave();
    S::LoadBanList();
    S::GetUserControls();
    engine::Prefs::Reload();
    engine::Prefs::GetInt("x");
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

// A pad-mapping file just under the size limit, of distinct lines for this platform: only the first lines up
// to the cap are added, and the rest are counted in one line. (Its start-up time is in bench/files_bench.)
TEST_F(DataFolderStarts, AMappingFileJustUnderTheLimitAddsTheCapAndSaysHowManyItSkipped) {
    const fs::path file = engine::Paths::PersistentDataPath() / "gamecontrollerdb.txt";
    std::string text = "# mappings\n";
    int lines = 0;
    for (;; ++lines) {
        char guid[33];
        std::snprintf(guid, sizeof guid, "03000000%08x0000%012x", lines, lines);
        std::string line = std::string(guid) + ",Pad " + std::to_string(lines) +
                           ",a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
        if (text.size() + line.size() > engine::InputSettings::kMaxMappingFileBytes) break;
        text += line;
    }
    Write(file, text);
    ASSERT_GT(lines, engine::InputSettings::kMaxMappingLines);
    engine::InputSystem::Reset();
    engine::InputSettings input;
    input.headless = false;
    input.mappingFile = file;
    engine::InputSystem::Initialize(input);
    const int withFile = SDL_GameControllerNumMappings();
    engine::InputSystem::Reset();
    engine::InputSystem::Initialize({false, {}});
    const int without = SDL_GameControllerNumMappings();
    EXPECT_EQ(withFile - without, engine::InputSettings::kMaxMappingLines);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(
        problems[0].find(std::to_string(lines - engine::InputSettings::kMaxMappingLines) + " more skipped"),
        std::string::npos)
        << problems[0];
}

}  // namespace
}  // namespace bwtest
