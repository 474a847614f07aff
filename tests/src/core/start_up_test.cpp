// The start-up settings load as the core runs it: the order of its steps, the screen and locale
// preferences, the command-line switches and the custom player texture. What the steps apply to the scene
// is recorded by a fake in CoreServices::settingsLoadScene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/files.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/localization.h"
#include "src/core/localization_helpers.h"
#include "src/core/preference_store.h"
#include "tests/src/core/settings_fixture.h"

namespace bwtest {
namespace {

namespace S = bw::SettingsHelper;
namespace fs = std::filesystem;
using Journal = std::vector<std::string>;

/// Writes one line per call, with what the core had applied by then where the order matters.
class RecordingScene final : public bw::ISettingsLoadScene {
public:
    // Keeps a reference, so the journal must outlive this object.
    explicit RecordingScene(Journal& journal) : journal_(journal) {}
    void LoadCameraGraphicsSettings() override {
        journal_.push_back("camera graphics, fps " + std::to_string(engine::Screen::targetFrameRate()));
    }
    void LoadBloodSettings() override { journal_.push_back("blood"); }
    void LoadCameraSettings(const bw::PlayerCameraSettings& settings) override {
        journal_.push_back("cameras, fov " + std::to_string(settings.cameraFov));
    }
    void LoadAudioVolumes() override { journal_.push_back("audio"); }
    void LoadGeneralSettings(bool showFPS) override {
        journal_.push_back(std::string("general, fps label ") + (showFPS ? "on" : "off"));
    }
    void LoadInputs() override { journal_.push_back("inputs"); }
    // Names the texture state, which proves that the textures were loaded before the bindings;
    // EnableReplay records the same state to prove the opposite for the switches.
    void LoadDefaultMovesetSettings(const bw::DefaultMovesetSettings& settings) override {
        journal_.push_back(std::string("bindings, texture ") +
                           (S::GetCustomPlayerTexture() ? "loaded" : "none") +
                           (settings.invertVerticalAttacks ? ", inverted" : ""));
    }
    void ReloadBuiltInMoveSets() override { journal_.push_back("move sets"); }
    void EnableReplay() override {
        journal_.push_back(std::string("replay, texture ") +
                           (S::GetCustomPlayerTexture() ? "loaded" : "none"));
    }
    void SetNetworkDebugging(bool on) override {
        journal_.push_back(std::string("netstat ") + (on ? "on" : "off"));
    }
    void EnableStrengthTool() override { journal_.push_back("strength tool"); }
    void DisplayInfoMessage(const std::string& text, float seconds) override {
        journal_.push_back("message " + text + " for " + std::to_string(int(seconds)) + " s");
    }

private:
    Journal& journal_;
};

// Puts a recording scene into the core's slot and gathers its calls and the load's own log lines
// in one journal, so a single comparison checks their order. Screen, render, localization and
// command-line state is global, so both ends of a test put parts of it into a known form.
class StartUpTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ResetCommandLine();
        // With vertical sync on, the load sets the frame rate to -1 and no FpsLimit would show.
        engine::Screen::SetVSyncCount(0);
        scene = std::make_shared<RecordingScene>(journal);
        bw::CoreServices::settingsLoadScene.Install(std::shared_ptr<bw::ISettingsLoadScene>(scene));
        infoId_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType t) {
                // rfind with position 0 tests the start only, so a line that merely contains "Load
                // " is left out.
                if (t == engine::LogType::Log && m.rfind("Load ", 0) == 0)
                    journal.push_back("log " + std::string(m));
            });
    }
    void TearDown() override {
        // The subscriber captures this, so it has to go before the fixture does.
        engine::Log::messageReceived().Unsubscribe(infoId_);
        ResetCommandLine();
        engine::Screen::SetVSyncCount(1);
        engine::Screen::SetTargetFrameRate(-1);
        engine::RenderPipeline::SetMsaaSampleCount(1);
        engine::RenderPipeline::SetMainLightShadowmapResolution(0);
        engine::Localization::Reset();
        SettingsTest::TearDown();
    }
    // Leaves just the program name, so no switch from the test run or an earlier case is seen.
    static void ResetCommandLine() { engine::CommandLine::Set(std::vector<std::string>{"bladework"}); }
    // Between cases of one test: what the command-line switches set.
    static void ClearSwitchFlags() {
        // These are globals, so a switch from one case would still read as on in the next.
        S::networkDebugging = false;
        S::freecam = false;
        S::disableMovesetLocalization = false;
    }

    /// The scene's calls and the steps' "Load ..." log lines, in order.
    Journal journal;
    std::shared_ptr<RecordingScene> scene;

private:
    int infoId_ = 0;
};

// --- Images

/// A smooth picture (it compresses well) of that size.
engine::Texture2D Gradient(int width, int height) {
    engine::Texture2D t(width, height);
    // Red grows with x and green with y. The float casts matter: int division would give 0 for all
    // pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t.SetPixel(x, y, engine::Color(float(x) / width, float(y) / height, 0.5f));
    return t;
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

/// The JPEG grown to exactly size bytes by comment segments after its first segment: still a valid image.
std::string PaddedJpeg(std::string jpeg, size_t size) {
    // The smallest comment segment takes 4 bytes, a 2-byte marker and a 2-byte length, so less
    // growth than that cannot be made.
    EXPECT_GE(size, jpeg.size() + 4);
    size_t at = 2;  // after SOI, and after APP0 when there is one
    // APP0 has to stay the first segment in a JFIF file, so the padding goes behind it. Its length
    // is big-endian and counts itself but not the marker: a length of 16 puts the next segment at
    // 4 + 16 = 20.
    if (uint8_t(jpeg[2]) == 0xFF && uint8_t(jpeg[3]) == 0xE0)
        at = 4 + (uint8_t(jpeg[4]) << 8 | uint8_t(jpeg[5]));
    size_t pad = size - jpeg.size();
    while (pad > 0) {
        // A length field holds at most 65535, and the marker adds 2, which makes 65537 the longest
        // segment.
        size_t take = std::min<size_t>(pad, 65537);
        // A rest of 1 to 3 bytes could not form a segment, so 4 bytes are held back for it: with
        // pad 65539, take drops from 65537 to 65533 and leaves 6.
        if (pad - take > 0 && pad - take < 4) take -= 4;
        // The length counts its own two bytes but not the marker: a take of 100 gives length 98
        // and 96 filler bytes.
        const size_t length = take - 2;
        std::string segment = {char(0xFF), char(0xFE), char(length >> 8), char(length & 0xFF)};
        segment.append(length - 2, 'x');
        // Each segment goes in at the same place and pushes the earlier ones back, so at stays
        // valid.
        jpeg.insert(at, segment);
        pad -= take;
    }
    return jpeg;
}

// --- The whole load

TEST_F(StartUpTest, StepsRunInTheirOrderAndEachSeesWhatTheEarlierOnesApplied) {
    Write(S::GetSettingsSavePath(),
          R"({"playerGenericSettings": {"locale": "pt-BR", "showFPS": true},
              "playerCameraSettings": {"cameraFov": 75},
              "defaultMovesetSettings": {"invertVerticalAttacks": true}})");
    Write(S::GetTutorialSettingsSavePath(), R"({"firstLoad": false})");
    Write(S::GetPersistentSaveSavePath(), R"({"wins": 3})");
    // The stored code can be selected only if the engine has it too; otherwise the load falls back
    // to "en".
    engine::Localization::SetLocales({{"en", "English"}, {"pt-BR", "Português"}});
    // Takes effect because SetUp switched vertical sync off; the first journal line shows it as
    // fps 90.
    bw::PreferenceStore::SetInt("FpsLimit", 90);
    engine::CommandLine::Set(std::vector<std::string>{"bladework", "-replay", "-netstat"});
    engine::Texture2D picture = Gradient(32, 32);
    ASSERT_TRUE(
        engine::Files::WriteAtomic(S::GetCustomPlayerTextureSavePath(), AsText(picture.EncodeToJPG(80))));

    S::LoadAllSettings();

    EXPECT_TRUE(S::initiated);
    EXPECT_FALSE(S::tutorialSettings.firstLoad);
    EXPECT_EQ(S::persistentSave.wins, 3);
    EXPECT_EQ(engine::Localization::selectedLocale()->code, "pt-BR");
    // The lines carry proof of order. fps 90 means the screen preferences came before the camera
    // graphics. The texture is absent at the replay line and loaded at the bindings line, so the
    // switches are read before the textures and the textures before the bindings.
    EXPECT_EQ(journal, (Journal{"camera graphics, fps 90", "blood", "cameras, fov 75",
                                "log Load audio settings", "audio", "log Load general settings",
                                "general, fps label on", "inputs", "replay, texture none", "netstat on",
                                "bindings, texture loaded, inverted", "move sets"}));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(StartUpTest, FirstStartWithoutAnyFileUsesTheDefaults) {
    // No settings file, no preference, no texture, no switch; vertical sync off.
    S::LoadAllSettings();
    // The load leaves the engine's vertical sync as it was when no VSync preference is stored, and
    // 200 is the cap that goes with sync off.
    EXPECT_EQ(engine::Screen::vSyncCount(), 0);
    EXPECT_EQ(engine::Screen::targetFrameRate(), 200);
    EXPECT_EQ(engine::RenderPipeline::msaaSampleCount(), 1);
    EXPECT_EQ(engine::RenderPipeline::mainLightShadowmapResolution(), 4096);
    EXPECT_FALSE(S::GetCustomPlayerTexture());
    EXPECT_TRUE(S::GetCustomPlayerTextureBytes().empty());
    EXPECT_TRUE(fs::is_directory(S::GetTextureSavePath()));
    EXPECT_FALSE(S::networkDebugging || S::freecam || S::disableMovesetLocalization);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.rfind("message", 0) == 0; }),
              0);
    EXPECT_EQ(journal.back(), "move sets");
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(StartUpTest, WithoutTheSceneSlotTheCoreStepsStillApply) {
    // With the slot empty the scene steps have no receiver; the frame cap and the initiated flag
    // must still be set.
    bw::CoreServices::settingsLoadScene.Reset();
    bw::PreferenceStore::SetInt("FpsLimit", 30);
    S::LoadAllSettings();
    EXPECT_EQ(engine::Screen::targetFrameRate(), 30);
    EXPECT_TRUE(S::initiated);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// --- Screen and graphics

TEST_F(StartUpTest, ScreenPreferences) {
    struct Case {
        const char* name;
        // The engine's value before the load; it stays when no VSync is stored.
        int vSyncBefore;
        std::optional<int> vSync, fpsLimit, msaa, shadowQuality;
        // Vertical sync 1 or 2 gives a frame rate of -1, so a stored FpsLimit of 60 counts only
        // with sync off. Shadow quality 0 gives a 256 map, 1 gives 512, and no stored value gives
        // 4096.
        int wantVSync, wantFrameRate, wantMsaa, wantShadowMap;
    };
    const Case cases[] = {
        {"nothing stored, vsync on", 1, {}, {}, {}, {}, 1, -1, 1, 4096},
        {"nothing stored, vsync off", 0, {}, {}, {}, {}, 0, 200, 1, 4096},
        {"VSync 1 and FpsLimit 60: no cap", 0, 1, 60, {}, {}, 1, -1, 1, 4096},
        {"VSync 0 and FpsLimit 60", 1, 0, 60, {}, {}, 0, 60, 1, 4096},
        {"VSync 2 counts as on", 0, 2, 60, {}, {}, 2, -1, 1, 4096},
        {"MSAA 4, ShadowQuality 1", 1, {}, {}, 4, 1, 1, -1, 4, 512},
        {"MSAA 8, ShadowQuality 0", 1, {}, {}, 8, 0, 1, -1, 8, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bw::PreferenceStore::DeleteAll();
        engine::Screen::SetVSyncCount(c.vSyncBefore);
        if (c.vSync) bw::PreferenceStore::SetInt("VSync", *c.vSync);
        if (c.fpsLimit) bw::PreferenceStore::SetInt("FpsLimit", *c.fpsLimit);
        if (c.msaa) bw::PreferenceStore::SetInt("MSAA", *c.msaa);
        if (c.shadowQuality) bw::PreferenceStore::SetInt("ShadowQuality", *c.shadowQuality);
        S::LoadScreenSettings();
        EXPECT_EQ(engine::Screen::vSyncCount(), c.wantVSync);
        EXPECT_EQ(engine::Screen::targetFrameRate(), c.wantFrameRate);
        EXPECT_EQ(engine::RenderPipeline::msaaSampleCount(), c.wantMsaa);
        EXPECT_EQ(engine::RenderPipeline::mainLightShadowmapResolution(), c.wantShadowMap);
    }
}

// --- Locale

TEST_F(StartUpTest, StoredLocale) {
    struct Case {
        const char* stored;
        const char* wantSelected;
        const char* wantPreference;  // "" when "selected-locale" is not written
    };
    const Case cases[] = {
        {"pt-BR", "pt-BR", "pt-BR"},
        {"fr", "en", "en"},   // an offered code the engine lacks falls back to "en"
        {"xx", "de", ""},     // not an offered code: nothing changes
        {"PT-BR", "de", ""},  // codes compare exactly
        {"", "de", ""},       // reads as "Player"
        {"Player", "de", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        bw::PreferenceStore::DeleteAll();
        engine::Localization::Reset();
        // "de" comes first and is neither stored nor the fallback, so finding it selected means
        // the load changed nothing.
        engine::Localization::SetLocales({{"de", "Deutsch"}, {"en", "English"}, {"pt-BR", "Português"}});
        S::SetLocale(c.stored);
        S::LoadLocale();
        EXPECT_EQ(engine::Localization::selectedLocale()->code, c.wantSelected);
        // The empty default makes an unwritten preference compare equal to ""; for "fr" the
        // fallback "en" is written, not the stored code.
        EXPECT_EQ(bw::PreferenceStore::GetString("selected-locale", ""), c.wantPreference);
    }
}

// --- Command-line switches

TEST_F(StartUpTest, SwitchesMatchExactly) {
    struct Case {
        std::vector<std::string> args;
        bool netstat, freecam, noLocalization, customName;
        int replays;
    };
    const Case cases[] = {
        {{"bladework"}, false, false, false, false, 0},
        {{"bladework", "-replay"}, false, false, false, false, 1},
        {{"bladework", "-netstat"}, true, false, false, false, 0},
        {{"bladework", "-disablemovesetlocalization"}, false, false, true, false, 0},
        {{"bladework", "-freecam"}, false, true, false, false, 0},
        {{"bladework", "-customname"}, false, false, false, true, 0},
        {{"-freecam"}, false, true, false, false, 0},  // the first argument counts too
        {{"bladework", "-replay", "-freecam", "-replay"}, false, true, false, false, 2},
        // Letter case, hyphens and spacing switch nothing on.
        {{"bladework", "-Replay", "--replay", "replay", "-NETSTAT", "--netstat", "-freeCam", "--freecam",
          "-disableMovesetLocalization", "disablemovesetlocalization", "-CustomName", "--customname",
          " -replay", "-replay ", "-replay=1"},
         false,
         false,
         false,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ClearSwitchFlags();
        journal.clear();
        engine::CommandLine::Set(c.args);
        S::LoadCommandLineArguments();
        EXPECT_EQ(S::networkDebugging, c.netstat);
        EXPECT_EQ(S::freecam, c.freecam);
        EXPECT_EQ(S::disableMovesetLocalization, c.noLocalization);
        // ClearSwitchFlags does not touch this one. The case after "-customname" expects false, so
        // the result has to follow the current arguments.
        EXPECT_EQ(S::GetCustomNameSetting(), c.customName);
        // The switch acts once per occurrence: two "-replay" give two calls.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "replay, texture none"), c.replays);
        // Catches calls that no column names: a lone "-netstat" must give 1 line, a lone
        // "-freecam" none.
        EXPECT_EQ(journal.size(), size_t(c.replays) + (c.netstat ? 1 : 0)) << journal.size();
    }
}

TEST_F(StartUpTest, NetworkDebuggingIsAppliedAsTheFlagSays) {
    // The first check passes on the flag as it stands, off. EnableNetworkStatistics turns it on
    // and reports it, and the last check repeats the new state.
    S::CheckNetworkDebugging();
    S::EnableNetworkStatistics();
    S::CheckNetworkDebugging();
    EXPECT_EQ(journal, (Journal{"netstat off", "netstat on", "netstat on"}));
    S::EnableStrengthTool();
    EXPECT_EQ(journal.back(), "strength tool");
}

// --- Custom player texture

class CustomTextureTest : public StartUpTest {
protected:
    // The path helpers are asked on each call, so they follow a change of the data folder within a
    // test.
    fs::path Jpg() const { return S::GetCustomPlayerTextureSavePath(); }
    fs::path Png() const { return S::GetCustomPlayerTextureSavePathOld(); }
    fs::path Copy() const { return S::GetTextureSavePath() / "PlayerTexture_old_copy.png"; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.rfind("message ", 0) == 0) out.push_back(line);
        return out;
    }
    // The message states the byte limit of 150000 as 150 and the side limit as 1024, and stays for
    // 6 seconds.
    std::string TooBigMessage() const {
        return "message " +
               bw::LocalizationHelpers::LocalizedText("alert_custom_player_texture_failed_load",
                                                      {"150", "1024"}) +
               " for 6 s";
    }
    void ExpectNoTexture() {
        EXPECT_FALSE(S::GetCustomPlayerTexture());
        EXPECT_TRUE(S::GetCustomPlayerTextureBytes().empty());
    }
};

TEST_F(CustomTextureTest, ASavedTextureIsLoadedWithItsBytes) {
    const std::string jpeg = AsText(Gradient(64, 48).EncodeToJPG(80));
    Write(Jpg(), jpeg);
    S::LoadCustomTextures();
    ASSERT_TRUE(S::GetCustomPlayerTexture());
    EXPECT_EQ(S::GetCustomPlayerTexture()->width(), 64);
    EXPECT_EQ(S::GetCustomPlayerTexture()->height(), 48);
    // The bytes are those of the file and not a new encoding of the decoded picture, which could
    // differ.
    EXPECT_EQ(std::string(S::GetCustomPlayerTextureBytes().begin(), S::GetCustomPlayerTextureBytes().end()),
              jpeg);
    EXPECT_TRUE(Messages().empty());

    // Every load replaces it: the file gone, the texture goes too.
    fs::remove(Jpg());
    S::LoadCustomTextures();
    ExpectNoTexture();
}

TEST_F(CustomTextureTest, APickedImageReplacesTheTextureAtTheNextLoad) {
    Write(Jpg(), AsText(Gradient(64, 64).EncodeToJPG(80)));
    S::LoadCustomTextures();
    const fs::path picked = dataDir() / "picked.png";
    ASSERT_TRUE(engine::Files::WriteAtomic(picked, AsText(Gradient(300, 200).EncodeToPNG())));

    ASSERT_TRUE(S::SaveCustomPlayerTexture(picked));
    EXPECT_EQ(S::GetCustomPlayerTexture()->width(), 64);  // counts from the next load
    S::LoadCustomTextures();
    ASSERT_TRUE(S::GetCustomPlayerTexture());
    EXPECT_EQ(S::GetCustomPlayerTexture()->width(), 300);
    EXPECT_EQ(S::GetCustomPlayerTexture()->height(), 200);
    // The pick was a PNG, so the JPEG start bytes FF D8 prove it was encoded anew.
    const std::string stored = Read(Jpg());
    EXPECT_EQ(uint8_t(stored[0]), 0xFF);  // stored as JPEG
    EXPECT_EQ(uint8_t(stored[1]), 0xD8);

    // A picture beyond 1024 pixels a side is scaled down into the limits.
    ASSERT_TRUE(engine::Files::WriteAtomic(picked, AsText(Gradient(2048, 1500).EncodeToPNG())));
    // Both sides exceed 1024, and the result must meet the byte limit too, or the next load would
    // refuse it.
    ASSERT_TRUE(S::SaveCustomPlayerTexture(picked));
    S::LoadCustomTextures();
    ASSERT_TRUE(S::GetCustomPlayerTexture());
    EXPECT_LE(S::GetCustomPlayerTexture()->width(), 1024);
    EXPECT_LE(S::GetCustomPlayerTexture()->height(), 1024);
    EXPECT_LE(fs::file_size(Jpg()), 150000u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CustomTextureTest, APickThatIsNoImageLeavesTheTextureAsItWas) {
    const std::string jpeg = AsText(Gradient(64, 64).EncodeToJPG(80));
    Write(Jpg(), jpeg);
    // The second text begins with the real PNG signature, so looking at the first bytes is not
    // enough to reject it; it has to be decoded.
    for (const char* text : {"just text", "\x89PNG\r\n\x1a\n but broken"}) {
        SCOPED_TRACE(text);
        const fs::path picked = dataDir() / "picked.png";
        Write(picked, text);
        EXPECT_FALSE(S::SaveCustomPlayerTexture(picked));
        EXPECT_FALSE(S::SaveCustomPlayerTexture(dataDir() / "missing.png"));
        EXPECT_EQ(Read(Jpg()), jpeg);
    }
    S::LoadCustomTextures();
    EXPECT_TRUE(S::GetCustomPlayerTexture());

    // The options menu clears the picker with an empty path: that removes the texture.
    EXPECT_TRUE(S::SaveCustomPlayerTexture(""));
    EXPECT_FALSE(fs::exists(Jpg()));
    S::LoadCustomTextures();
    ExpectNoTexture();
}

TEST_F(CustomTextureTest, TheOldPngIsConvertedOnceAndKeptAside) {
    const std::string png = AsText(Gradient(40, 30).EncodeToPNG());
    Write(Png(), png);
    // Unlike the .bad copies of settings files, an older copy here is overwritten.
    Write(Copy(), "an older copy");
    S::LoadCustomTextures();
    ASSERT_TRUE(S::GetCustomPlayerTexture());
    EXPECT_EQ(S::GetCustomPlayerTexture()->width(), 40);
    EXPECT_TRUE(fs::exists(Jpg()));
    EXPECT_FALSE(fs::exists(Png()));
    EXPECT_EQ(Read(Copy()), png);

    // With the PNG moved away the second load finds only the JPEG, so equal bytes show that it was
    // not encoded again.
    const std::string jpeg = Read(Jpg());
    S::LoadCustomTextures();
    EXPECT_EQ(Read(Jpg()), jpeg);
    EXPECT_EQ(Read(Copy()), png);
    EXPECT_FALSE(fs::exists(Png()));
    EXPECT_TRUE(S::GetCustomPlayerTexture());
}

TEST_F(CustomTextureTest, TheMigrationChangesOnlyTheFileNamesExtension) {
    // A data folder whose name holds ".png" itself.
    const fs::path odd = dataDir() / "shots.png";
    engine::Paths::SetPersistentDataPath(odd);
    Write(Png(), AsText(Gradient(8, 8).EncodeToPNG()));
    S::LoadCustomTextures();
    EXPECT_TRUE(fs::exists(Copy()));
    EXPECT_EQ(Copy().parent_path(), odd / "MoveSets" / "Player" / "Textures");
    // Replacing the first ".png" in the whole path would turn the folder into shots_old_copy.png
    // and end up here.
    EXPECT_FALSE(fs::exists(dataDir() / "shots_old_copy.png"));
}

TEST_F(CustomTextureTest, AnOldPngThatIsNoImageStaysForTheNextStart) {
    // The old file is moved aside only after a successful conversion, so a broken one stays where
    // it is and no JPEG appears.
    Write(Png(), "not a picture");
    S::LoadCustomTextures();
    ExpectNoTexture();
    EXPECT_TRUE(fs::exists(Png()));
    EXPECT_FALSE(fs::exists(Jpg()));
    EXPECT_FALSE(fs::exists(Copy()));
}

TEST_F(CustomTextureTest, TheLimitsAreExactAndATextureBeyondThemIsRefusedEachLoad) {
    const std::string small = AsText(Gradient(1024, 1024).EncodeToJPG(75));
    // Leaves room for PaddedJpeg, which needs at least 4 bytes to grow by.
    ASSERT_LT(small.size(), 150000u - 4);

    // Exactly at both limits: used.
    Write(Jpg(), PaddedJpeg(small, 150000));
    S::LoadCustomTextures();
    ASSERT_TRUE(S::GetCustomPlayerTexture());
    EXPECT_EQ(S::GetCustomPlayerTexture()->width(), 1024);
    EXPECT_EQ(S::GetCustomPlayerTextureBytes().size(), 150000u);
    EXPECT_TRUE(Messages().empty());

    // One byte more: refused with the message, the file left on disk and refused again at the next load.
    Write(Jpg(), PaddedJpeg(small, 150001));
    S::LoadCustomTextures();
    ExpectNoTexture();
    S::LoadCustomTextures();
    EXPECT_EQ(Messages(), (std::vector<std::string>{TooBigMessage(), TooBigMessage()}));
    EXPECT_TRUE(fs::exists(Jpg()));

    // 2048 x 2048 written by another tool, small in bytes: refused by its sides.
    journal.clear();
    const std::string big = AsText(Gradient(2048, 2048).EncodeToJPG(20));
    // Rules out the byte limit as the cause, so the refusal below can come only from the sides.
    ASSERT_LE(big.size(), 150000u);
    Write(Jpg(), big);
    S::LoadCustomTextures();
    ExpectNoTexture();

    // A file far beyond the byte limit is refused from its size, without being read.
    fs::resize_file(Jpg(), uintmax_t(1) << 30);
    S::LoadCustomTextures();
    ExpectNoTexture();
    // The journal was cleared after the first pair, so these two stem from the 2048 picture and
    // the enlarged file.
    EXPECT_EQ(Messages(), (std::vector<std::string>{TooBigMessage(), TooBigMessage()}));
    // Each line names the file and what is over the limit.
    const std::string prefix = "Custom player texture " + Jpg().string() + " is too big (";
    // problems was not cleared along with the journal, so it holds the lines of all four refused
    // loads, in order.
    const std::vector<std::string> expected = {"150001 bytes, at most 150000", "150001 bytes, at most 150000",
                                               "2048 x 2048 pixels, at most 1024 a side",
                                               "1073741824 bytes, at most 150000"};
    std::vector<std::string> said;
    // Cuts out the part between the prefix and the first closing bracket, which requires a data
    // path without one.
    for (const std::string& p : problems)
        if (p.rfind(prefix, 0) == 0) said.push_back(p.substr(prefix.size(), p.find(')') - prefix.size()));
    EXPECT_EQ(said, expected);
}

TEST_F(CustomTextureTest, AFileThatIsNoImageIsNotUsedAndSaysSo) {
    // The second text starts as a real JPEG but is cut to 400 bytes. The third is empty, which is
    // an error for a picture though not for a settings file.
    for (const std::string& text :
         {std::string("garbage"), AsText(Gradient(16, 16).EncodeToJPG(80)).substr(0, 400), std::string()}) {
        problems.clear();
        Write(Jpg(), text);
        S::LoadCustomTextures();
        ExpectNoTexture();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(Jpg().string()), std::string::npos) << problems[0];
    }
    // The player's message is kept for pictures over the limits; a broken file is named only in
    // problems.
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace bwtest
