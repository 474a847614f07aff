// The options menu on its authored template: the rules as data, the 28 rows from widget to stored value,
// the round trip of what Save writes, live previews and what Back drops, and the key-binding, ban-list and
// texture editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/combat/fighter_wound_paint.h"
#include "content/composition_root.h"
#include "content/fighter/player_texture_layout.h"
#include "content/maps/fight_maps.h"
#include "content/modes/fight_set_up_content.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/options_scene.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/command_line.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/platform/file_picker.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/combat/particle_displayer.h"
#include "src/core/localization_helpers.h"
#include "src/core/preference_store.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/player_input_manager.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/game_menu.h"
#include "src/modes/image_select.h"
#include "src/modes/keybind_option_row.h"
#include "src/modes/local_fight.h"
#include "src/modes/player_options_manager.h"
#include "src/modes/players_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/ban_list_item_row.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/option_rows.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using bw::PlayerOptionsManager;
using bw::SettingPanel;
namespace SH = bw::SettingsHelper;
namespace Pref = bw::PreferenceStore;

// ---- The rules as data
// --------------------------------------------------------------------------------------

TEST(OptionsRules, MsaaMapsBothWays) {
    // The stored side is a free integer, so the mapping has to take whatever the pref holds. The
    // sample counts 1, 2, 4 and 8 give entries 0 to 3. Zero, a negative number, a value between
    // two entries such as 3 and one past the end such as 16 fall back to entry 0, so the dropdown
    // never gets an index outside its list.
    const std::pair<int, int> stored[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {0, 0}, {3, 0}, {16, 0}, {-2, 0}};
    for (auto [samples, index] : stored)
        EXPECT_EQ(PlayerOptionsManager::MsaaIndexFor(samples), index) << samples;
    // Index i stands for 1 << i samples, so entry 3 gives 8. With the table above this makes the
    // two functions inverses on the four valid counts, which is what lets a load followed by a
    // save leave the pref as it was.
    const std::pair<int, int> chosen[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}};
    for (auto [index, samples] : chosen)
        EXPECT_EQ(PlayerOptionsManager::MsaaSamplesFor(index), samples) << index;
}

TEST(OptionsRules, WindowModesPerPlatform) {
    using M = FullScreenMode;
    // The order counts as much as the content, because the dropdown works by index. Index 0 is
    // FullScreenWindow on Linux, macOS and Android but ExclusiveFullScreen on Windows, and the
    // tests below that set the window mode to index 0 expect "FullScreenWindow" to be stored.
    const std::pair<RuntimePlatform, std::vector<M>> cases[] = {
        {RuntimePlatform::WindowsPlayer, {M::ExclusiveFullScreen, M::FullScreenWindow, M::Windowed}},
        {RuntimePlatform::OSXPlayer, {M::FullScreenWindow, M::MaximizedWindow, M::Windowed}},
        {RuntimePlatform::LinuxPlayer, {M::FullScreenWindow, M::Windowed}},
        {RuntimePlatform::Android, {M::FullScreenWindow, M::Windowed}},
    };
    for (const auto& [platform, modes] : cases)
        EXPECT_EQ(PlayerOptionsManager::WindowModesFor(platform), modes);
    // The pref keeps the mode as text, so name and parser must be inverses for the four modes.
    // Renaming one would orphan stored values.
    for (M mode : {M::ExclusiveFullScreen, M::FullScreenWindow, M::MaximizedWindow, M::Windowed})
        EXPECT_EQ(PlayerOptionsManager::ParseWindowMode(PlayerOptionsManager::WindowModeName(mode)), mode);
    EXPECT_EQ(PlayerOptionsManager::WindowModeName(M::Windowed), "Windowed");
    // Parsing is case-sensitive: a text that differs only in case yields no mode instead of a near
    // match.
    EXPECT_FALSE(PlayerOptionsManager::ParseWindowMode("windowed"));
}

TEST(OptionsRules, VolumeTextRoundsHalvesToEven) {
    // 0.125 and 0.375 are exact in binary, so times 100 they are true ties: 12.5 goes down to the
    // even 12 and 37.5 goes up to the even 38. Rounding halves up would show 13 for the first. The
    // smallest gain, 0.0001, shows as 0.
    const std::pair<float, const char*> cases[] = {{0.0001f, "0"}, {0.125f, "12"}, {0.375f, "38"},
                                                   {0.5f, "50"},   {0.994f, "99"}, {1.0f, "100"}};
    for (auto [value, text] : cases) EXPECT_EQ(PlayerOptionsManager::VolumeText(value), text) << value;
}

TEST(OptionsRules, KeybindRowHeightTwoEntriesALine) {
    // Two entries share a line, the first line takes 60 and each further line adds 50. Five
    // entries need three lines: 60 + 2 * 50 = 160. A row without entries keeps the height of one
    // line.
    const std::pair<int, float> cases[] = {{0, 60}, {1, 60}, {2, 60}, {3, 110}, {4, 110}, {5, 160}};
    for (auto [n, height] : cases) EXPECT_EQ(PlayerOptionsManager::KeybindRowHeight(n), height) << n;
}

TEST(OptionsRules, ResolutionsGroupedBySizeWithTheCurrentOneAdded) {
    // 800 x 600 is listed at two refresh rates and must collapse into one entry, so four supported
    // modes give three options. The current 1280 x 720 is among them and adds nothing.
    const std::vector<Resolution> supported = {
        {800, 600, 60}, {1280, 720, 60}, {800, 600, 75}, {1920, 1080, 60}};
    const auto list = PlayerOptionsManager::ResolutionsFor(supported, 1280, 720);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (bw::ResolutionOption{800, 600, 0}));
    EXPECT_EQ(list[2].Text(), "1920 x 1080");
    // A current size that the screen does not list is appended as a fourth entry at the end, so
    // the dropdown has something to select for it.
    const auto without = PlayerOptionsManager::ResolutionsFor(supported, 1366, 768);
    ASSERT_EQ(without.size(), 4u);
    EXPECT_EQ(without.back(), (bw::ResolutionOption{1366, 768, 0}));
}

TEST(OptionsRules, LocalesCountByCodeOrLanguagePart) {
    // A locale is accepted by its full code or by the part before the dash, so "zh" alone counts,
    // but a mere prefix match does not: "zhx" is refused. Pseudo locales are refused even though
    // "zh" is a known language, and the word in the name is recognised in capitals too.
    const std::pair<Locale, bool> cases[] = {
        {{"zh-CN", "简体中文"}, true},          {{"zh", "中文"}, true},
        {{"fr-FR", "Français"}, true},          {{"xx-YY", "Nowhere"}, false},
        {{"zh-XA", "Chinese (Pseudo)"}, false}, {{"en", "PSEUDO english"}, false},
        {{"zhx", "Not a part"}, false},
    };
    for (const auto& [locale, offered] : cases)
        EXPECT_EQ(PlayerOptionsManager::LocaleOffered(locale), offered) << locale.code << " " << locale.name;
}

TEST(OptionsRules, TextureLayoutMatchesTheAtlasOnlyAsItIs) {
    auto cells = bw::PlayerTextureLayout::AtlasCells();
    // The layout image is a generated file kept with the content. This test ties it to the cells
    // in code, so changing the atlas without writing the image again fails here.
    auto committed = Texture2D::LoadFromFile(Paths::ContentPath() / bw::OptionsScene::kLayoutImage);
    ASSERT_TRUE(committed) << "run texture_layout write";
    EXPECT_EQ(committed->width(), 1024);
    EXPECT_TRUE(bw::PlayerTextureLayout::Matches(*committed, cells));
    // Moving a single cell by 0.01 must already count as a mismatch. That shows Matches compares
    // the drawn cells and not just the size of the image.
    cells[7].x += 0.01f;
    EXPECT_FALSE(bw::PlayerTextureLayout::Matches(*committed, cells));
}

// ---- The menu on its template
// -------------------------------------------------------------------------------

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, which the file comparisons below depend on. A file
    // that cannot be opened reads as an empty string, so a missing file and an empty one look the
    // same to callers.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the game at its main menu for each test, on a data folder that outlives Restart(). Tests
// reach the menu through Open(), change it through its widgets, and then look at the prefs, the
// files or the hub. The usual round trip is Open, change, SaveAll, Restart, Open again. Pointers
// into the menu or the scene must be fetched anew after a Restart.
class OptionsMenu : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Start();
    }
    void TearDown() override {
        // The scene parameters and the input system are global state. They are cleared before the
        // base fixture tears the engine down, so that the next test in the same process starts
        // without them.
        bw::SceneManagerWithParameters::parameters.reset();
        InputSystem::Reset();
        EngineTest::TearDown();
    }
    /// The game from its first scene, on the same data folder.
    void Start() {
        Log::SetStderrMinimum(LogType::Exception);
        // This size is the one a plain Save stores: the resolution row in
        // EveryRowLandsInItsRecordPrefOrFile expects 1280 and 720 without touching the dropdown.
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        InputSystem::Initialize({});
        // Taken again on each Start, after the input system was reset, so that Press() queues its
        // events on the keyboard of the current input system and not on the one from before a
        // Restart.
        keyboard = Keyboard::current();
        bw::CompositionRoot::Install();
        // The mixer must be registered under this name before a scene loads. The volume sliders
        // preview on it and the tests load it by the same name to read the levels back.
        Resources::Register<AudioMixer>("AudioMixer", AudioMixer::CreateDefault());
        bw::RegisterMainMenuScene();
        bw::OptionsScene::RegisterContent();
        bw::OptionsScene::RegisterScene();
        Load("MainMenu");
    }
    /// Engine and hub torn down, the same folder kept.
    void Restart() {
        // The order here makes a restart honest. Reset drops the engine's state, Reload replaces
        // the prefs in memory with those in the file, and clearing the flag makes the settings hub
        // read its files again instead of keeping the values it holds. Without the last two steps
        // a test could pass on values that were never written.
        Engine::Reset();
        Prefs::Reload();
        SH::initiated = false;
        Start();
    }
    void Load(const std::string& scene) {
        // An ASSERT in a helper returns from the helper, not from the test that called it. Callers
        // therefore still check what they get afterwards.
        ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene(scene)) << scene;
        // A scene change takes an unknown number of frames, so this waits for the name with a
        // limit of 120. The two frames after it let the objects of the new scene start before a
        // test touches them.
        for (int i = 0; i < 120 && SceneManager::GetActiveScene().name() != scene; ++i) RunFrames(1);
        RunFrames(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name(), scene);
    }
    PlayerOptionsManager* Open() {
        Load("Options");
        // Null when the scene did not come up or no menu took the slot, which is why the tests
        // assert the result first.
        return PlayerOptionsManager::singleton.get();
    }
    void Press(const char* key) {
        // Press and release go into separate frames, so that the code under test sees the key down
        // for one whole frame. Both in one frame could cancel out before anything reads them.
        InputSystem::QueueButton(*keyboard, key, true);
        RunFrames(1);
        InputSystem::QueueButton(*keyboard, key, false);
        RunFrames(1);
    }
    static void Click(const Ref<Button>& button) {
        ASSERT_TRUE(button);
        // Invokes the listeners directly, without pointer, selection or hit testing. This lets
        // tests click buttons on a panel that is not the visible one. Tests that care about how
        // the click came about select the button and queue a key instead.
        button->onClick.Invoke();
    }
    std::filesystem::path UserFile(const char* name) const { return SH::GetUserSavePath() / name; }
    // Everything that Save writes as text, keyed by file name so that a failed comparison says
    // which file differs. The three settings files lie in the user save folder, while prefs.json
    // lies directly in the data folder.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const char* name : {"Settings.json", "BanList.json", "KeyBindings.json"})
            files[name] = ReadFile(UserFile(name));
        files["prefs.json"] = ReadFile(dataDir() / "prefs.json");
        return files;
    }
    static bw::KeybindOptionRow* Row(PlayerOptionsManager& m, const std::string& action) {
        // Looks for the name of the action, not the label on screen, which is localized. Changing
        // bindings can rebuild rows, so callers fetch the row again after a delete instead of
        // keeping the old pointer.
        for (auto& row : m.keybindOptionRows)
            if (row && row->keybindName == action) return row.get();
        return nullptr;
    }
    static bw::BasicConfirmDialog* OpenConfirm() {
        // A dialog object that exists but is hidden does not count as open, hence the check on the
        // hierarchy and not just on existence.
        for (auto* d : FindObjectsOfType<bw::BasicConfirmDialog>())
            if (d->gameObject()->activeInHierarchy()) return d;
        return nullptr;
    }

    Keyboard* keyboard = nullptr;
};

TEST_F(OptionsMenu, OpensAsTheSlotAndBackReturnsToTheMainMenu) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // Opening fills two places, the menu's own singleton and the slot in the flow services through
    // which other code finds it. Both must be released again on the way out, along with the two
    // flags of the general manager.
    EXPECT_EQ(bw::FlowServices::optionsMenu.get(), m);
    ASSERT_TRUE(bw::GeneralManager::singleton);
    EXPECT_TRUE(bw::GeneralManager::singleton->playerOptionsVisible);
    EXPECT_FALSE(bw::GeneralManager::singleton->userControlsEnabled);
    EXPECT_TRUE(m->gameplaySettingsPanel->activeSelf());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), m->cancelButton->gameObject());

    // A real key press, so that the route from the keyboard to Back is tested too. Leaving loads a
    // scene, which takes some frames, hence the wait below.
    Press("escape");
    for (int i = 0; i < 60 && SceneManager::GetActiveScene().name() != "MainMenu"; ++i) RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_FALSE(bw::FlowServices::optionsMenu);
    EXPECT_FALSE(PlayerOptionsManager::singleton);
    // The general manager outlives the options scene, so its flags would stay wrong for the rest
    // of the game if the menu did not put them back.
    EXPECT_FALSE(bw::GeneralManager::singleton->playerOptionsVisible);
    EXPECT_TRUE(bw::GeneralManager::singleton->userControlsEnabled);
}

TEST_F(OptionsMenu, ASecondMenuDestroysItselfAndNeverTakesTheSlot) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // The Ref turns empty when its object is destroyed, which is how the test sees the second menu
    // go. Destruction takes effect at the end of a frame, so frames must run before the check.
    Ref<GameObject> second(Templates::Instantiate(bw::OptionsScene::kTemplate));
    ASSERT_TRUE(second);
    RunFrames(2);
    EXPECT_FALSE(second);
    // The second menu's own teardown must not clear what belongs to the first. If it released the
    // slot or the visible flag on its way out, the open menu would be lost to the rest of the
    // game.
    EXPECT_EQ(PlayerOptionsManager::singleton.get(), m);
    EXPECT_EQ(bw::FlowServices::optionsMenu.get(), m);
    EXPECT_TRUE(bw::GeneralManager::singleton->playerOptionsVisible);
}

TEST_F(OptionsMenu, PanelsShowOneAtATimeAndAnUnknownValueShowsSound) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // These numbers are pinned because panels are also chosen by casting an integer, as the loop
    // over 0 to 6 in NoScreenOfTheMenuShowsATextKey does. Inserting a panel in the middle would
    // shift them.
    EXPECT_EQ(int(SettingPanel::Credits), 5);
    EXPECT_EQ(int(SettingPanel::Multiplayer), 6);
    const std::pair<SettingPanel, Ref<GameObject>*> cases[] = {
        {SettingPanel::Camera, &m->cameraSettingsPanel},
        {SettingPanel::Graphics, &m->graphicsSettingsPanel},
        {SettingPanel::Keybindings, &m->keybindingSettingsPanel},
        {SettingPanel::Credits, &m->creditsSettingsPanel},
        {SettingPanel::Multiplayer, &m->multiplayerSettingsPanel},
        {SettingPanel(42), &m->soundsSettingsPanel},
    };
    for (const auto& [panel, shown] : cases) {
        m->SetVisibleSettingsPanel(panel);
        // Counting the active children of the holder catches an old panel left open next to the
        // right one, which a check of the expected panel alone would miss. The value 42 matches no
        // enumerator and has to end on the sound panel, not on an empty menu.
        int active = 0;
        for (int i = 0; i < m->settingsPanelHolder->childCount(); ++i)
            active += m->settingsPanelHolder->GetChild(i)->gameObject()->activeSelf();
        EXPECT_EQ(active, 1) << int(panel);
        EXPECT_TRUE((*shown)->activeSelf()) << int(panel);
    }
}

// Every row: set through its widget as a player would, saved, and found where it is stored.
TEST_F(OptionsMenu, EveryRowLandsInItsRecordPrefOrFile) {
    // The name row takes part in Save only when the game was started with this switch. The command
    // line is global, so the end of the test sets it back.
    engine::CommandLine::Set({"bladework", "-customname"});
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    const std::filesystem::path picture = dataDir() / "picked.png";
    {
        Texture2D image(32, 32);
        image.Fill(Color(0.2f, 0.6f, 0.3f, 1));
        ASSERT_TRUE(image.SavePNG(picture));
    }
    // One row of the menu: what a player does to its widget, and whether the value arrived. The
    // two halves run in separate loops with a single save between them, so a row that overwrites
    // another one's value is caught as well.
    struct RowCase {
        const char* row;
        std::function<void()> set;
        std::function<bool()> stored;
    };
    // A reference into the hub's record, not a copy, so the lambdas below see the values as they
    // are after SaveAll.
    auto& generic = SH::playerSettings.playerGenericSettings;
    // The language and resolution rows change nothing and check what a plain Save leaves. Rows
    // that expect a stored 0 pass -1 as the default, so that a missing key is not mistaken for it.
    // The mouse row types "1,25" to show that a comma works as the decimal sign and gives 1.25.
    const RowCase rows[] = {
        {"1 name", [&] { m->nameInput->SetText("Zhang"); },
         [] { return Pref::GetString("UserName") == "Zhang"; }},
        {"2 texture", [&] { m->customPlayerTextureImageSelect->FileSelected(picture); },
         [] { return std::filesystem::exists(SH::GetCustomPlayerTextureSavePath()); }},
        {"3 fps", [&] { m->showFPSToggle->SetIsOn(true); }, [&] { return generic.showFPS; }},
        {"4 replay", [&] { m->recordReplayToggle->SetIsOn(false); }, [&] { return !generic.recordReplay; }},
        {"5 custom textures", [&] { m->allowCustomTexturesDropdown->SetValue(2); },
         [&] { return generic.allowCustomPlayerTextures == bw::AllowCustomTextureOptionsType::Disable; }},
        {"6 mouse", [&] { m->mouseSensitivitySlider->ChangeValueText("1,25"); },
         [&] { return generic.mouseFreeLookSensitivity == 1.25f; }},
        {"7 mouse turning", [&] { m->disableMouseTurning->SetIsOn(true); },
         [&] { return generic.disableMouseTurning; }},
        {"8 controller", [&] { m->controllerSensitivitySlider->ChangeValue(321.5f); },
         [&] { return generic.controllerFreeLookSensitivity == 321.5f; }},
        {"9 invert y", [&] { m->InvertCameraY->SetIsOn(true); }, [&] { return generic.invertCameraY; }},
        {"10 time scale", [&] { m->timeScaleAffectCameraTurnSpeedToggle->SetIsOn(false); },
         [&] { return !generic.timeScaleAffectCameraTurnSpeed; }},
        {"11 attack direction", [&] { m->showAttackDirectionToggle->SetIsOn(false); },
         [&] { return !generic.showAttackDirection; }},
        {"12 turn type", [&] { m->turnTypeDropdown->SetValue(1); },
         [&] { return generic.playerTurnType == bw::PlayerTurnType::TurnCamera; }},
        {"13 language", [] {}, [&] { return generic.locale.empty() || generic.locale == "Player"; }},
        {"14 inversions",
         [&] {
             // Just two of the four inversions are switched on, one for attacks and one for
             // blocks, on different axes. If two toggles were wired to each other's field, one of
             // the four conditions below would fail.
             m->invertVerticalAttack->SetIsOn(true);
             m->invertHorizontalBlock->SetIsOn(true);
         },
         [] {
             const auto& d = SH::GetDefaultMovesetSettings();
             return d.invertVerticalAttacks && !d.invertHorizontalAttacks && !d.invertVerticalBlocks &&
                    d.invertHorizontalBlocks;
         }},
        {"15 camera",
         [&] {
             // Setting one axis must leave its neighbours at their defaults, so the position
             // becomes (1.5, 1.8, -1.8). The field of view is kept as a whole number with the
             // fraction cut off: 90.7 is stored as 90, where rounding would give 91.
             m->cameraPositionOffsetXSlider->ChangeValue(1.5f);
             m->cameraTargetOffsetYSlider->ChangeValue(-0.25f);
             m->cameraFOV->ChangeValue(90.7f);
         },
         [] {
             const auto& c = SH::GetCameraSettings();
             return c.cameraPositionOffset() == Vector3(1.5f, 1.8f, -1.8f) &&
                    c.cameraTargetOffset() == Vector3(0, -0.25f, 0) && c.cameraFov == 90;
         }},
        {"16 bloom", [&] { m->bloomToggle->SetIsOn(true); }, [] { return Pref::GetInt("Bloom") == 1; }},
        {"17 depth of field", [&] { m->depthOfFieldToggle->SetIsOn(true); },
         [] { return Pref::GetInt("DepthOfField") == 1; }},
        {"18 resolution", [] {},
         [] { return Pref::GetInt("ScreenWidth") == 1280 && Pref::GetInt("ScreenHeight") == 720; }},
        {"19 window mode", [&] { m->windowModeDropdown->SetValue(0); },
         [] { return Pref::GetString("WindowMode") == "FullScreenWindow"; }},
        {"20 vsync", [&] { m->vSyncToggle->SetIsOn(false); }, [] { return Pref::GetInt("VSync", -1) == 0; }},
        {"21 fps limit", [&] { m->fpsLimitSlider->SetValue(144); },
         [] { return Pref::GetInt("FpsLimit") == 144; }},
        {"22 post AA", [&] { m->postProcessingAADropdown->SetValue(2); },
         [] { return Pref::GetInt("PostProcessingAA") == 2; }},
        {"23 msaa", [&] { m->msaaDropdown->SetValue(2); }, [] { return Pref::GetInt("MSAA") == 4; }},
        {"24 shadows", [&] { m->shadowQualityDropdown->SetValue(1); },
         [] { return Pref::GetInt("ShadowQuality") == 1; }},
        {"25 blood", [&] { m->bloodQualityDropdown->SetValue(0); },
         [] { return Pref::GetInt("BloodQuality", -1) == 0; }},
        {"26 volumes",
         [&] {
             // Four different values, so that a slider wired to the wrong volume shows up. The
             // comparison below is exact on purpose: the float must come back from the file bit
             // for bit.
             m->masterVolumeSlider->SetValue(0.25f);
             m->effectsVolumeSlider->SetValue(0.5f);
             m->musicVolumeSlider->SetValue(0.75f);
             m->voiceChatVolumeSlider->SetValue(0.1f);
         },
         [] {
             const auto& a = SH::playerSettings.playerAudioSettings;
             return a.masterVolume == 0.25f && a.effectsVolume == 0.5f && a.musicVolume == 0.75f &&
                    a.voiceChatVolume == 0.1f;
         }},
        {"27 chat", [&] { m->chatDropdown->SetValue(2); },
         [] { return SH::GetChatOption() == bw::ChatOption::HideAutomatically; }},
        {"28 ban type",
         [&] {
             // The address has to be set before the add, because an empty one adds nothing. The
             // type is set by hand too, since the dropdown starts at 1 and index 0 is the direct
             // IP.
             m->banListAddress->SetText("10.0.0.7");
             m->banListTypeDropdown->SetValue(0);
             m->AddToBanList();
         },
         [] {
             return SH::banList.banItems.size() == 1 &&
                    SH::banList.banItems[0]->type == bw::TolvaneServerType::DirectIp;
         }},
    };
    // All changes come first and then one save, as in a real visit to the menu.
    for (const RowCase& row : rows) row.set();
    m->SaveAll();
    // What is checked is what the files hold: the hub read them again on Save.
    for (const RowCase& row : rows) EXPECT_TRUE(row.stored()) << row.row;
    // Save does not just store the two screen values, it also applies them to the running game.
    EXPECT_EQ(Screen::vSyncCount(), 0);
    EXPECT_EQ(Screen::targetFrameRate(), 144);
    EXPECT_NE(ReadFile(UserFile("BanList.json")).find("10.0.0.7"), std::string::npos);
    engine::CommandLine::Set({"bladework"});
}

TEST_F(OptionsMenu, LoadThenSaveLeavesEveryFileAsItWas) {
    // A starting state for the round trip, named so that SCOPED_TRACE can tell which one failed.
    struct Case {
        const char* name;
        std::function<void(PlayerOptionsManager&)> change;
    };
    const Case cases[] = {
        {"defaults", [](PlayerOptionsManager&) {}},
        {"every value, vsync off",
         [](PlayerOptionsManager& m) {
             m.showFPSToggle->SetIsOn(true);
             m.allowCustomTexturesDropdown->SetValue(1);
             // Values such as 0.37, 12.34 and -3.3 have no exact binary form. They show whether
             // the number written to the file is precise enough to read back as the same float and
             // be written as the same text again.
             m.mouseSensitivitySlider->ChangeValue(0.37f);
             m.controllerSensitivitySlider->ChangeValue(12.34f);
             m.turnTypeDropdown->SetValue(1);
             m.invertVerticalBlock->SetIsOn(true);
             m.cameraPositionOffsetZSlider->ChangeValue(-3.3f);
             m.cameraFOV->ChangeValue(100);
             // Vsync goes off before the limit is set, because the limit slider is not
             // interactable while vsync is on.
             m.vSyncToggle->SetIsOn(false);
             m.fpsLimitSlider->SetValue(77);
             m.msaaDropdown->SetValue(3);
             m.bloodQualityDropdown->SetValue(4);
             m.masterVolumeSlider->SetValue(0.3f);
             m.voiceChatVolumeSlider->SetValue(0.0001f);
             m.chatDropdown->SetValue(0);
             m.banListAddress->SetText("76561198000000000");
             m.banListName->SetText("griefer");
             m.AddToBanList();
             // A binding that was added but not yet given a key must survive the round trip as
             // well.
             m.AddBindingForInputAction(&m.userControls->PlayerActionMap().Action5());
             m.recordReplayToggle->SetIsOn(false);
             m.disableMouseTurning->SetIsOn(true);
             m.InvertCameraY->SetIsOn(true);
             m.timeScaleAffectCameraTurnSpeedToggle->SetIsOn(false);
             m.showAttackDirectionToggle->SetIsOn(false);
             m.invertVerticalAttack->SetIsOn(true);
             m.invertHorizontalAttack->SetIsOn(true);
             m.invertHorizontalBlock->SetIsOn(true);
             m.cameraPositionOffsetXSlider->ChangeValue(0.7f);
             m.cameraTargetOffsetZSlider->ChangeValue(1.15f);
             m.windowModeDropdown->SetValue(0);
             m.bloomToggle->SetIsOn(true);
             m.depthOfFieldToggle->SetIsOn(true);
             m.postProcessingAADropdown->SetValue(0);
             m.shadowQualityDropdown->SetValue(2);
             m.effectsVolumeSlider->SetValue(0.45f);
             m.musicVolumeSlider->SetValue(0.05f);
         }},
        {"vsync on", [](PlayerOptionsManager& m) { m.vSyncToggle->SetIsOn(true); }},
    };
    // The cases share one data folder and build on each other. The last one starts from what the
    // second one stored, vsync off and a limit of 77, and so tests that switching vsync on does
    // not disturb the rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerOptionsManager* m = Open();
        ASSERT_TRUE(m);
        c.change(*m);
        m->SaveAll();
        RunFrames(2);
        // Taken after the first save and compared after the second. Between the two lie a full
        // restart and a visit that changes nothing, so a difference means that loading or saving
        // altered a value on its own.
        const auto written = Files();
        const auto fps = Pref::GetInt("FpsLimit", -1);
        Restart();
        m = Open();
        ASSERT_TRUE(m);
        // Saving without touching a widget writes back whatever the widgets were loaded with. A
        // value clamped, rounded or defaulted during loading comes to light here.
        m->SaveAll();
        RunFrames(2);
        EXPECT_EQ(Files(), written);
        EXPECT_EQ(Pref::GetInt("FpsLimit", -1), fps);
    }
}

TEST_F(OptionsMenu, VsyncOnKeepsTheStoredFrameLimit) {
    Pref::SetInt("FpsLimit", 75);
    Pref::SetInt("VSync", 1);
    // The prefs are changed behind the hub's back, so it has to read them before the menu opens.
    SH::LoadScreenSettings();
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->vSyncToggle->isOn());
    // With vsync on the slider is locked and its label shows a word instead of a number. Save must
    // still write 75 and not something derived from that disabled display. Switching vsync off
    // then brings the number back without reopening the menu.
    EXPECT_FALSE(m->fpsLimitSlider->interactable());
    EXPECT_EQ(m->fpsLimitText->text, bw::LocalizationHelpers::LocalizedText("txt_disabled"));
    m->SaveAll();
    EXPECT_EQ(Pref::GetInt("FpsLimit"), 75);
    m->vSyncToggle->SetIsOn(false);
    EXPECT_TRUE(m->fpsLimitSlider->interactable());
    EXPECT_EQ(m->fpsLimitText->text, "75");
}

TEST_F(OptionsMenu, MsaaOfOneShowsNoneAndFourXStoresFour) {
    Pref::SetInt("MSAA", 1);
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->msaaDropdown->value(), 0);
    EXPECT_EQ(m->msaaDropdown->options()[0]->text, bw::LocalizationHelpers::LocalizedText("txt_none"));
    // Index and sample count differ here, which is the point: index 2 means 4 samples, so saving
    // the raw index would store 2.
    m->msaaDropdown->SetValue(2);
    m->SaveAll();
    EXPECT_EQ(Pref::GetInt("MSAA"), 4);
}

TEST_F(OptionsMenu, SoundSlidersStartFromStoredGainsAndPreviewTheMixer) {
    SH::SetMasterVolume(0.0f);
    SH::SetMusicVolume(0.8f);
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // A stored gain of 0 cannot sit on the slider as it is. It starts at the slider's lower end,
    // since a gain of 0 has no finite decibel value.
    EXPECT_FLOAT_EQ(m->masterVolumeSlider->value(), PlayerOptionsManager::kMinVolume);
    EXPECT_FLOAT_EQ(m->musicVolumeSlider->value(), 0.8f);
    EXPECT_EQ(m->musicVolumeText->text, "80");
    auto mixer = Resources::Load<AudioMixer>("AudioMixer");
    // The preview reaches the mixer at once, before any save. The mixer works in decibels: 20 *
    // log10(0.1) = -20.
    m->musicVolumeSlider->SetValue(0.1f);
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, -20.0f, 1e-3);
    EXPECT_FALSE(m->testAudioSource->isPlaying()) << "music plays no sample";
    // The sample plays at most once per its length, on real time: also at time scale 0.
    Time::SetTimeScale(0);
    m->masterVolumeSlider->SetValue(0.6f);
    const float first = m->lastTestSoundPlayed;
    EXPECT_GT(first, -1.0f);
    // No frame runs between the two changes, so no time has passed and the sample from the first
    // change still counts as playing. The time stamp must stay the same. After 30 frames the next
    // change may play it again.
    m->masterVolumeSlider->SetValue(0.7f);
    EXPECT_EQ(m->lastTestSoundPlayed, first);
    RunFrames(30);
    m->masterVolumeSlider->SetValue(0.8f);
    EXPECT_GT(m->lastTestSoundPlayed, first);
    // The time scale is global and would otherwise stay at 0 for what follows.
    Time::SetTimeScale(1);
    // Back takes the preview off the mixer.
    m->NavigateBack();
    // The mixer must return to the stored gain of 0.8, not stay at the previewed 0.1.
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, SH::GainToDecibels(0.8f), 1e-3);
}

TEST_F(OptionsMenu, CameraPreviewMovesTheCamerasBackRestoresAndResetStoresAtOnce) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    GameObject* follow = GameObject::Create("FollowCamera");
    follow->AddComponent<Camera>();
    auto* camera = follow->AddComponent<bw::CameraSmoothFollow>();
    // The options scene has no follow camera of its own, so the test builds one and hands it to
    // the menu. Over a fight the menu holds the fight's camera already.
    m->cameraSmoothFollows = {camera};
    // One slider changes one axis: x stays 0 and z stays -1.8. The camera moves at once and is
    // marked as previewing, while the stored record keeps its 1.8 until Save.
    m->cameraPositionOffsetYSlider->ChangeValue(3.0f);
    EXPECT_EQ(camera->cameraOffset, Vector3(0, 3.0f, -1.8f));
    EXPECT_TRUE(camera->isPreviewing);
    EXPECT_EQ(SH::GetCameraSettings().cameraPositionOffset(), Vector3(0, 1.8f, -1.8f))
        << "the stored record waits";

    m->cameraFOV->ChangeValue(120);
    // This call only opens the dialog, and nothing is reset until OK is pressed. The selection
    // rests on Cancel, so a confirm key pressed by habit does not wipe the settings.
    m->ResetCameraConfirm();
    bw::BasicConfirmDialog* dialog = OpenConfirm();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), dialog->cancelButton->gameObject());
    dialog->okButton->onClick.Invoke();
    // The reset reaches three places without a Save: the slider goes from 120 back to 60, the
    // camera returns to its default offset, and the settings file is written.
    EXPECT_EQ(m->cameraFOV->value, 60);
    EXPECT_EQ(camera->cameraOffset, Vector3(0, 1.8f, -1.8f));
    EXPECT_NE(ReadFile(UserFile("Settings.json")).find("cameraFov"), std::string::npos);

    m->cameraTargetOffsetXSlider->ChangeValue(2.0f);
    bw::SettingsHelper::LoadCameraSettings();  // what Back applies
    m->NavigateBack();
    // The unsaved 2.0 on x is gone and the default target offset is back. The preview mark must be
    // cleared too, or the camera would go on being treated as under edit.
    EXPECT_EQ(camera->targetOffset, Vector3(0, 0.6f, 0));
    EXPECT_FALSE(camera->isPreviewing);
}

TEST_F(OptionsMenu, BackClosesOnlyWhatIsOpenFirst) {
    engine::CommandLine::Set({"bladework", "-customname"});
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->nameInputRow->activeSelf());
    // Typing the name.
    EventSystem::current()->SetSelectedGameObject(m->nameInput->gameObject());
    m->nameInput->ActivateInputField();
    // Here it must be the key, because the question is who gets Escape while a field is being
    // edited: the field, not the menu.
    Press("escape");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Options");
    EXPECT_EQ(PlayerOptionsManager::singleton.get(), m);
    // The reset confirmation.
    m->ResetKeybindsConfirm();
    ASSERT_TRUE(OpenConfirm());
    m->NavigateBack();
    EXPECT_FALSE(OpenConfirm());
    EXPECT_EQ(PlayerOptionsManager::singleton.get(), m);
    // The file browser.
    m->customPlayerTextureImageSelect->SelectFile();
    ASSERT_TRUE(FilePicker::isOpen());
    m->NavigateBack();
    EXPECT_FALSE(FilePicker::isOpen());
    EXPECT_EQ(PlayerOptionsManager::singleton.get(), m);
    m->NavigateBack();
    // The slot is empty right after the call, before a frame has run.
    EXPECT_FALSE(PlayerOptionsManager::singleton);
    engine::CommandLine::Set({"bladework"});
}

TEST_F(OptionsMenu, WithoutTheSwitchTheNameRowIsHiddenAndNotSaved) {
    Pref::SetString("UserName", "Kept");
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->nameInputRow->activeSelf());
    // The field exists although its row is hidden, so a text can still be put into it. Save must
    // go by whether the row is in use and leave the stored name alone.
    m->nameInput->SetText("Other");
    m->SaveAll();
    EXPECT_EQ(Pref::GetString("UserName"), "Kept");
}

TEST_F(OptionsMenu, TheLanguageListHoldsTheOneLocaleSelectedAndSaveLeavesItUnset) {
    // Set before the menu opens. Of the three, the offer rule keeps only zh-CN: the second has an
    // unknown language and the third is a pseudo locale.
    Localization::SetLocales({{"zh-CN", "简体中文"}, {"xx-YY", "Nowhere"}, {"zh-XA", "Chinese (Pseudo)"}});
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->languageDropdown->options().size(), 1u);
    EXPECT_EQ(m->languageDropdown->options()[0]->text, "简体中文");
    EXPECT_EQ(m->languageDropdown->value(), 0);
    m->SaveAll();
    // The list shows the locale in use even though nobody picked it. Saving that as a choice would
    // tie the player to it, so the file must not mention it.
    EXPECT_EQ(ReadFile(UserFile("Settings.json")).find("zh-CN"), std::string::npos);
}

TEST_F(OptionsMenu, NoScreenOfTheMenuShowsATextKey) {
    // Cleared once the main menu is up, so the check below covers the keys looked up by the
    // options menu and not those from before.
    bw::LocalizationHelpers::ClearTrackedKeys();
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // Walks through all seven panels, one frame each, so that their texts are set up. The
    // confirmation and the rebinding notice opened afterwards bring in the texts that no panel
    // holds.
    for (int p = 0; p <= 6; ++p) {
        m->SetVisibleSettingsPanel(SettingPanel(p));
        RunFrames(1);
    }
    m->ResetKeybindsConfirm();
    m->ListenKeyForInputAction(&m->userControls->PlayerActionMap().Action1(), 0);
    RunFrames(1);
    // An action's label joins looked-up parts: its number and its default-move text are looked up as they
    // stand and show as themselves.
    for (const std::string& key : bw::LocalizationHelpers::trackedKeys())
        EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) {
            // Accepts digits and bytes with the high bit set, which make up the multi-byte
            // characters of UTF-8 such as Chinese ones. A real key like "txt_none" fails on its
            // first letter, while a plain "5" passes.
            return (c >= '0' && c <= '9') || c & 0x80;
        })) << key;
    for (Text* text : FindObjectsOfType<Text>())
        EXPECT_EQ(text->text.find("[["), std::string::npos)
            << text->gameObject()->name() << ": " << text->text;
}

TEST_F(OptionsMenu, OverAFightBackRemovesOnlyTheMenuAndTheCameraPanelSeesThrough) {
    bw::FightMaps::Register();
    Load("map_ArenaOfBlades");
    Canvas* canvas = UiFactory::CreateCanvas("MenuCanvas");
    // Here the menu hangs on a canvas in the map instead of living in its own scene. Back then has
    // to destroy the menu object and must not load a scene.
    Ref<GameObject> overlay(Templates::Instantiate(bw::OptionsScene::kTemplate, canvas->transform()));
    RunFrames(2);
    PlayerOptionsManager* m = PlayerOptionsManager::singleton.get();
    ASSERT_TRUE(m);
    EXPECT_FALSE(bw::GeneralManager::singleton->userControlsEnabled);
    // The loops below would pass on an empty list without checking anything, hence the assertion
    // first.
    ASSERT_FALSE(m->allCameraEditTransparentImages.empty());
    m->SetVisibleSettingsPanel(SettingPanel::Camera);
    for (auto& image : m->allCameraEditTransparentImages) EXPECT_FLOAT_EQ(image->color.a, 0.4f);
    m->SetVisibleSettingsPanel(SettingPanel::Sound);
    for (auto& image : m->allCameraEditTransparentImages) EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    // Left from the camera panel on purpose, the state in which the menu is see-through.
    m->SetVisibleSettingsPanel(SettingPanel::Camera);
    m->NavigateBack();
    // Freed at once, before the object goes at the end of the frame.
    EXPECT_FALSE(bw::FlowServices::optionsMenu);
    EXPECT_FALSE(bw::GeneralManager::singleton->playerOptionsVisible);
    EXPECT_TRUE(bw::GeneralManager::singleton->userControlsEnabled);
    // The object itself goes at the end of a frame, so the Ref is checked after frames have run.
    // The map must still be the active scene.
    RunFrames(2);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "map_ArenaOfBlades");
}

// ---- Over a fight
// ----------------------------------------------------------------------------------------------

bool Holds(const bw::PlayerAnimator& animator, const std::string& action) {
    // Entries of the list can be null, so that is checked before the name is read.
    return std::any_of(animator.cancellablePlayerActions.begin(), animator.cancellablePlayerActions.end(),
                       [&](const bw::CancellablePlayerAction* a) { return a && a->name == action; });
}

// Puts the same menu over a running fight, to test what the options scene cannot show: whether
// saved bindings reach the fighter, what the pause does, and who gets control back. The order is
// StartFight, OpenOverlay, changes, Back, and then the resume button of the in-fight menu.
// KeyPlays belongs before the overlay or after the resume, because the fighter takes no input in
// between.
class OptionsOverAFight : public OptionsMenu {
protected:
    /// A human on the keyboard against an AI on the arena, started as every local fight starts.
    bw::PlayerAnimator* StartFight() {
        // Templates and maps must be registered before the fight starts, since the setup names its
        // map and the fighters are built from templates.
        bw::FightSetUpContent::RegisterTemplates();
        bw::FightMaps::Register();
        bw::FightSetup setup;
        setup.map = "map_ArenaOfBlades";
        setup.seats = {bw::FightSeat::Human(bw::MoveSetHelpers::GetMovesetByName("moveset_basic_longsword")),
                       bw::FightSeat::Ai(bw::MoveSetHelpers::GetMovesetByName("moveset_basic_spear"))};
        setup.seed = 3;
        EXPECT_TRUE(bw::LocalFight::Start(std::move(setup)));
        // Becoming ready takes a varying number of frames, so this waits with a limit. The 30
        // frames after it let the fight settle before keys are pressed.
        for (int i = 0; i < 120 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
        RunFrames(30);
        auto* players = FindObjectOfType<bw::PlayersManager>();
        // Gives null instead of crashing when the fight did not come up, and the tests assert the
        // result. Seat 0 is the human, so the animator returned is the one the keyboard drives.
        if (!players || players->players.empty() || !players->players[0].playerHealth) return nullptr;
        return players->players[0].playerHealth->playerAnimator.get();
    }
    /// The in-fight menu opened with the menu key, then its options button: the overlay over the fight.
    PlayerOptionsManager* OpenOverlay() {
        bw::GameMenu* menu = bw::GameMenu::singleton.get();
        if (!menu) return nullptr;
        // Escape opens the in-fight menu here, whereas it means Back once the overlay is up. The
        // frames after the click let the overlay appear and take its slot.
        Press("escape");
        Click(menu->optionsButton);
        RunFrames(2);
        return PlayerOptionsManager::singleton.get();
    }
    /// Holds a key a few frames: does the fighter take the action while it is down?
    bool KeyPlays(const char* key, bw::PlayerAnimator& animator, const std::string& action) {
        InputSystem::QueueButton(*keyboard, key, true);
        RunFrames(3);
        // Read while the key is still down, since the action may be gone after the release. The 60
        // frames afterwards let it run out, so that a following call does not find it still in the
        // list and report the wrong key as working.
        const bool plays = Holds(animator, action);
        InputSystem::QueueButton(*keyboard, key, false);
        RunFrames(60);
        return plays;
    }
};

TEST_F(OptionsOverAFight, ARebindingSavedOverAFightPlaysTheMoveAlsoAfterARestart) {
    bw::PlayerAnimator* animator = StartFight();
    ASSERT_TRUE(animator);
    ASSERT_TRUE(KeyPlays("i", *animator, "Action5"));
    ASSERT_FALSE(KeyPlays("g", *animator, "Action5"));

    PlayerOptionsManager* m = OpenOverlay();
    ASSERT_TRUE(m);
    m->SetVisibleSettingsPanel(SettingPanel::Keybindings);
    Click(Row(*m, "Action5")->keybindOptionSingles[1]->listenKeybindButton);
    Press("g");
    // The rebinding completes some frames after the key press, so saving at once could miss it.
    RunFrames(10);
    m->SaveAll();
    m->NavigateBack();
    RunFrames(2);
    // Back over the fight: the menu's buttons again, one selected; resume plays on.
    bw::GameMenu* menu = bw::GameMenu::singleton.get();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->menuButtonHolder->activeInHierarchy());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), menu->resumeButton->gameObject());
    Click(menu->resumeButton);
    RunFrames(2);
    EXPECT_TRUE(bw::GameMenu::GameMenuCurrentlyHidden());
    // The same fight and the same animator as before: the saved binding must reach a fighter that
    // already exists, not just the next one.
    EXPECT_TRUE(KeyPlays("g", *animator, "Action5"));
    EXPECT_FALSE(KeyPlays("i", *animator, "Action5"));

    Restart();
    // The old animator went with the restart, so the pointer is replaced before it is used again.
    // This time the binding can only come from the file.
    animator = StartFight();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(KeyPlays("g", *animator, "Action5"));
    EXPECT_FALSE(KeyPlays("i", *animator, "Action5"));
}

TEST_F(OptionsOverAFight, TheCameraPanelShowsTheFightThroughTheMenuWhoseButtonsWaitForTheOverlay) {
    ASSERT_TRUE(StartFight());
    PlayerOptionsManager* m = OpenOverlay();
    ASSERT_TRUE(m);
    bw::GameMenu* menu = bw::GameMenu::singleton.get();
    EXPECT_FALSE(menu->menuButtonHolder->activeInHierarchy());
    EXPECT_EQ(bw::FlowServices::optionsMenu.get(), m);
    EXPECT_FALSE(bw::GeneralManager::singleton->userControlsEnabled);
    // Control is switched off in two places, the general manager's flag and the fighter's own
    // input manager. Both are checked, because the fighter reacts to the second.
    bw::PlayerInputManager* fighter =
        FindObjectOfType<bw::PlayersManager>()->players[0].playerInputManager.get();
    ASSERT_TRUE(fighter);
    EXPECT_FALSE(fighter->userControlsEnabled) << "the fighter's controls are off under the menu";
    ASSERT_FALSE(m->cameraSmoothFollows.empty()) << "the fight's follow camera";
    m->SetVisibleSettingsPanel(SettingPanel::Camera);
    for (auto& image : m->allCameraEditTransparentImages) EXPECT_FLOAT_EQ(image->color.a, 0.4f);
    // The preview shows on the fight's camera at once, without a frame in between and although the
    // fight is paused.
    m->cameraPositionOffsetYSlider->ChangeValue(2.5f);
    EXPECT_EQ(m->cameraSmoothFollows[0]->cameraOffset.y, 2.5f);
    m->SetVisibleSettingsPanel(SettingPanel::Sound);
    for (auto& image : m->allCameraEditTransparentImages) EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_FALSE(menu->menuButtonHolder->activeInHierarchy()) << "hidden while the overlay exists";
    // The sample repeats over the paused fight.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // With the time scale at 0, scaled time stands still, and a sample timed by it would play once
    // and never again. After 30 frames the second slider must get a later time stamp.
    m->masterVolumeSlider->SetValue(0.3f);
    const float first = m->lastTestSoundPlayed;
    RunFrames(30);
    m->effectsVolumeSlider->SetValue(0.3f);
    EXPECT_GT(m->lastTestSoundPlayed, first);
    // Escape closes the overlay and nothing more: the in-fight menu under it is still there and
    // shows its buttons again.
    Press("escape");
    RunFrames(2);
    EXPECT_FALSE(PlayerOptionsManager::singleton);
    EXPECT_TRUE(menu->menuButtonHolder->activeInHierarchy());
    EXPECT_FALSE(bw::FlowServices::optionsMenu);
    EXPECT_TRUE(bw::GeneralManager::singleton->userControlsEnabled);
    // The fighter's own controls are checked after the resume, since the in-fight menu still
    // covers the fight until then.
    Click(menu->resumeButton);
    RunFrames(2);
    EXPECT_TRUE(fighter->userControlsEnabled) << "and on again once the fight resumes";
    auto* camera = FindObjectOfType<bw::CameraSmoothFollow>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->cameraOffset.y, 1.8f) << "Back drops the preview";
}

// ---- Key bindings
// ---------------------------------------------------------------------------------------------

TEST_F(OptionsMenu, KeybindingsListFourSectionsWithoutMouseTurnOrSkippableActions) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // Headings and rows are children of one container, told apart by whether they carry a
    // KeybindOptionRow. Walking the children in order keeps the order on screen, which the checks
    // below rely on.
    std::vector<std::string> titles, names;
    Transform* container = m->keybindingSettingsContainer.get();
    for (int i = 0; i < container->childCount(); ++i) {
        GameObject* child = container->GetChild(i)->gameObject();
        if (auto* row = child->GetComponent<bw::KeybindOptionRow>())
            names.push_back(row->keybindName);
        else
            titles.push_back(child->GetComponentInChildren<Text>(true)->text);
    }
    using bw::LocalizationHelpers::LocalizedText;
    EXPECT_EQ(titles, (std::vector<std::string>{"玩家动作控制", "通用控制", "动作编辑器", "回放/观战控制"}));
    for (const char* absent : {"Turn_Mouse_Vertical", "Turn_Mouse_Horizontal"})
        EXPECT_EQ(std::count(names.begin(), names.end(), absent), 0) << absent;
    for (const char* skipped : SH::skippableMoveEditorActions)
        EXPECT_EQ(std::count(names.begin(), names.end(), skipped), 0) << skipped;
    EXPECT_EQ(names.front(), "Move_Forward");
    // The last two rows show that the replay and spectator section really ends the list.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"PreviousPlayer", "NextPlayer"}));
    const std::vector<std::string> editor = {"Save_Move", "Delete", "Focus_Camera", "EditMode_Rotate",
                                             "EditMode_Move"};
    // The five editor actions must follow one another without a gap. A skippable action between
    // them, or a different order, would break the comparison.
    auto first = std::find(names.begin(), names.end(), "Save_Move");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 5), editor);
}

TEST_F(OptionsMenu, RowsSizeByBindingsAndAddDeleteRebuildTheRow) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    bw::KeybindOptionRow* row = Row(*m, "Move_Forward");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->keybindOptionSingles.size(), 3u);
    // Three bindings need two lines, so the height is 110. After one is deleted, two fit on a
    // single line and it drops to 60.
    EXPECT_EQ(row->GetComponent<RectTransform>()->sizeDelta, Vector2(500, 110));
    Click(row->keybindOptionSingles[0]->deleteKeybindButton);
    // A delete rebuilds the row, so the old pointer must not be used any more.
    row = Row(*m, "Move_Forward");
    ASSERT_EQ(row->keybindOptionSingles.size(), 2u);
    EXPECT_EQ(row->GetComponent<RectTransform>()->sizeDelta, Vector2(500, 60));
    // The entries move up by one when the first is deleted: W was at index 2 and is now at index
    // 1.
    EXPECT_EQ(row->keybindOptionSingles[1]->keybindText->text, "W");

    Click(row->addKeybindButton);
    // A new entry starts without a key and shows an empty text until something is bound through
    // its listen button.
    ASSERT_EQ(row->keybindOptionSingles.size(), 3u);
    EXPECT_EQ(row->keybindOptionSingles[2]->keybindText->text, "");
    Click(row->keybindOptionSingles[2]->listenKeybindButton);
    EXPECT_TRUE(m->rebindInfoPanel);
    Press("g");
    RunFrames(10);
    EXPECT_EQ(row->keybindOptionSingles[2]->keybindText->text, "G");
    EXPECT_FALSE(m->rebindInfoPanel);
    // Back without Save: the game's bindings are as they were.
    m->NavigateBack();
    auto fresh = SH::GetUserControls();
    EXPECT_EQ(fresh->PlayerActionMap().Move_Forward().bindingCount(), 3);
}

TEST_F(OptionsMenu, ABoundKeyMayServeTwoActionsAndTheListenKeyIsNotTaken) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // The menu edits its own set of controls. The hub's GetUserControls() further down gives what
    // was stored, which is why both are looked at.
    InputAction& action5 = m->userControls->PlayerActionMap().Action5();
    bw::KeybindOptionRow* row = Row(*m, "Action5");
    ASSERT_TRUE(row);
    m->SetVisibleSettingsPanel(SettingPanel::Keybindings);
    // Started with Enter on the selected listen button, as a keyboard player does: Enter is not what it
    // binds.
    EventSystem::current()->SetSelectedGameObject(
        row->keybindOptionSingles[1]->listenKeybindButton->gameObject());
    InputSystem::QueueButton(*keyboard, "enter", true);
    RunFrames(1);
    // The operation starts while Enter is still held. Neither that press nor its release may be
    // taken as the new key, so the release is queued separately and some frames pass before W is
    // pressed.
    ASSERT_TRUE(m->rebindingOperation);
    InputSystem::QueueButton(*keyboard, "enter", false);
    RunFrames(3);
    Press("w");  // Move_Forward's key
    RunFrames(10);
    EXPECT_EQ(action5.GetBindingDisplayString(1), "W");
    m->SaveAll();
    auto fresh = SH::GetUserControls();
    // W now serves both actions. Binding a key that is in use must not take it from its first
    // owner, so Move_Forward still has it at index 2.
    EXPECT_EQ(fresh->PlayerActionMap().Action5().GetBindingDisplayString(1), "W");
    EXPECT_EQ(fresh->PlayerActionMap().Move_Forward().GetBindingDisplayString(2), "W");
    // The mouse turn's processor stays through Save.
    EXPECT_NE(ReadFile(UserFile("KeyBindings.json")).find("Scale(factor=0.1)"), std::string::npos);
}

TEST_F(OptionsMenu, AListenStartedWithAPadsSouthButtonBindsTheNextControl) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    // Gives the input system a frame to take the new pad in before events are queued on it.
    RunFrames(1);
    m->SetVisibleSettingsPanel(SettingPanel::Keybindings);
    bw::KeybindOptionRow* row = Row(*m, "Action3");
    ASSERT_TRUE(row);
    EventSystem::current()->SetSelectedGameObject(
        row->keybindOptionSingles[0]->listenKeybindButton->gameObject());
    // The south button confirms the selected listen button and so starts the listening itself. As
    // with Enter above, it must be released and ignored, and the next control, the north button,
    // is what gets bound.
    InputSystem::QueueButton(pad, "buttonSouth", true);
    RunFrames(1);
    ASSERT_TRUE(m->rebindingOperation);
    InputSystem::QueueButton(pad, "buttonSouth", false);
    RunFrames(3);
    InputSystem::QueueButton(pad, "buttonNorth", true);
    RunFrames(1);
    InputSystem::QueueButton(pad, "buttonNorth", false);
    RunFrames(10);
    // Entry 0 is the pad's binding. The raw path is compared here, not the display name.
    EXPECT_EQ(*m->userControls->PlayerActionMap().Action3().binding(0).overridePath, "<Gamepad>/buttonNorth");
}

TEST_F(OptionsMenu, EscapeWhileListeningBecomesTheBindingAndStaysInTheMenu) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // While the menu listens, Escape is a key like any other and must not also act as Back.
    // Otherwise the one press would bind it and close the menu as well.
    m->ListenKeyForInputAction(&m->userControls->PlayerActionMap().Action1(), 1);
    Press("escape");
    RunFrames(10);
    EXPECT_EQ(m->userControls->PlayerActionMap().Action1().GetBindingDisplayString(1), "Escape");
    EXPECT_EQ(PlayerOptionsManager::singleton.get(), m);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Options");
}

TEST_F(OptionsMenu, ALeftMenuCancelsItsRebindingAndItsNotice) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    m->ListenKeyForInputAction(&m->userControls->PlayerActionMap().Action1(), 1);
    ASSERT_TRUE(m->rebindInfoPanel);
    // Leaves by a scene change and not through Back, so the clean-up has to hang on the menu's end
    // and not on the Back button.
    Load("MainMenu");
    RunFrames(2);
    EXPECT_TRUE(FindObjectsOfType<bw::BasicInfoDialog>().empty());
    // A rebinding still alive would take this G. That Action1 keeps J at index 1 shows the
    // operation was cancelled.
    Press("g");
    RunFrames(10);
    EXPECT_EQ(SH::GetUserControls()->PlayerActionMap().Action1().GetBindingDisplayString(1), "J");
}

TEST_F(OptionsMenu, ResetKeyBindingsAppliesAtOnceAndSurvivesBack) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // Action2 has two bindings by default, so this makes three, and the save makes them the stored
    // state. The reset then has a stored change to undo.
    m->AddBindingForInputAction(&m->userControls->PlayerActionMap().Action2());
    m->SaveAll();
    ASSERT_EQ(SH::GetUserControls()->PlayerActionMap().Action2().bindingCount(), 3);
    m->ResetKeybindsConfirm();
    ASSERT_TRUE(OpenConfirm());
    OpenConfirm()->okButton->onClick.Invoke();
    EXPECT_EQ(m->userControls->PlayerActionMap().Action2().bindingCount(), 2);
    EXPECT_EQ(Row(*m, "Action2")->keybindOptionSingles.size(), 2u);
    // The reset also reaches the controls the running game uses, besides the menu's own set and
    // its rows.
    EXPECT_EQ(bw::GeneralManager::singleton->userControls->PlayerActionMap().Action2().bindingCount(), 2);
    m->NavigateBack();
    // Back drops unsaved changes, but the reset was written when it was confirmed. If it had been
    // left to Save, the third binding would be back here.
    EXPECT_EQ(SH::GetUserControls()->PlayerActionMap().Action2().bindingCount(), 2);
}

// ---- Ban list
// ---------------------------------------------------------------------------------------------------

TEST_F(OptionsMenu, BanEntriesAddRemoveAndBackRestoresTheFile) {
    SH::AddItemToBanListAndSave(
        std::make_shared<bw::BanItem>(bw::BanItem{"1.2.3.4", "old", bw::TolvaneServerType::DirectIp}));
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->banListItemsHolder->childCount(), 1);
    auto* row = m->banListItemsHolder->GetChild(0)->GetComponent<bw::BanListItemRow>();
    EXPECT_EQ(row->addressText->text, "1.2.3.4");
    EXPECT_EQ(row->typeText->text, "IP 地址");
    EXPECT_EQ(m->banListTypeDropdown->value(), 1) << "new entries start as Steam ids";

    m->AddToBanList();  // empty address: nothing
    EXPECT_EQ(SH::banList.banItems.size(), 1u);
    m->banListAddress->SetText("5.6.7.8");
    m->banListName->SetText("new");
    m->banListTypeDropdown->SetValue(0);
    Click(m->banListAdd);
    // Adding changes the list in memory at once, while the file follows with Save. The two fields
    // are cleared so that the next entry starts blank.
    ASSERT_EQ(SH::banList.banItems.size(), 2u);
    EXPECT_EQ(SH::banList.banItems[1]->type, bw::TolvaneServerType::DirectIp);
    EXPECT_EQ(m->banListAddress->text(), "");
    EXPECT_EQ(m->banListName->text(), "");
    Click(row->removeButton);
    EXPECT_EQ(SH::banList.banItems.size(), 1u);
    m->NavigateBack();
    ASSERT_EQ(SH::banList.banItems.size(), 1u);
    EXPECT_EQ(SH::banList.banItems[0]->address, "1.2.3.4");
}

// ---- Texture picker
// ---------------------------------------------------------------------------------------------

TEST_F(OptionsMenu, ClearThenSaveRemovesTheTextureClearThenBackKeepsIt) {
    const std::filesystem::path picture = dataDir() / "picked.png";
    {
        Texture2D image(16, 16);
        image.Fill(Color(0.9f, 0.1f, 0.1f, 1));
        ASSERT_TRUE(image.SavePNG(picture));
    }
    ASSERT_TRUE(SH::SaveCustomPlayerTexture(picture));
    const auto stored = SH::GetCustomPlayerTextureSavePath();
    // The order matters: the round without Save comes first and must leave the file in place,
    // because the second round needs a stored texture to clear.
    for (bool save : {false, true}) {
        PlayerOptionsManager* m = Open();
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->customPlayerTextureImageSelect->previewImage->gameObject()->activeSelf());
        // Clearing empties the preview right away, but the file is removed by Save.
        Click(m->customPlayerTextureImageSelect->clearButton);
        EXPECT_FALSE(m->customPlayerTextureImageSelect->previewImage->gameObject()->activeSelf());
        if (save) m->SaveAll();
        m->NavigateBack();
        for (int i = 0; i < 60 && SceneManager::GetActiveScene().name() != "MainMenu"; ++i) RunFrames(1);
        EXPECT_EQ(std::filesystem::exists(stored), !save) << (save ? "save" : "back");
    }
}

TEST_F(OptionsMenu, APickThatIsNoImageIsRefusedAndSaveKeepsTheStoredTexture) {
    const std::filesystem::path picture = dataDir() / "picked.png";
    {
        Texture2D image(16, 16);
        ASSERT_TRUE(image.SavePNG(picture));
    }
    ASSERT_TRUE(SH::SaveCustomPlayerTexture(picture));
    const std::string before = ReadFile(SH::GetCustomPlayerTextureSavePath());
    const std::filesystem::path fake = dataDir() / "notes.png";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the menu reads it. The name ends in .png on purpose: the refusal has to come from the
    // content and not from the extension.
    std::ofstream(fake) << "just some text";
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    m->customPlayerTextureImageSelect->FileSelected(fake);
    // A refused pick must not count as a change, or Save would go on to replace the stored
    // texture. The comparison of bytes at the end confirms that it did not.
    EXPECT_FALSE(m->customPlayerTextureImageSelect->valueChanged);
    EXPECT_FALSE(FindObjectsOfType<bw::BasicInfoDialog>().empty()) << "the refusal is shown";
    m->SaveAll();
    EXPECT_EQ(ReadFile(SH::GetCustomPlayerTextureSavePath()), before);
}

TEST_F(OptionsMenu, TheLayoutLandsInsideAFolderGivenWithoutSeparator) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    const std::filesystem::path folder = dataDir() / "exports";
    std::filesystem::create_directories(folder);
    // The path comes without a trailing separator. Glued together as plain text, folder and file
    // name would make "exports" plus the name, a file next to the folder. The last check makes
    // sure no such file appeared.
    m->customPlayerTextureImageSelect->SaveFolderSelected(folder.string());
    const auto file = folder / bw::OptionsScene::kLayoutFileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    auto image = Texture2D::LoadFromFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1024);
    EXPECT_FALSE(
        std::filesystem::exists(dataDir() / ("exports" + std::string(bw::OptionsScene::kLayoutFileName))));
}

// ---- A session: every group changed through the menu, saved, the game started again on the same folder
// -------

TEST_F(OptionsMenu, ScriptedRunSurvivesARestartAndTheGameAppliesIt) {
    engine::CommandLine::Set({"bladework", "-customname"});
    // Kept as a lambda because the list of locales has to be set again after the restart, before
    // the menu opens and matches the stored language against it.
    auto locales = [] { Localization::SetLocales({{"zh-CN", "简体中文"}, {"fr-FR", "Français"}}); };
    locales();
    const std::filesystem::path picture = dataDir() / "picked.png";
    {
        Texture2D image(64, 64);
        image.Fill(Color(0.1f, 0.3f, 0.9f, 1));
        ASSERT_TRUE(image.SavePNG(picture));
    }
    // Set after Start() chose 1280 x 720 and before the menu opens, so the resolution list has to
    // select this size as the current one.
    Screen::SetSize(1600, 900);
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);

    // Gameplay: the name typed into its field, the language, an inversion, the texture through the browser.
    EventSystem::current()->SetSelectedGameObject(m->nameInput->gameObject());
    m->nameInput->ActivateInputField();
    RunFrames(1);
    InputSystem::QueueText("Li Wei");
    RunFrames(2);
    // Moving the selection away ends the editing of the name, as it does for a player who goes on
    // to another widget.
    EventSystem::current()->SetSelectedGameObject(m->saveButton->gameObject());
    RunFrames(1);
    ASSERT_EQ(m->languageDropdown->options().size(), 2u);
    m->languageDropdown->SetValue(1);
    m->invertHorizontalAttack->SetIsOn(true);
    // Goes through the file browser step by step: open, choose the folder, choose the file,
    // confirm. The other texture tests hand the file to the widget directly.
    Click(m->customPlayerTextureImageSelect->selectButton);
    ASSERT_TRUE(FilePicker::isOpen());
    FilePicker::OpenFolder(dataDir());
    FilePicker::Choose("picked.png");
    FilePicker::Confirm();
    RunFrames(1);
    EXPECT_TRUE(m->customPlayerTextureImageSelect->valueChanged);
    // Camera.
    m->SetVisibleSettingsPanel(SettingPanel::Camera);
    m->cameraPositionOffsetZSlider->ChangeValueText("-2,5");
    m->cameraFOV->ChangeValue(75);
    // Graphics: the size, the mode and the blood.
    m->SetVisibleSettingsPanel(SettingPanel::Graphics);
    EXPECT_EQ(m->resolutionDropdown->options()[size_t(m->resolutionDropdown->value())]->text, "1600 x 900");
    m->windowModeDropdown->SetValue(0);
    m->bloodQualityDropdown->SetValue(1);
    // A binding: Action5's keyboard entry listens and G is pressed.
    m->SetVisibleSettingsPanel(SettingPanel::Keybindings);
    Click(Row(*m, "Action5")->keybindOptionSingles[1]->listenKeybindButton);
    Press("g");
    RunFrames(10);
    // Sound and multiplayer.
    m->masterVolumeSlider->SetValue(0.4f);
    m->effectsVolumeSlider->SetValue(0.6f);
    m->musicVolumeSlider->SetValue(0.2f);
    m->voiceChatVolumeSlider->SetValue(0.9f);
    m->chatDropdown->SetValue(2);
    m->banListAddress->SetText("203.0.113.9");
    m->banListName->SetText("rude");
    Click(m->banListAdd);
    // The real button instead of SaveAll(), so that its wiring is covered too.
    Click(m->saveButton);
    RunFrames(2);
    // The restart reads the prefs from their file again, so they must be on disk by now.
    ASSERT_TRUE(Prefs::Save());

    Restart();
    locales();
    m = Open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->nameInput->text(), "Li Wei");
    EXPECT_EQ(m->languageDropdown->value(), 1);
    EXPECT_TRUE(m->invertHorizontalAttack->isOn());
    EXPECT_TRUE(m->customPlayerTextureImageSelect->texture);
    EXPECT_FLOAT_EQ(m->cameraPositionOffsetZSlider->value, -2.5f);
    EXPECT_FLOAT_EQ(m->cameraFOV->value, 75);
    EXPECT_EQ(m->windowModeDropdown->value(), 0);
    EXPECT_EQ(m->bloodQualityDropdown->value(), 1);
    EXPECT_EQ(Row(*m, "Action5")->keybindOptionSingles[1]->keybindText->text, "G");
    EXPECT_FLOAT_EQ(m->masterVolumeSlider->value(), 0.4f);
    EXPECT_EQ(m->voiceChatVolumeText->text, "90");
    EXPECT_EQ(m->chatDropdown->value(), 2);
    ASSERT_EQ(m->banListItemsHolder->childCount(), 1);

    // What the game does with it.
    EXPECT_EQ(
        bw::GeneralManager::singleton->userControls->PlayerActionMap().Action5().GetBindingDisplayString(1),
        "G");
    WindowSettings window;
    // The restart put the screen back to 1280 x 720, so 1600 x 900 can only come from the stored
    // values.
    PlayerOptionsManager::ApplyStoredWindowSize(window);
    EXPECT_EQ(window.width, 1600);
    EXPECT_EQ(window.height, 900);
    EXPECT_EQ(window.mode, FullScreenMode::FullScreenWindow);
    GameObject* follow = GameObject::Create("FollowCamera");
    follow->AddComponent<Camera>();
    auto* camera = follow->AddComponent<bw::CameraSmoothFollow>();
    // A fresh camera with default values gets the stored ones pushed into it. Just z was changed
    // in the menu, so the offset is (0, 1.8, -2.5).
    SH::LoadCameraSettings();
    EXPECT_EQ(camera->cameraOffset, Vector3(0, 1.8f, -2.5f));
    EXPECT_FLOAT_EQ(follow->GetComponent<Camera>()->fieldOfView(), 75);
    GameObject* decals = bw::FighterWoundPaint::CreateDecalStore();
    // One frame lets the components of the new object start before the limit is read. Blood
    // quality 1 has to come out as 3500 particles.
    RunFrames(1);
    EXPECT_EQ(decals->GetComponent<bw::ParticleDisplayer>()->maxParticles, 3500);
    // The music manager of the main menu wrote the stored volumes into the mixer.
    EXPECT_TRUE(bw::FlowServices::musicManager);
    const std::pair<const char*, float> volumes[] = {
        {"MasterVolume", 0.4f}, {"EffectsVolume", 0.6f}, {"MusicVolume", 0.2f}, {"VoiceChatVolume", 0.9f}};
    // The menu stores gains while the mixer holds decibels, so each value is converted before
    // comparing. A gain of 0.2, for example, is about -13.98 dB.
    for (auto [parameter, gain] : volumes) {
        float db = 0;
        ASSERT_TRUE(Resources::Load<AudioMixer>("AudioMixer")->GetFloat(parameter, db));
        EXPECT_NEAR(db, SH::GainToDecibels(gain), 1e-3) << parameter;
    }
    // The files are ones the settings tool accepts.
    for (const char* name : {"Settings.json", "BanList.json", "KeyBindings.json"}) {
        // The path is quoted for the shell because a folder name may contain spaces. The tool's
        // normal output is dropped and its exit status decides: 0 means the file was accepted.
        const std::string command =
            std::string(BLADEWORK_SETTINGS_TOOL) + " check '" + UserFile(name).string() + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
    engine::CommandLine::Set({"bladework"});
}

TEST_F(OptionsMenu, AFailedWriteIsReportedAndTheOtherWritesGoAhead) {
    PlayerOptionsManager* m = Open();
    ASSERT_TRUE(m);
    // A folder where the settings file should be: that write fails, the rest does not.
    std::filesystem::remove(UserFile("Settings.json"));
    std::filesystem::create_directories(UserFile("Settings.json"));
    m->chatDropdown->SetValue(0);
    m->bloodQualityDropdown->SetValue(2);
    m->banListAddress->SetText("198.51.100.1");
    m->AddToBanList();
    m->SaveAll();
    // The prefs and the ban list are written separately from the settings file, so a failure there
    // must not stop the save halfway.
    EXPECT_EQ(Pref::GetInt("BloodQuality"), 2);
    EXPECT_NE(ReadFile(UserFile("BanList.json")).find("198.51.100.1"), std::string::npos);
    bool failedShown = false;
    // Other info dialogs may be open too, so it is enough that one of them shows the localized
    // failure text.
    for (auto* dialog : FindObjectsOfType<bw::BasicInfoDialog>())
        failedShown |= dialog->textField->text == bw::LocalizationHelpers::LocalizedText("txt_save_failed");
    EXPECT_TRUE(failedShown);
}

}  // namespace
}  // namespace bwtest
