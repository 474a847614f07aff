/*
 * Tests the global settings hub: four records, each loaded from and saved to its own JSON file,
 * plus getters that mix record values with preferences. A load first puts the record back to its
 * defaults and then overlays what the file holds, so tests write a file, load it and inspect the
 * live record. Some getters do more than read: they clear a flag and save it, or switch voice
 * chat. The records are globals that live across tests, and the engine reset in the fixture is
 * what returns them to their defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/paths.h"
#include "engine/render/texture_2d.h"
#include "src/core/core_services.h"
#include "src/core/preference_store.h"
#include "src/core/settings_helper.h"
#include "src/core/settings_json.h"
#include "tests/src/core/settings_fixture.h"

namespace bwtest {
namespace {

namespace S = bw::SettingsHelper;
namespace fs = std::filesystem;

// The four files of the hub, each with its path, load and save.
struct HubFile {
    const char* name;
    std::function<fs::path()> path;
    std::function<void()> load;
    std::function<bool()> save;
};

// Paths are kept as functions because the data folder belongs to the running fixture and each
// request may have to create the folder first.
const HubFile kFiles[] = {
    {"Settings.json", S::GetSettingsSavePath, S::LoadPlayerSettings, S::SavePlayerSettings},
    {"TutorialSettings.json", S::GetTutorialSettingsSavePath, S::LoadTutorialSettings,
     S::SaveTutorialSettings},
    {"Persistent.json", S::GetPersistentSaveSavePath, S::LoadPersistentSave, S::SavePersistentSave},
    {"BanList.json", S::GetSettingsBanListPath, S::LoadBanList, S::SaveBanList},
};

using SettingsFiles = SettingsTest;

TEST_F(SettingsFiles, LiveInTheUserSaveFolderWhichEveryRequestCreates) {
    fs::path folder = dataDir() / "MoveSets" / "Player";
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(S::GetUserSavePath(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    // Removing the folder again shows that creation happens on each request and not just on the
    // first.
    fs::remove_all(dataDir() / "MoveSets");
    EXPECT_EQ(S::GetSettingsSavePath(), folder / "Settings.json");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(S::GetArcadeRunSettingsSavePath(), folder / "ArcadeRun.json");
    EXPECT_EQ(S::GetMoveSetsSaveFolder(), folder / "MoveSets");
    EXPECT_TRUE(fs::is_directory(folder / "MoveSets"));
}

TEST_F(SettingsFiles, AFreshStartWritesTheCommittedDefaults) {
    for (const HubFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        f.load();
        ASSERT_TRUE(f.save());
        // Compares bytes, so a change of member order, number format or indentation fails as well
        // as a changed default.
        EXPECT_EQ(Read(f.path()), Golden(std::string("defaults_") + f.name));
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(SettingsFiles, LoadThenSaveOfACompleteFileIsByteIdentical) {
    for (const HubFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        const std::string complete = Golden(std::string("complete_") + f.name);
        Write(f.path(), complete);
        f.load();
        // Without the removal, a save that wrote nothing would still find the complete file in
        // place and pass.
        fs::remove(f.path());
        ASSERT_TRUE(f.save());
        EXPECT_EQ(Read(f.path()), complete);
    }
    EXPECT_TRUE(problems.empty());
    // A copy with this ending would mean that the load had treated the file as unreadable.
    EXPECT_FALSE(fs::exists(S::GetSettingsSavePath().string() + ".bad"));
}

TEST_F(SettingsFiles, ReadMembersInAnyOrderAndKeepDefaultsForMissingOnes) {
    // The sections are out of order, one is null and others are absent. A null section counts like
    // an absent one and leaves its record at the defaults.
    Write(S::GetSettingsSavePath(),
          R"({"playerCameraSettings": null, "playerAudioSettings": {"masterVolume": 0.2},
              "defaultMovesetSettings": {"invertHorizontalBlocks": true},
              "playerGenericSettings": {"showAttackDirection": false, "locale": "de"}})");
    S::playerSettings.playerCameraSettings.cameraFov = 90;  // a load starts from the defaults
    S::LoadPlayerSettings();
    // Refers to the global record itself, so the checks after the second load below see the new
    // values.
    const bw::PlayerSettings& s = S::playerSettings;
    EXPECT_FLOAT_EQ(s.playerAudioSettings.masterVolume, 0.2f);
    EXPECT_EQ(s.playerAudioSettings.effectsVolume, 1.f);
    EXPECT_EQ(s.playerAudioSettings.musicVolume, 1.f);
    EXPECT_EQ(s.playerAudioSettings.voiceChatVolume, 1.f);
    EXPECT_EQ(s.playerCameraSettings, bw::PlayerCameraSettings());
    EXPECT_EQ(s.playerCameraSettings.cameraFov, 60);
    EXPECT_EQ(s.playerCameraSettings.cameraPositionOffset(), engine::Vector3(0, 1.8f, -1.8f));
    EXPECT_EQ(s.playerCameraSettings.cameraTargetOffset(), engine::Vector3(0, 0.6f, 0));
    // The one flag that the file sets is the fourth; the other three stay false.
    EXPECT_TRUE(s.defaultMovesetSettings.Equals({false, false, false, true}));
    EXPECT_EQ(s.playerGenericSettings.locale, "de");
    EXPECT_FALSE(s.playerGenericSettings.showAttackDirection);
    EXPECT_TRUE(s.playerGenericSettings.recordReplay);
    // The file holds this section but not this member, so defaults apply member by member and not
    // just to whole sections.
    EXPECT_EQ(s.playerGenericSettings.controllerFreeLookSensitivity, 150.f);
    EXPECT_EQ(s.playerMultiplayerSettings.chat, bw::ChatOption::AlwaysVisible);
    EXPECT_TRUE(problems.empty());

    // A null string member reads as "", and the rest of a hand-edited file stands.
    Write(S::GetSettingsSavePath(), R"({"playerAudioSettings": {"masterVolume": 0.3},
              "playerGenericSettings": {"locale": null, "showAttackDirection": false}})");
    S::LoadPlayerSettings();
    EXPECT_EQ(s.playerGenericSettings.locale, "");
    EXPECT_FLOAT_EQ(s.playerAudioSettings.masterVolume, 0.3f);
    EXPECT_FALSE(s.playerGenericSettings.showAttackDirection);
    Write(S::GetSettingsBanListPath(), R"({"banItems": [{"address": "1.2.3.4", "name": null, "type": 1}]})");
    S::LoadBanList();
    // Stops here on a wrong count, since the next lines index the first item.
    ASSERT_EQ(S::banList.banItems.size(), 1u);
    EXPECT_EQ(S::banList.banItems[0]->address, "1.2.3.4");
    EXPECT_EQ(S::banList.banItems[0]->name, "");
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(fs::exists(S::GetSettingsSavePath().string() + ".bad"));
}

TEST_F(SettingsFiles, ASettingsLoadRefreshesEveryFighterTextureWhateverTheFileHolds) {
    struct Counter : bw::IPlayerTextureRefresher {
        int refreshes = 0;
        void RefreshPlayerTextures() override { ++refreshes; }
    };
    // The hub and the test share the counter, so the reference taken below stays valid while the
    // hub calls it.
    auto counter = std::make_shared<Counter>();
    bw::CoreServices::playerTextures.Install(counter);
    int& refreshes = counter->refreshes;
    S::LoadPlayerSettings();
    Write(S::GetSettingsSavePath(), "{ broken");
    S::LoadPlayerSettings();
    // One refresh came from a load without a file and one from a load of broken text, so neither
    // case may return early before the refresh.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(SettingsFiles, ASaveThatCannotWriteSaysSoAndKeepsTheLiveValues) {
    fs::create_directories(S::GetSettingsSavePath());  // a folder where the file should be
    S::SetMasterVolume(0.3f);
    // The failure is reported by the return value and in the log, and the volume set above is not
    // rolled back.
    EXPECT_FALSE(S::SavePlayerSettings());
    EXPECT_FLOAT_EQ(S::playerSettings.playerAudioSettings.masterVolume, 0.3f);
    EXPECT_FALSE(problems.empty());
}

using SettingsGetters = SettingsTest;

TEST_F(SettingsGetters, WithoutAnyFileGiveTheDefaults) {
    for (const HubFile& f : kFiles) f.load();
    // The default master gain is 0.5, and 20 * log10(0.5) is about -6.02 dB. The effects and music
    // gains are 1, which is 0 dB.
    EXPECT_NEAR(S::GetMasterVolume(), -6.0206f, 1e-3f);
    EXPECT_EQ(S::GetEffectsVolume(), 0.f);
    EXPECT_EQ(S::GetMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(S::GetMouseSensitivity(), 0.5f);
    EXPECT_FLOAT_EQ(S::GetControllerSensitivity(), 150.f);
    EXPECT_FALSE(S::GetShowFPS());
    EXPECT_TRUE(S::GetRecordReplay());
    EXPECT_EQ(S::GetPlayerTurnType(), bw::PlayerTurnType::TurnPlayer);
    EXPECT_EQ(S::GetChatOption(), bw::ChatOption::AlwaysVisible);
    EXPECT_EQ(S::GetAllowCustomPlayerTextures(), bw::AllowCustomTextureOptionsType::Allow);
    // Quality 4 gives the shadow size of 4096 on the next line, and blood quality 3 gives the
    // budget of 10000.
    EXPECT_EQ(S::GetShadowQuality(), 4);
    EXPECT_EQ(S::GetMainLightShadowResolution(), 4096);
    EXPECT_EQ(S::GetBloodQuality(), 3);
    EXPECT_EQ(S::GetBloodParticleDisplayerMaxCount(), 10000);
    EXPECT_FALSE(S::GetBloom());
    EXPECT_EQ(S::GetPlayerName(), "");
    // With no stored width, height or refresh rate, the screen's present resolution stands in.
    EXPECT_EQ(S::GetUserResolution(), engine::Screen::currentResolution());
    EXPECT_EQ(S::persistentSave.wins, 0);
    EXPECT_TRUE(S::banList.banItems.empty());
}

TEST_F(SettingsGetters, SensitivitiesRoundToTwoDecimalsHalvesToEven) {
    // 0.125 and 0.375 are exact in binary, so times 100 they are true ties: 12.5 goes down to 12
    // and 37.5 up to 38, both even. 0.126 is no tie and rounds to 0.13 as usual.
    const struct {
        float stored, read;
    } cases[] = {{0.125f, 0.12f}, {0.375f, 0.38f}, {0.5f, 0.5f},
                 {0.126f, 0.13f}, {2.0f, 2.0f},    {150.f, 150.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        S::SetMouseSensitivity(c.stored);
        S::SetControllerSensitivity(c.stored);
        EXPECT_FLOAT_EQ(S::GetMouseSensitivity(), c.read);
        EXPECT_FLOAT_EQ(S::GetControllerSensitivity(), c.read);
    }
}

TEST_F(SettingsGetters, GainsReadAsDecibelsOfTheClampedGain) {
    // The decibels are 20 * log10(gain), with the gain held between 0.0001 and 1. Zero and
    // negative gains therefore give -80, 0.0002 gives -73.98, and 1e30 gives 0. NaN has to land on
    // the floor too, although std::clamp would let it through.
    const struct {
        float gain, decibels;
    } cases[] = {{1.f, 0.f},
                 {0.5f, -6.0206f},
                 {0.f, -80.f},
                 {0.0002f, -73.9794f},
                 {1e30f, 0.f},
                 {-3.f, -80.f},
                 {std::numeric_limits<float>::quiet_NaN(), -80.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        S::SetMasterVolume(c.gain);
        S::SetEffectsVolume(c.gain);
        S::SetMusicVolume(c.gain);
        S::SetVoiceChatVolume(c.gain);
        EXPECT_NEAR(S::GetMasterVolume(), c.decibels, 1e-3f);
        EXPECT_NEAR(S::GetEffectsVolume(), c.decibels, 1e-3f);
        EXPECT_NEAR(S::GetMusicVolume(), c.decibels, 1e-3f);
        EXPECT_NEAR(S::GetVoiceChatVolume(), c.decibels, 1e-3f);
    }
}

TEST_F(SettingsGetters, VoiceChatDeafensBelowTheSmallestAudibleGain) {
    struct Switch : bw::IVoiceChatDeafen {
        // Stays empty until the first call, so a switch that was never called differs from one
        // that was set to false.
        std::optional<bool> deafened;
        void SetLocalUserDeafened(bool d) override { deafened = d; }
    };
    auto voiceChat = std::make_shared<Switch>();
    std::optional<bool>& deafened = voiceChat->deafened;
    S::SetVoiceChatVolume(0.f);
    S::GetVoiceChatVolume();  // no voice chat: nothing to switch
    bw::CoreServices::voiceChatDeafen.Install(voiceChat);
    // Reading the volume is what sets the switch; setting the volume alone does not reach voice
    // chat in this test. A gain of 0 deafens, while 0.0002 lies above the floor and lets the user
    // hear again.
    S::GetVoiceChatVolume();
    EXPECT_EQ(deafened, true);
    S::SetVoiceChatVolume(0.0002f);
    S::GetVoiceChatVolume();
    EXPECT_EQ(deafened, false);
}

TEST_F(SettingsGetters, QualityPreferencesMapToShadowResolutionAndBloodBudget) {
    // Each step from 0 to 4 has its own pair of values. Numbers outside that range, such as 5 and
    // -1, fall back to the lowest pair, 256 and 500, and not to the nearest step.
    const struct {
        int quality, shadow, blood;
    } cases[] = {{0, 256, 500},    {1, 512, 3500}, {2, 1024, 7000}, {3, 2048, 10000},
                 {4, 4096, 15000}, {5, 256, 500},  {-1, 256, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        bw::PreferenceStore::SetInt("ShadowQuality", c.quality);
        bw::PreferenceStore::SetInt("BloodQuality", c.quality);
        EXPECT_EQ(S::GetMainLightShadowResolution(), c.shadow);
        EXPECT_EQ(S::GetBloodParticleDisplayerMaxCount(), c.blood);
    }
}

TEST_F(SettingsGetters, PreferencesGiveSwitchesNameAndResolution) {
    bw::PreferenceStore::SetInt("Bloom", 1);
    // A switch is on only for 1, so the 2 stored here reads as off.
    bw::PreferenceStore::SetInt("DepthOfField", 2);
    EXPECT_TRUE(S::GetBloom());
    EXPECT_FALSE(S::GetDepthOfField());
    bw::PreferenceStore::SetString("UserName", std::string(200, 'x'));
    // Pins only that a long name is shortened, not the length it is cut to.
    EXPECT_LT(S::GetPlayerName().size(), 200u);
    bw::PreferenceStore::SetInt("ResolutionWidth", 1920);
    bw::PreferenceStore::SetInt("ResolutionHeight", 1080);
    bw::PreferenceStore::SetInt("RefreshRate", 144);
    EXPECT_EQ(S::GetUserResolution(), (engine::Resolution{1920, 1080, 144}));
}

TEST_F(SettingsGetters, AnEmptyLocaleReadsAsPlayerAndIsSavedSo) {
    EXPECT_EQ(S::GetLocale(), "Player");
    ASSERT_TRUE(S::SavePlayerSettings());
    // The replacement reaches the file as well as the caller: the save writes "Player" where the
    // locale was empty.
    EXPECT_NE(Read(S::GetSettingsSavePath()).find(R"("locale": "Player")"), std::string::npos);
    S::SetLocale("ja");
    EXPECT_EQ(S::GetLocale(), "ja");
}

TEST_F(SettingsGetters, CameraRecordIsLiveAndResetsToItsSavedDefaults) {
    // The getter returns a reference to the live record. If it returned a copy, these two changes
    // would be lost and the check on the global would fail.
    S::GetCameraSettings().SetCameraPositionOffset({1, 2, 3});
    S::GetCameraSettings().cameraFov = 90;
    EXPECT_EQ(S::playerSettings.playerCameraSettings.cameraPositionOffset(), engine::Vector3(1, 2, 3));
    ASSERT_TRUE(S::ResetCameraSettings());
    EXPECT_EQ(S::GetCameraSettings(), bw::PlayerCameraSettings());
    S::playerSettings = {};
    // Reads the file and not the record, which proves that the camera reset also saved.
    EXPECT_EQ(Read(S::GetSettingsSavePath()), Golden("defaults_Settings.json"));
}

using SettingsProgress = SettingsTest;

TEST_F(SettingsProgress, TheMoveEditorHelpShowsOncePerSaveFolder) {
    S::LoadTutorialSettings();
    // The first call returns true, then clears the flag and saves it. That is why the load below,
    // which starts from defaults, still finds it cleared.
    EXPECT_TRUE(S::GetFirstMoveEditorLoad());
    EXPECT_FALSE(S::GetFirstMoveEditorLoad());
    S::LoadTutorialSettings();  // a restart
    EXPECT_FALSE(S::GetFirstMoveEditorLoad());
    // The general first-load flag is separate and is not used up by the move editor's flag.
    EXPECT_TRUE(S::tutorialSettings.firstLoad);
}

TEST_F(SettingsProgress, FirstLoadIsTrueOnlyWithoutTheOldPreferenceKey) {
    bw::PreferenceStore::SetInt("FirstLoad", 1);  // a player from before the tutorial file
    S::LoadTutorialSettings();
    // The old key makes the answer false even though the tutorial record still says first load.
    EXPECT_FALSE(S::GetFirstLoad());
    S::LoadTutorialSettings();
    EXPECT_FALSE(S::tutorialSettings.firstLoad);  // cleared and saved all the same

    // With both the file and the old key gone, the player counts as new again: the first call
    // answers true and the second false.
    fs::remove(S::GetTutorialSettingsSavePath());
    bw::PreferenceStore::DeleteKey("FirstLoad");
    S::LoadTutorialSettings();
    EXPECT_TRUE(S::GetFirstLoad());
    EXPECT_FALSE(S::GetFirstLoad());
}

TEST_F(SettingsProgress, AWinCountsAndKeepsTheHardestDifficulty) {
    S::LoadPersistentSave();
    ASSERT_TRUE(S::PersistentSaveGameWon(bw::SinglePlayerDifficultyType::Hard));
    // The easier win comes second on purpose. It raises the count to 2 but must not lower the
    // hardest win from Hard to Normal.
    ASSERT_TRUE(S::PersistentSaveGameWon(bw::SinglePlayerDifficultyType::Normal));
    // The values come back from the file, so each win has to save itself without a separate call.
    S::LoadPersistentSave();
    EXPECT_EQ(S::persistentSave.wins, 2);
    EXPECT_EQ(S::persistentSave.hardestWin, bw::SinglePlayerDifficultyType::Hard);
}

TEST_F(SettingsProgress, BanItemsAreRemovedByIdentityAndSavedOnlyWhenAsked) {
    auto banned =
        std::make_shared<bw::BanItem>(bw::BanItem{"10.0.0.2", "Grief", bw::TolvaneServerType::DirectIp});
    S::AddItemToBanList(banned);
    EXPECT_FALSE(fs::exists(S::GetSettingsBanListPath()));
    // Has the same contents but is another object. Removal compares pointers, so passing this one
    // leaves the list as it was, and a caller must pass the very item that is in the list.
    auto lookalike = std::make_shared<bw::BanItem>(*banned);
    S::RemoveItemFromBanList(lookalike);
    ASSERT_EQ(S::banList.banItems.size(), 1u);
    S::RemoveItemFromBanList(banned);
    EXPECT_TRUE(S::banList.banItems.empty());

    // Writes the list with one item. The lookalike added next exists only in memory, so the load
    // restores a single item.
    ASSERT_TRUE(S::AddItemToBanListAndSave(banned));
    S::AddItemToBanList(lookalike);
    S::LoadBanList();  // leaving the options without saving drops the unsaved item
    ASSERT_EQ(S::banList.banItems.size(), 1u);
    EXPECT_EQ(S::banList.banItems[0]->address, "10.0.0.2");
    EXPECT_EQ(S::banList.banItems[0]->type, bw::TolvaneServerType::DirectIp);
}

// Every global of the hub starts over with the engine: the next fixture does not find what this one set.
TEST_F(SettingsFiles, TheNextFixtureFindsTheFlagsTheRecordsAndTheCustomTextureAtTheirDefaults) {
    // Taken as text before anything is changed, so whole records can be compared later without
    // naming each member.
    const std::string defaults[] = {
        bw::SettingsJson::Write(bw::PlayerSettings{}), bw::SettingsJson::Write(bw::TutorialSettings{}),
        bw::SettingsJson::Write(bw::PersistentSave{}), bw::SettingsJson::Write(bw::BanList{})};
    S::initiated = S::networkDebugging = S::freecam = S::disableMovesetLocalization = true;
    S::localizationTableName = "Other";
    S::localizationTableNameAssets = "OtherImages";
    // Changes the value relative to the present one, so it differs from the default whatever that
    // is. The sensitivity below does the same.
    S::SetShowFPS(!S::GetShowFPS());
    S::SetMouseSensitivity(S::GetMouseSensitivity() + 1);
    S::tutorialSettings.firstLoad = false;
    S::persistentSave.wins = 7;
    S::AddItemToBanList(std::make_shared<bw::BanItem>(bw::BanItem{"10.0.0.2", "Grief"}));
    S::customPlayerTexture = std::make_shared<engine::Texture2D>(4, 4);
    S::customTextureBytes = {0xff, 0xd8, 0xff};
    // Makes sure that the texture is really set, or the null check after the restart would prove
    // nothing.
    ASSERT_TRUE(S::GetCustomPlayerTexture());

    // Ends one fixture and starts the next inside the same test. The order matters: the framework
    // calls TearDown once more at the end, and SetUp here gives that call its partner.
    TearDown();
    SetUp();
    EXPECT_FALSE(S::initiated);
    EXPECT_FALSE(S::networkDebugging);
    EXPECT_FALSE(S::freecam);
    EXPECT_FALSE(S::disableMovesetLocalization);
    EXPECT_EQ(S::localizationTableName, "");
    // This name has a default that is not empty, unlike the text table's, so a reset that just
    // cleared both names would fail here.
    EXPECT_EQ(S::localizationTableNameAssets, "LocalizedImages");
    EXPECT_EQ(bw::SettingsJson::Write(S::playerSettings), defaults[0]);
    EXPECT_EQ(bw::SettingsJson::Write(S::tutorialSettings), defaults[1]);
    EXPECT_EQ(bw::SettingsJson::Write(S::persistentSave), defaults[2]);
    EXPECT_EQ(bw::SettingsJson::Write(S::banList), defaults[3]);
    // The texture and its bytes are stored apart, so both have to be dropped.
    EXPECT_EQ(S::GetCustomPlayerTexture(), nullptr);
    EXPECT_TRUE(S::GetCustomPlayerTextureBytes().empty());
}

}  // namespace
}  // namespace bwtest
