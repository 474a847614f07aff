/*
 * Feeds the four settings loaders files that are damaged, mistyped, out of range, empty or not
 * files at all, and checks what ends up in memory, on disk and in the reported problems. A table
 * pairs each file name with its path, its loader and a writer of the in-memory value, so results
 * are compared as text. Generated cases run through that table in one test, and later tests set up
 * single situations by hand. The last test runs the settings tool as a separate process and reads
 * its output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "src/core/settings_helper.h"
#include "src/core/settings_json.h"
#include "tests/src/core/settings_fixture.h"

namespace bwtest {
namespace {

namespace S = bw::SettingsHelper;
namespace fs = std::filesystem;

// What a load of each file left in memory, in the file form.
struct HostileFile {
    const char* name;
    // A function, since the table is built before any test starts; the path is asked for at the
    // time of use.
    std::function<fs::path()> path;
    std::function<void()> load;
    std::function<std::string()> live;
};

const HostileFile kFiles[] = {
    {"Settings.json", S::GetSettingsSavePath, S::LoadPlayerSettings,
     [] { return bw::SettingsJson::Write(S::playerSettings); }},
    {"TutorialSettings.json", S::GetTutorialSettingsSavePath, S::LoadTutorialSettings,
     [] { return bw::SettingsJson::Write(S::tutorialSettings); }},
    {"Persistent.json", S::GetPersistentSaveSavePath, S::LoadPersistentSave,
     [] { return bw::SettingsJson::Write(S::persistentSave); }},
    {"BanList.json", S::GetSettingsBanListPath, S::LoadBanList,
     [] { return bw::SettingsJson::Write(S::banList); }},
};

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string Junk(size_t n) {
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

// A text and what the load keeps: empty expected means every value of the file at its defaults.
struct Case {
    const char* what;
    // Must equal a name in kFiles, since the loop of the test runs a case only for the entry that
    // matches.
    const char* file;
    std::string text;
    std::string expected;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto all = [&](const char* what, const std::function<std::string(const std::string& complete)>& make) {
        for (const HostileFile& f : kFiles) {
            std::string complete;
            std::FILE* in = std::fopen(
                (fs::path(BLADEWORK_SETTINGS_GOLDEN_DIR) / (std::string("complete_") + f.name)).c_str(),
                "rb");
            for (int c; in && (c = std::fgetc(in)) != EOF;) complete += char(c);
            if (in) std::fclose(in);
            cases.push_back({what, f.name, make(complete), ""});
        }
    };
    all("truncated", [](const std::string& c) { return c.substr(0, c.size() / 2); });
    all("binary junk", [](const std::string&) { return Junk(300); });
    // 10 << 20 is 10485760 characters in a well-formed object. Its unknown member x would be
    // ignored in a small file, as UnknownMembersAreIgnored shows, so the size has to be the reason
    // for the refusal.
    all("10 MB", [](const std::string&) { return "{\"x\": \"" + std::string(10 << 20, 'a') + "\"}"; });
    all("a list at the root", [](const std::string&) { return std::string("[]"); });

    auto add = [&](const char* what, const char* file, std::string text, std::string expected = "") {
        cases.push_back({what, file, std::move(text), std::move(expected)});
    };
    // Wrong types and numbers a member cannot hold refuse the whole file.
    add("wrong type", "Settings.json",
        R"({"playerAudioSettings": {"masterVolume": 0.3, "musicVolume": "loud"}})");
    add("wrong type", "Settings.json", R"({"playerGenericSettings": {"showFPS": 1}})");
    add("wrong type", "Settings.json", R"({"playerCameraSettings": []})");
    add("wrong type", "TutorialSettings.json", R"({"firstLoad": "no"})");
    add("wrong type", "Persistent.json", R"({"wins": true})");
    add("wrong type", "BanList.json", R"({"banItems": {"address": "1.2.3.4"}})");
    add("wrong type", "BanList.json", R"({"banItems": [{"address": 5}]})");
    // 1e300 is finite as a double but far above a float's largest value, about 3.4e38.
    add("huge number", "Settings.json", R"({"playerGenericSettings": {"mouseFreeLookSensitivity": 1e300}})");
    // 1e10 lies above 2147483647, the top of a 32-bit int, so this is refused, while a field of
    // view of 0 further down can be held and is only reset.
    add("huge number", "Settings.json", R"({"playerCameraSettings": {"cameraFov": 1e10}})");
    add("huge number", "Settings.json", R"({"playerAudioSettings": {"masterVolume": 1e999}})");
    add("huge number", "Persistent.json", R"({"wins": 99999999999999999999})");
    add("fraction for a whole number", "Persistent.json", R"({"wins": 2.5})");
    add("huge number", "BanList.json", R"({"banItems": [{"type": 1e40}]})");
    // JSON has no NaN literal, so these four fail as text before a member's type matters.
    add("NaN", "Settings.json", R"({"playerAudioSettings": {"masterVolume": NaN}})");
    add("NaN", "TutorialSettings.json", R"({"firstLoad": NaN})");
    add("NaN", "Persistent.json", R"({"wins": NaN})");
    add("NaN", "BanList.json", R"({"banItems": [{"type": NaN}]})");
    // The brackets balance, but 5000 levels would cost a recursive parser as many stack frames;
    // the load has to return with a refusal.
    add("nesting", "Settings.json", std::string(5000, '[') + std::string(5000, ']'));

    // Values of the right type that the game cannot use reset that member alone.
    bw::PlayerSettings settings;
    // 1e30 still fits a float, so the file is accepted and the gain moves to the nearer end of its
    // range, 1; -4 moves to 0 the same way.
    settings.playerAudioSettings.masterVolume = 1.f;
    settings.playerAudioSettings.effectsVolume = 0.f;
    add("gain out of range", "Settings.json",
        R"({"playerAudioSettings": {"masterVolume": 1e30, "effectsVolume": -4}})",
        bw::SettingsJson::Write(settings));
    // Sensitivities and camera offsets to the ends of the options menu's sliders.
    bw::PlayerSettings sliders;
    sliders.playerGenericSettings.mouseFreeLookSensitivity = bw::kMaxMouseSensitivity;
    sliders.playerGenericSettings.controllerFreeLookSensitivity = bw::kMinControllerSensitivity;
    // X goes from 3e38 to 5 and Y from -1e6 to -5, while Z is absent from the text and keeps its
    // default of -1.8.
    sliders.playerCameraSettings.SetCameraPositionOffset({5.f, -5.f, -1.8f});
    sliders.playerCameraSettings.SetCameraTargetOffset({0.f, 0.6f, 5.f});
    add("sensitivity and offsets out of range", "Settings.json",
        R"({"playerGenericSettings": {"mouseFreeLookSensitivity": 1e30, "controllerFreeLookSensitivity": -3},
            "playerCameraSettings": {"cameraPositionOffsetX": 3e38, "cameraPositionOffsetY": -1e6,
                                     "cameraTargetOffsetZ": 5.5}})",
        bw::SettingsJson::Write(sliders));
    bw::PlayerSettings fov;
    // A field of view of 0 goes back to the default and not to the nearest allowed value, and the
    // valid volume beside it survives.
    fov.playerAudioSettings.musicVolume = 0.25f;
    add("field of view out of range", "Settings.json",
        R"({"playerCameraSettings": {"cameraFov": 0}, "playerAudioSettings": {"musicVolume": 0.25}})",
        bw::SettingsJson::Write(fov));
    add("out-of-range enum", "Settings.json",
        R"({"playerGenericSettings": {"playerTurnType": 7, "allowCustomPlayerTextures": "Sometimes"},
            "playerMultiplayerSettings": {"chat": -1}})",
        bw::SettingsJson::Write(bw::PlayerSettings()));
    bw::PersistentSave save;
    save.wins = 3;
    add("out-of-range enum", "Persistent.json", R"({"wins": 3, "hardestWin": 3})",
        bw::SettingsJson::Write(save));
    bw::BanList bans;
    // Type 9 turns into Steam and the entry stays in the list with its address and name.
    bans.banItems.push_back(
        std::make_shared<bw::BanItem>(bw::BanItem{"1.2.3.4", "x", bw::TolvaneServerType::Steam}));
    add("out-of-range enum", "BanList.json",
        R"({"banItems": [{"address": "1.2.3.4", "name": "x", "type": 9}]})", bw::SettingsJson::Write(bans));
    return cases;
}

using SettingsHostileFiles = SettingsTest;

TEST_F(SettingsHostileFiles, LoadDefaultsKeepTheFileAsBadAndSayItOnce) {
    for (const Case& c : Cases()) {
        for (const HostileFile& f : kFiles) {
            if (std::string(f.name) != c.file) continue;
            SCOPED_TRACE(std::string(c.what) + " in " + f.name);
            const fs::path path = f.path();
            const fs::path bad = path.string() + ".bad";
            // With an old .bad in place the next copy would get another name and the checks below
            // would read the wrong file.
            fs::remove(bad);
            // The live values are globals, so without this reset a value from the previous case
            // could pass as a result of this one.
            S::playerSettings = {};
            S::tutorialSettings = {};
            S::persistentSave = {};
            S::banList = {};
            const std::string defaults = f.live();
            Write(path, c.text);
            problems.clear();
            f.load();

            EXPECT_EQ(f.live(), c.expected.empty() ? defaults : c.expected);
            ASSERT_TRUE(fs::exists(bad));
            // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing the 10 MB text.
            EXPECT_TRUE(Read(bad) == c.text);
            ExpectSaidOnceAndKept(path, bad);
        }
    }
}

// A folder has no text to keep, so a single problem line is expected and no .bad copy.
TEST_F(SettingsHostileFiles, AFolderWhereTheFileShouldBeGivesDefaultsAndOneLine) {
    for (const HostileFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        fs::create_directories(f.path());
        problems.clear();
        f.load();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("folder"), std::string::npos) << problems[0];
        EXPECT_FALSE(fs::exists(f.path().string() + ".bad"));
    }
    EXPECT_EQ(bw::SettingsJson::Write(S::playerSettings), Golden("defaults_Settings.json"));
}

TEST_F(SettingsHostileFiles, AnOlderBadCopyStaysAndTheNewOneIsNamedInTheLine) {
    const fs::path path = S::GetSettingsBanListPath();
    Write(path.string() + ".bad", "the first bad list");
    Write(path, "{\"banItems\": 3}");
    S::LoadBanList();
    EXPECT_EQ(Read(path.string() + ".bad"), "the first bad list");
    EXPECT_EQ(Read(path.string() + ".bad.1"), "{\"banItems\": 3}");
    ExpectSaidOnceAndKept(path, path.string() + ".bad.1");
}

TEST_F(SettingsHostileFiles, AFileThatCouldNotBeCopiedAsideIsNotSavedOver) {
    const fs::path path = S::GetSettingsBanListPath();
    fs::create_directories(path.string() + ".bad");
    // With .bad itself this fills ten names, which leaves a copy nowhere to go. The file on disk
    // is then the only one that holds the bans, so saving must fail.
    for (int n = 1; n <= 9; ++n) fs::create_directories(path.string() + ".bad." + std::to_string(n));
    const std::string bans = "{\"banItems\": [{\"address\": \"10.0.0.9\", \"type\": \"Steam\"},]}";
    Write(path, bans);
    S::LoadBanList();
    EXPECT_TRUE(S::banList.banItems.empty());
    EXPECT_FALSE(S::SaveBanList());
    EXPECT_FALSE(S::AddItemToBanListAndSave(std::make_shared<bw::BanItem>()));
    EXPECT_EQ(Read(path), bans);

    fs::remove_all(path.string() + ".bad.4");  // room for a copy again
    S::LoadBanList();
    EXPECT_EQ(Read(path.string() + ".bad.4"), bans);
    // The bans now exist in the copy, so overwriting the file loses nothing.
    EXPECT_TRUE(S::SaveBanList());
}

// An empty file differs from broken text: there is no content to keep. problems is not cleared in
// the loop, so the check at the end covers all four loads.
TEST_F(SettingsHostileFiles, AnEmptyFileIsNoErrorAndMakesNoBadCopy) {
    for (const HostileFile& f : kFiles) {
        Write(f.path(), "");
        f.load();
        EXPECT_FALSE(fs::exists(f.path().string() + ".bad"));
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(SettingsHostileFiles, UnknownMembersAreIgnored) {
    Write(S::GetPersistentSaveSavePath(), R"({"wins": 4, "losses": 9, "hardestWin": 1})");
    S::LoadPersistentSave();
    EXPECT_EQ(S::persistentSave.wins, 4);
    EXPECT_EQ(S::persistentSave.hardestWin, bw::SinglePlayerDifficultyType::Normal);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(fs::exists(S::GetPersistentSaveSavePath().string() + ".bad"));
}

// The tool a person runs on a hand-edited file.
std::string RunTool(const std::string& args, int* status) {
    std::string out;
    // 2>&1 puts error output into the same pipe. The shell splits args at spaces, so paths in it
    // must contain none.
    std::FILE* p = ::popen((std::string(SETTINGS_TOOL_PATH) + " " + args + " 2>&1").c_str(), "r");
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    *status = WEXITSTATUS(::pclose(p));
    return out;
}

TEST_F(SettingsHostileFiles, SettingsToolSaysWhatItWouldKeepAndReset) {
    int status = 0;
    const fs::path dir = dataDir() / "check";
    std::string out = RunTool("defaults " + dir.string(), &status);
    EXPECT_EQ(status, 0) << out;
    for (const char* name :
         {"Settings.json", "TutorialSettings.json", "Persistent.json", "BanList.json", "KeyBindings.json"})
        EXPECT_EQ(Read(dir / name), Golden(std::string("defaults_") + name)) << name;

    Write(dir / "Settings.json",
          R"({"playerCameraSettings": {"cameraFov": 500}, "playerAudioSettings": {"masterVolum": 1}})");
    out = RunTool("check " + (dir / "Settings.json").string(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("the player's settings"), std::string::npos) << out;
    // 500 is reported with the default it falls back to, 60, and not with the upper bound 179.
    EXPECT_NE(out.find("playerCameraSettings.cameraFov: 500 is outside 1..179, reads as 60"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("playerAudioSettings.masterVolum"), std::string::npos) << out;
    EXPECT_NE(out.find("playerAudioSettings.masterVolume"), std::string::npos) << out;  // missing

    Write(dir / "TutorialSettings.json.bad", R"({"firstLoad": 3})");
    out = RunTool("check " + (dir / "TutorialSettings.json.bad").string(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("the tutorial flags"), std::string::npos) << out;
    EXPECT_NE(out.find("refused: firstLoad: expected true or false, got a number"), std::string::npos) << out;

    Write(dir / "KeyBindings.json",
          R"({"customInputActions": [{"inputActionName": "Jump", "customKeyBind": []}]})");
    out = RunTool("check " + (dir / "KeyBindings.json").string(), &status);
    // An unknown action is mentioned but does not make the check fail, unlike the refusal above.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("the key bindings"), std::string::npos) << out;
    EXPECT_NE(out.find("customInputActions[0]: \"Jump\" names no action"), std::string::npos) << out;

    out = RunTool("check " + (dir / "Persistent.json").string(), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("kept: every value as written"), std::string::npos) << out;
}

}  // namespace
}  // namespace bwtest
