/*
 * Runs the options menu: fills its widgets from the stored settings, previews camera and volume
 * changes live, and writes the result back on Save. Awake claims the one menu slot and loads the
 * key controls; Start then shows the first panel, loads the values and wires the buttons. Most
 * pending edits live in the widgets until SaveAll reads them, while camera and key edits are held
 * in cameraSettings and userControls. NavigateBack leaves without saving and reloads the camera,
 * audio and ban list settings. A second menu destroys itself, and ownsSingleton_ keeps it away
 * from the shared state.
 */
#include "src/modes/player_options_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/rebinding_operation.h"
#include "engine/platform/file_picker.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/localization_helpers.h"
#include "src/core/preference_store.h"
#include "src/core/settings_helper.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/game_menu.h"
#include "src/modes/image_select.h"
#include "src/modes/keybind_option_row.h"
#include "src/ui/ban_list_item_row.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"
#include "src/ui/ui_helpers.h"

namespace bw {

namespace {

using OrlinUIExtensionMethods::MyExtensions::GetStringValue;

std::string T(std::string_view key) {
    return LocalizationHelpers::LocalizedText(key);
}

// The value is what SaveAll reads back for languages and window modes. Dropdowns that are stored
// by index leave it empty.
std::shared_ptr<OptionDataWithValue> Option(std::string text, std::string value = {}) {
    auto option = std::make_shared<OptionDataWithValue>();
    option->text = std::move(text);
    option->stringValue = std::move(value);
    return option;
}

// Options go in before the value, which is an index into them. The value is set without notifying,
// so filling a dropdown does not look like a choice by the player; the shown text is therefore
// refreshed by hand.
void FillDropdown(engine::Dropdown* dropdown,
                  std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options, int value) {
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(std::move(options));
    dropdown->SetValueWithoutNotify(value);
    dropdown->RefreshShownValue();
}

// The value is an index into the keys. Callers clamp stored numbers to the list's range before
// passing them.
void FillDropdownWithTexts(engine::Dropdown* dropdown, const std::vector<const char*>& keys, int value) {
    std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options;
    for (const char* key : keys) options.push_back(Option(T(key)));
    FillDropdown(dropdown, std::move(options), value);
}

/// An enum's values in order, each with its name as value and its description as text.
template <class E>
void FillDropdownWithEnum(engine::Dropdown* dropdown, int value, bool skipFirst = false) {
    // The value is a dropdown index, not an enum value. Callers pass the enum's number directly,
    // which fits as long as the values count up from 0 without gaps; with skipFirst the index is
    // one lower than the number.
    std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options;
    for (const EnumValueInfo& row : EnumDescriptor<E>::values) {
        // Comparing addresses picks out the first table row without needing a counter.
        if (skipFirst && &row == &EnumDescriptor<E>::values.front()) continue;
        options.push_back(Option(EnumExtensions::GetDescription(E(row.value)), std::string(row.name)));
    }
    FillDropdown(dropdown, std::move(options), value);
}

// The fallback covers a missing widget, not an unusual value: an existing dropdown's value is
// returned unchecked.
int DropdownValue(const engine::Ref<engine::Dropdown>& dropdown, int fallback = 0) {
    return dropdown ? dropdown->value() : fallback;
}

// Gives null for a missing dropdown or a value outside the options. The pointer belongs to the
// dropdown's option list, so use it before the list is filled again.
const engine::Dropdown::OptionData* ChosenOption(const engine::Ref<engine::Dropdown>& dropdown) {
    if (!dropdown) return nullptr;
    auto& options = dropdown->options();
    const int v = dropdown->value();
    return v >= 0 && v < int(options.size()) ? options[size_t(v)].get() : nullptr;
}

// A toggle that is not assigned reads as the fallback, which is off for the calls in SaveAll.
bool IsOn(const engine::Ref<engine::Toggle>& toggle, bool fallback = false) {
    return toggle ? toggle->isOn() : fallback;
}

// Set without notifying, so loading a setting does not run the toggle's change handler.
void SetToggle(const engine::Ref<engine::Toggle>& toggle, bool on) {
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}

float RowValue(const engine::Ref<SliderAndTextSelect>& row, float fallback) {
    return row ? row->value : fallback;
}

// Replaces whatever listeners the button had, so wiring it twice still gives one action per click.
void Wire(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

// Tells a fight scene by "map_" anywhere in its name, in any letter case: "Map_Forest" becomes
// "map_forest" and matches. SetVisibleSettingsPanel uses it to decide whether there is a scene
// worth showing behind the camera panel.
bool OverFight() {
    std::string name = engine::SceneManager::GetActiveScene().name();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("map_") != std::string::npos;
}

// Brings a stored gain into the sliders' range. The finite test has to come first, because clamp
// hands a NaN back unchanged; NaN and infinity become full volume.
float StoredGain(float gain) {
    return std::clamp(std::isfinite(gain) ? gain : 1.0f, PlayerOptionsManager::kMinVolume, 1.0f);
}

// Position is the stored quality number, 0 to 4. Reordering or inserting entries would change the
// meaning of saved settings.
constexpr const char* kQualityKeys[] = {"txt_very_low", "txt_low", "txt_medium", "txt_high", "txt_very_high"};

}  // namespace

std::string ResolutionOption::Text() const {
    return std::to_string(width) + " x " + std::to_string(height);
}

// ---- The rules as data ----

int PlayerOptionsManager::MsaaIndexFor(int samples) {
    // Reverse of MsaaSamplesFor: 4 samples give index 2. A count that is not in the dropdown, 1
    // included, falls back to index 0, the entry for none.
    switch (samples) {
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return 0;
    }
}

// The preference holds the sample count, not the index. Clamping keeps the lookup inside the
// table: index 3 gives 8, and a stray -1 gives 1.
int PlayerOptionsManager::MsaaSamplesFor(int index) {
    constexpr int kSamples[] = {1, 2, 4, 8};
    return kSamples[std::clamp(index, 0, 3)];
}

std::vector<engine::FullScreenMode> PlayerOptionsManager::WindowModesFor(engine::RuntimePlatform platform) {
    using M = engine::FullScreenMode;
    // The order here is the order of the dropdown entries. Windows gets exclusive, borderless and
    // windowed; macOS gets borderless, maximized and windowed; other platforms get borderless and
    // windowed.
    std::vector<M> modes;
    if (platform == engine::RuntimePlatform::WindowsPlayer) modes.push_back(M::ExclusiveFullScreen);
    modes.push_back(M::FullScreenWindow);
    if (platform == engine::RuntimePlatform::OSXPlayer) modes.push_back(M::MaximizedWindow);
    modes.push_back(M::Windowed);
    return modes;
}

// These names are stored in the "WindowMode" preference and serve as the dropdown's option values,
// so changing one makes saved preferences unreadable to ParseWindowMode.
std::string PlayerOptionsManager::WindowModeName(engine::FullScreenMode mode) {
    switch (mode) {
        case engine::FullScreenMode::ExclusiveFullScreen:
            return "ExclusiveFullScreen";
        case engine::FullScreenMode::FullScreenWindow:
            return "FullScreenWindow";
        case engine::FullScreenMode::MaximizedWindow:
            return "MaximizedWindow";
        case engine::FullScreenMode::Windowed:
            return "Windowed";
    }
    // Reached just for a number outside the four modes.
    return {};
}

// Tries the modes against WindowModeName, so the two functions cannot drift apart. The match is
// exact and case-sensitive; anything else gives no value, and both callers then keep the mode they
// have.
std::optional<engine::FullScreenMode> PlayerOptionsManager::ParseWindowMode(std::string_view name) {
    for (auto mode : {engine::FullScreenMode::ExclusiveFullScreen, engine::FullScreenMode::FullScreenWindow,
                      engine::FullScreenMode::MaximizedWindow, engine::FullScreenMode::Windowed})
        if (WindowModeName(mode) == name) return mode;
    return std::nullopt;
}

// Lists sizes once, in the order they first appear. Displays commonly report one size at several
// refresh rates: 1920 x 1080 at 60 and at 144 Hz becomes a single entry with refresh rate 0.
std::vector<ResolutionOption> PlayerOptionsManager::ResolutionsFor(
    const std::vector<engine::Resolution>& supported, int currentWidth, int currentHeight) {
    std::vector<ResolutionOption> list;
    for (const engine::Resolution& r : supported) {
        const bool seen = std::any_of(list.begin(), list.end(), [&](const ResolutionOption& o) {
            return o.width == r.width && o.height == r.height;
        });
        if (!seen) list.push_back({r.width, r.height, 0});
    }
    const bool hasCurrent = std::any_of(list.begin(), list.end(), [&](const ResolutionOption& o) {
        return o.width == currentWidth && o.height == currentHeight;
    });
    // A freely resized window, say 1000 x 700, is usually not a display mode. Adding it lets the
    // dropdown show the present size, so saving without touching the dropdown does not resize the
    // window.
    if (!hasCurrent) list.push_back({currentWidth, currentHeight, 0});
    return list;
}

// Accepts a locale when its full code or its language part is in AvailableLocales.
bool PlayerOptionsManager::LocaleOffered(const engine::Locale& locale) {
    std::string lowerName = locale.name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Pseudo-localization entries are test locales and are kept out whatever their code is.
    if (lowerName.find("pseudo") != std::string::npos) return false;
    // "de-AT" gives "de". Without a hyphen find returns npos, and substr then yields the whole
    // code.
    const std::string language = locale.code.substr(0, locale.code.find('-'));
    for (const char* available : SettingsHelper::AvailableLocales)
        if (locale.code == available || language == available) return true;
    return false;
}

// Overrides the startup window with what SaveAll stored. Size and mode are checked separately, so
// an unusable size does not discard a valid mode.
void PlayerOptionsManager::ApplyStoredWindowSize(engine::WindowSettings& window) {
    const int width = PreferenceStore::GetInt("ScreenWidth", 0);
    const int height = PreferenceStore::GetInt("ScreenHeight", 0);
    // Width and height are taken together or not at all. A preference that was not stored reads as
    // 0 and fails the minimum, which leaves the caller's size in place.
    if (width >= 320 && height >= 240 && width <= 16384 && height <= 16384) {
        window.width = width;
        window.height = height;
    }
    if (auto mode = ParseWindowMode(PreferenceStore::GetString("WindowMode"))) window.mode = *mode;
}

// Rounds instead of cutting off: a float 0.29 is slightly below 0.29, so times 100 it is about
// 28.999999, which a plain cast would show as 28 instead of 29.
std::string PlayerOptionsManager::VolumeText(float value) {
    return std::to_string(int(std::nearbyint(double(value) * 100.0)));
}

// Two bindings share a line of 50 units, and 10 units are added below. Three bindings need (3 + 1)
// / 2 = 2 lines, so 110; with none the row keeps the height of one line, 60.
float PlayerOptionsManager::KeybindRowHeight(int bindingCount) {
    const int lines = (std::max(bindingCount, 0) + 1) / 2;
    return std::max(50.0f * float(lines), 50.0f) + 10.0f;
}

// ---- Opening and closing ----

PlayerOptionsManager::PlayerOptionsManager() = default;
PlayerOptionsManager::~PlayerOptionsManager() = default;

void PlayerOptionsManager::Awake() {
    // The surplus menu returns before ownsSingleton_ is set. That flag is what stops its Start,
    // Update and OnDestroy from touching the open menu's state.
    if (singleton && singleton.get() != this) {
        engine::Log::Info("An options menu is already open; the new one closes itself");
        engine::Destroy(gameObject());
        return;
    }
    // The slot is taken before the controls are loaded and the scene event is subscribed;
    // OnDestroy undoes these steps again for the owner.
    singleton = engine::Ref<PlayerOptionsManager>(this);
    ownsSingleton_ = true;
    FlowServices::optionsMenu.Install(static_cast<IOptionsMenu*>(this));
    LoadUserControls();
    // A scene change while a rebinding listens must not leave the operation or its notice behind.
    sceneChangedId_ = engine::SceneManager::activeSceneChanged().Subscribe(
        [this](engine::Scene, engine::Scene) { DisposeRebinding(); });
}

void PlayerOptionsManager::Start() {
    if (!ownsSingleton_) return;
    // Called once the singleton is set, so the manager is told after the menu counts as open.
    if (GeneralManager* core = GeneralManager::singleton.get()) core->UpdatePlayerOptionsVisible();
    if (engine::EventSystem* events = engine::EventSystem::current(); events && cancelButton)
        events->SetSelectedGameObject(cancelButton->gameObject());
    // The panel is chosen before the cameras and images are collected. That works because Gameplay
    // previews no camera and fades nothing; starting on Camera would need both lists first.
    SetVisibleSettingsPanel(SettingPanel::Gameplay);
    LoadSettings();
    WireButtons();
    CollectFollowCameras();
    BuildTransparentImageList();
}

void PlayerOptionsManager::Update() {
    // Frees an operation that RebindComplete parked. Here its callback is no longer running, and
    // the line stands before the early return so that it does not depend on the controls.
    retiredRebinding_.reset();
    if (!ownsSingleton_ || !userControls) return;
    // The same exit as the cancel button, so the checks in NavigateBack apply to both.
    if (userControls->Generic().Back().WasPerformedThisFrame()) NavigateBack();
}

void PlayerOptionsManager::OnDestroy() {
    if (!ownsSingleton_) return;
    engine::SceneManager::activeSceneChanged().Unsubscribe(sceneChangedId_);
    DisposeRebinding();
    DisposeUserControls();
    // NavigateBack has already cleared the singleton when it closed the menu. If it is still set,
    // the object is being destroyed some other way, such as a scene change, and the manager has
    // yet to be told.
    const bool wasOpen = bool(singleton) && singleton.get() == this;
    // Cleared before UpdatePlayerOptionsVisible below, so that the call finds the menu closed.
    if (wasOpen) singleton.reset();
    FlowServices::optionsMenu.Remove(this);
    ownsSingleton_ = false;
    if (wasOpen)
        if (GeneralManager* core = GeneralManager::singleton.get()) core->UpdatePlayerOptionsVisible();
}

void PlayerOptionsManager::WireButtons() {
    // These buttons and their actions stay the same for the menu's life, so one wiring is enough.
    // Widgets carrying setting values are handled in WireSettingEvents.
    if (wired_) return;
    wired_ = true;
    const std::pair<engine::Ref<engine::Button>*, SettingPanel> panels[] = {
        {&gameplaySettingsButton, SettingPanel::Gameplay},
        {&cameraSettingsButton, SettingPanel::Camera},
        {&graphicSettingsButton, SettingPanel::Graphics},
        {&keybindingSettingsButton, SettingPanel::Keybindings},
        {&soundsSettingsButton, SettingPanel::Sound},
        {&multiplayerSettingsButton, SettingPanel::Multiplayer},
        {&creditsSettingsButton, SettingPanel::Credits}};
    // The panel is copied into a new name because a C++17 lambda cannot capture a structured
    // binding directly.
    for (const auto& [button, panel] : panels)
        Wire(*button, [this, p = panel] { SetVisibleSettingsPanel(p); });
    Wire(resetCameraButton, [this] { ResetCameraConfirm(); });
    Wire(resetKeyBindsButton, [this] { ResetKeybindsConfirm(); });
    Wire(saveButton, [this] { SaveAll(); });
    Wire(banListAdd, [this] { AddToBanList(); });
    Wire(cancelButton, [this] { NavigateBack(); });
}

// Taken once, in Start: a camera created later is not part of the preview. The references are
// tested on use because a camera may be destroyed while the menu is open.
void PlayerOptionsManager::CollectFollowCameras() {
    cameraSmoothFollows.clear();
    for (CameraSmoothFollow* camera : engine::FindObjectsOfType<CameraSmoothFollow>())
        cameraSmoothFollows.emplace_back(camera);
}

// Starts again from the assigned images, so a second call adds no duplicates, then appends images
// sitting directly on the holder's children; deeper ones are left out.
void PlayerOptionsManager::BuildTransparentImageList() {
    allCameraEditTransparentImages = cameraEditTransparentImages;
    if (engine::Transform* holder = cameraSettingsHolder.get())
        for (int i = 0; i < holder->childCount(); ++i)
            if (auto* image = holder->GetChild(i)->GetComponent<engine::Image>())
                allCameraEditTransparentImages.emplace_back(image);
}

// ---- Panels ----

void PlayerOptionsManager::SetVisibleSettingsPanel(SettingPanel panelType) {
    // Hides the holder's children by position, so a panel placed under it is covered without being
    // named here.
    if (engine::Transform* holder = settingsPanelHolder.get())
        for (int i = 0; i < holder->childCount(); ++i) holder->GetChild(i)->gameObject()->SetActive(false);
    for (auto* button :
         {&gameplaySettingsButton, &cameraSettingsButton, &graphicSettingsButton, &keybindingSettingsButton,
          &soundsSettingsButton, &multiplayerSettingsButton, &creditsSettingsButton})
        Utils::UIHelpers::SetButtonColor(button->get(), Utils::ButtonState::Basic);
    // Undoes the fade left by the Camera panel. The Camera case below turns it on again where
    // needed, so switching to any other panel ends opaque.
    SetOptionsTransparency(false);
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> button;
    switch (panelType) {
        case SettingPanel::Gameplay:
            panel = gameplaySettingsPanel, button = gameplaySettingsButton;
            break;
        case SettingPanel::Camera:
            panel = cameraSettingsPanel, button = cameraSettingsButton;
            break;
        case SettingPanel::Graphics:
            panel = graphicsSettingsPanel, button = graphicSettingsButton;
            break;
        case SettingPanel::Keybindings:
            panel = keybindingSettingsPanel, button = keybindingSettingsButton;
            break;
        case SettingPanel::Credits:
            panel = creditsSettingsPanel, button = creditsSettingsButton;
            break;
        case SettingPanel::Multiplayer:
            panel = multiplayerSettingsPanel, button = multiplayerSettingsButton;
            break;
        case SettingPanel::Sound:
        // A value outside the enum shows the Sound panel, so a panel is still chosen.
        default:
            panel = soundsSettingsPanel, button = soundsSettingsButton;
            break;
    }
    if (panel) panel->SetActive(true);
    Utils::UIHelpers::SetButtonColor(button.get(), Utils::ButtonState::Selected);
    if (panelType == SettingPanel::Camera) {
        // Shows the pending values, which may differ from the stored ones if the player edited
        // them earlier and switched away.
        PreviewCameraSettings();
        // Over a fight the menu fades so that the camera change can be seen; in other scenes it
        // stays opaque.
        if (OverFight()) SetOptionsTransparency(true);
    }
}

// ---- Loading ----

void PlayerOptionsManager::LoadSettings() {
    // Fills the widgets without raising their change events, then attaches the handlers at the
    // end. Loading therefore plays no test sound and moves no camera.
    GenerateKeybindingSettings();
    GenerateBanList();
    // Kept as a member because the resolution dropdown stores just an index: SaveAll looks that
    // index up in this same list, so the two must be filled together.
    resolutions =
        ResolutionsFor(engine::Screen::resolutions(), engine::Screen::width(), engine::Screen::height());

    // Without the custom name setting the row is hidden, and SaveAll tests the same setting before
    // it stores the text.
    const bool customName = SettingsHelper::GetCustomNameSetting();
    if (nameInputRow) nameInputRow->SetActive(customName);
    if (nameInput) nameInput->SetTextWithoutNotify(SettingsHelper::GetPlayerName());
    if (ImageSelect* select = customPlayerTextureImageSelect.get())
        select->Setup(SettingsHelper::GetCustomPlayerTextureSavePath());
    SetToggle(showFPSToggle, SettingsHelper::GetShowFPS());
    SetToggle(recordReplayToggle, SettingsHelper::GetRecordReplay());
    FillDropdownWithEnum<AllowCustomTextureOptionsType>(allowCustomTexturesDropdown.get(),
                                                        int(SettingsHelper::GetAllowCustomPlayerTextures()));
    if (mouseSensitivitySlider)
        mouseSensitivitySlider->Setup(kMinMouseSensitivity, kMaxMouseSensitivity,
                                      SettingsHelper::GetMouseSensitivity(), false);
    SetToggle(disableMouseTurning, SettingsHelper::GetDisableMouseTurning());
    if (controllerSensitivitySlider)
        controllerSensitivitySlider->Setup(kMinControllerSensitivity, kMaxControllerSensitivity,
                                           SettingsHelper::GetControllerSensitivity(), false);
    SetToggle(InvertCameraY, SettingsHelper::GetInvertCameraY());
    SetToggle(timeScaleAffectCameraTurnSpeedToggle, SettingsHelper::GetTimeScaleAffactsCameraTurnSpeed());
    SetToggle(showAttackDirectionToggle, SettingsHelper::GetShowAttackDirection());
    FillDropdownWithEnum<PlayerTurnType>(turnTypeDropdown.get(), int(SettingsHelper::GetPlayerTurnType()));

    {
        std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options;
        const engine::Locale* selected = engine::Localization::selectedLocale();
        int value = 0;
        for (const engine::Locale& locale : engine::Localization::locales()) {
            if (!LocaleOffered(locale)) continue;
            // Taken before the push, so it is the index the option is about to get, with the
            // skipped locales not counted. If the selected locale is not offered, the first entry
            // is shown.
            if (selected && locale.code == selected->code) value = int(options.size());
            options.push_back(Option(locale.name, locale.code));
        }
        FillDropdown(languageDropdown.get(), std::move(options), value);
    }

    const DefaultMovesetSettings& inversion = SettingsHelper::GetDefaultMovesetSettings();
    SetToggle(invertVerticalAttack, inversion.invertVerticalAttacks);
    SetToggle(invertHorizontalAttack, inversion.invertHorizontalAttacks);
    SetToggle(invertVerticalBlock, inversion.invertVerticalBlocks);
    SetToggle(invertHorizontalBlock, inversion.invertHorizontalBlocks);

    LoadCameraSettings();

    SetToggle(bloomToggle, SettingsHelper::GetBloom());
    SetToggle(depthOfFieldToggle, SettingsHelper::GetDepthOfField());
    {
        std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options;
        int value = 0;
        // Matches on size alone. ResolutionsFor has added the window's size if it was missing, so
        // there is an entry to select.
        for (size_t i = 0; i < resolutions.size(); ++i) {
            if (resolutions[i].width == engine::Screen::width() &&
                resolutions[i].height == engine::Screen::height())
                value = int(i);
            options.push_back(Option(resolutions[i].Text()));
        }
        FillDropdown(resolutionDropdown.get(), std::move(options), value);
    }
    {
        std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options;
        int value = 0;
        const std::vector<engine::FullScreenMode> modes = WindowModesFor(engine::Application::platform());
        for (size_t i = 0; i < modes.size(); ++i) {
            // A current mode that the platform's list lacks leaves the first entry selected.
            if (modes[i] == engine::Screen::fullScreenMode()) value = int(i);
            options.push_back(Option(LocalizationHelpers::GetLocalizedTextForWindowMode(modes[i]),
                                     WindowModeName(modes[i])));
        }
        FillDropdown(windowModeDropdown.get(), std::move(options), value);
    }
    // Read from the screen, not from the preference, so the toggle shows what is in effect.
    SetToggle(vSyncToggle, engine::Screen::vSyncCount() > 0);
    if (engine::Slider* fps = fpsLimitSlider.get()) {
        // The range is set before the value, so the stored limit is placed within the right
        // bounds. The 200 for a limit that was not stored matches the fallback in
        // UpdateFpsLimitText.
        fps->SetRange(float(kMinFpsLimit), float(kMaxFpsLimit));
        fps->SetWholeNumbers(true);
        fps->SetValueWithoutNotify(float(PreferenceStore::GetInt("FpsLimit", 200)));
    }
    // Both calls read the VSync toggle and the slider, so they come after those two are filled.
    UpdateVsyncSliderStatus();
    UpdateFpsLimitText();
    // The index itself is stored, so the order of the entries must not change. Clamping keeps an
    // odd stored number from selecting an entry that does not exist.
    FillDropdownWithTexts(postProcessingAADropdown.get(),
                          {"txt_none", "option_antialiasing_fast_approximate_antialiasing",
                           "option_antialiasing_subpixel_morphological_antialiasing"},
                          std::clamp(PreferenceStore::GetInt("PostProcessingAA", 1), 0, 2));
    {
        // The order must match MsaaSamplesFor: a stored 4 becomes index 2, which is the "4x"
        // entry.
        std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options{
            Option(T("txt_none")), Option("2x"), Option("4x"), Option("8x")};
        FillDropdown(msaaDropdown.get(), std::move(options),
                     MsaaIndexFor(PreferenceStore::GetInt("MSAA", 1)));
    }
    const std::vector<const char*> quality(std::begin(kQualityKeys), std::end(kQualityKeys));
    FillDropdownWithTexts(shadowQualityDropdown.get(), quality,
                          std::clamp(SettingsHelper::GetShadowQuality(), 0, 4));
    FillDropdownWithTexts(bloodQualityDropdown.get(), quality,
                          std::clamp(SettingsHelper::GetBloodQuality(), 0, 4));

    // Loaded once and kept. If the load gives nothing, SetMixer skips the preview and the sliders
    // still work.
    if (!audioMixer) audioMixer = engine::Resources::Load<engine::AudioMixer>("AudioMixer");
    const PlayerAudioSettings& audio = SettingsHelper::playerSettings.playerAudioSettings;
    const std::pair<engine::Slider*, float> volumes[] = {
        {masterVolumeSlider.get(), audio.masterVolume},
        {effectsVolumeSlider.get(), audio.effectsVolume},
        {musicVolumeSlider.get(), audio.musicVolume},
        {voiceChatVolumeSlider.get(), audio.voiceChatVolume}};
    // The range goes in before the gain, and StoredGain brings the gain into that same range.
    for (auto [slider, gain] : volumes) {
        if (!slider) continue;
        slider->SetRange(kMinVolume, 1.0f);
        slider->SetWholeNumbers(false);
        slider->SetValueWithoutNotify(StoredGain(gain));
    }
    // The sliders were set without notifying, so their percentage texts are written here by hand.
    UpdateMasterVolumeText();
    UpdateEffectsVolumeText();
    UpdateMusicVolumeText();
    UpdateVoiceChatVolumeText();

    FillDropdownWithEnum<ChatOption>(chatDropdown.get(), int(SettingsHelper::GetChatOption()));
    // The type list leaves out None: index + 1 is the type, and new entries start as Steam ids.
    FillDropdownWithEnum<TolvaneServerType>(banListTypeDropdown.get(), 1, true);

    // Comes after the widgets are filled, so handlers meet finished values.
    WireSettingEvents();
    if (engine::Text* credits = creditsText.get()) credits->text = creditsTextAsset;
}

void PlayerOptionsManager::WireSettingEvents() {
    const std::pair<engine::Ref<SliderAndTextSelect>*, std::function<void(float)>> rows[] = {
        {&cameraPositionOffsetXSlider, [this](float v) { UpdateCameraPositionOffset(v, "x"); }},
        {&cameraPositionOffsetYSlider, [this](float v) { UpdateCameraPositionOffset(v, "y"); }},
        {&cameraPositionOffsetZSlider, [this](float v) { UpdateCameraPositionOffset(v, "z"); }},
        {&cameraTargetOffsetXSlider, [this](float v) { UpdateCameraTargetOffset(v, "x"); }},
        {&cameraTargetOffsetYSlider, [this](float v) { UpdateCameraTargetOffset(v, "y"); }},
        {&cameraTargetOffsetZSlider, [this](float v) { UpdateCameraTargetOffset(v, "z"); }},
        {&cameraFOV, [this](float v) { UpdateCameraFov(v); }},
    };
    // Load runs again after a reset; each row keeps one listener.
    for (const auto& [row, update] : rows) {
        SliderAndTextSelect* select = row->get();
        if (!select) continue;
        select->ValueChanged.Clear();
        // The handler holds a raw pointer to the row that owns the event, so it does not outlive
        // the row. The update function is copied because a C++17 lambda cannot capture a
        // structured binding by name.
        select->ValueChanged.Subscribe(
            [select, update = update](engine::Component*) { update(select->value); });
    }
    if (engine::Toggle* vsync = vSyncToggle.get()) {
        vsync->onValueChanged.RemoveAllListeners();
        vsync->onValueChanged.AddListener([this](bool on) { VSyncChanged(on); });
    }
    if (engine::Slider* fps = fpsLimitSlider.get()) {
        fps->onValueChanged.RemoveAllListeners();
        // Refreshes the text alone; the limit is stored by SaveAll.
        fps->onValueChanged.AddListener([this](float) { UpdateFpsLimitText(); });
    }
    // Member function pointers let one loop wire four sliders that differ just in the method they
    // call.
    const std::pair<engine::Slider*, void (PlayerOptionsManager::*)(float)> volumes[] = {
        {masterVolumeSlider.get(), &PlayerOptionsManager::UpdateMasterVolume},
        {effectsVolumeSlider.get(), &PlayerOptionsManager::UpdateEffectsVolume},
        {musicVolumeSlider.get(), &PlayerOptionsManager::UpdateMusicVolume},
        {voiceChatVolumeSlider.get(), &PlayerOptionsManager::UpdateVoiceChatVolume}};
    for (auto [slider, update] : volumes) {
        if (!slider) continue;
        slider->onValueChanged.RemoveAllListeners();
        slider->onValueChanged.AddListener([this, update = update](float v) { (this->*update)(v); });
    }
}

// ---- Camera ----

void PlayerOptionsManager::LoadCameraSettings() {
    // A working copy: slider edits change it and the previews use it, while SettingsHelper keeps
    // the stored values until SaveAll hands the copy over.
    cameraSettings = SettingsHelper::GetCameraSettings();
    const engine::Vector3 position = cameraSettings.cameraPositionOffset();
    const engine::Vector3 target = cameraSettings.cameraTargetOffset();
    const float max = PlayerCameraSettings::kMaxOffset;
    const std::pair<engine::Ref<SliderAndTextSelect>*, float> rows[] = {
        {&cameraPositionOffsetXSlider, position.x}, {&cameraPositionOffsetYSlider, position.y},
        {&cameraPositionOffsetZSlider, position.z}, {&cameraTargetOffsetXSlider, target.x},
        {&cameraTargetOffsetYSlider, target.y},     {&cameraTargetOffsetZSlider, target.z}};
    // The range is symmetric around zero, so an offset can go equally far either way.
    for (const auto& [row, value] : rows)
        if (SliderAndTextSelect* select = row->get()) select->Setup(-max, max, value, false);
    if (SliderAndTextSelect* fov = cameraFOV.get())
        fov->Setup(45, 135, float(cameraSettings.cameraFov), true);
}

namespace {
// An axis name other than x, y or z leaves the vector as it was.
void SetAxis(engine::Vector3& v, std::string_view axis, float value) {
    if (axis == "x") v.x = value;
    if (axis == "y") v.y = value;
    if (axis == "z") v.z = value;
}
}  // namespace

// The offset is read, changed in one component and set back as a whole, so moving one slider keeps
// the other two axes. The follow cameras get the result at once.
void PlayerOptionsManager::UpdateCameraPositionOffset(float value, std::string_view axis) {
    engine::Vector3 v = cameraSettings.cameraPositionOffset();
    SetAxis(v, axis, value);
    cameraSettings.SetCameraPositionOffset(v);
    PreviewCameraSettings();
}

void PlayerOptionsManager::UpdateCameraTargetOffset(float value, std::string_view axis) {
    engine::Vector3 v = cameraSettings.cameraTargetOffset();
    SetAxis(v, axis, value);
    cameraSettings.SetCameraTargetOffset(v);
    PreviewCameraSettings();
}

void PlayerOptionsManager::UpdateCameraFov(float value) {
    // The field of view is kept as a whole number and the fraction is cut off: 90.7 becomes 90.
    cameraSettings.cameraFov = int(value);
    PreviewCameraSettings();
}

// Sends the pending settings, not the stored ones, to the cameras found at Start that still exist.
// It runs after every slider change, so it must stay cheap.
void PlayerOptionsManager::PreviewCameraSettings() {
    for (auto& camera : cameraSmoothFollows)
        if (CameraSmoothFollow* follow = camera.get())
            follow->SetCameraSettings(cameraSettings, true, cameraTargetPreviewPrefab.get());
}

void PlayerOptionsManager::ResetCameraConfirm() {
    // The dialog may outlive the menu, hence a reference that is tested on OK instead of a plain
    // this.
    CreateConfirm(T("confirm_reset_camera_settings"), [self = engine::Ref<PlayerOptionsManager>(this)] {
        if (PlayerOptionsManager* menu = self.get()) menu->ResetCamera();
    });
}

void PlayerOptionsManager::ResetCamera() {
    // The stored settings are reset first, then copied into the sliders and the working copy. The
    // preview is called directly and does not rely on the sliders raising events. There is no wait
    // for SaveAll, so leaving the menu does not bring the old values back.
    SettingsHelper::ResetCameraSettings();
    LoadCameraSettings();
    PreviewCameraSettings();
}

// Hides the pause menu along with the fade and brings it back with the restore. Restoring writes
// alpha 1.0 and not a remembered value, so images on the list should be opaque by design.
void PlayerOptionsManager::SetOptionsTransparency(bool transparent) {
    if (GameMenu* menu = GameMenu::singleton.get()) menu->HideMenuTemporarily(transparent);
    for (auto& ref : allCameraEditTransparentImages)
        if (engine::Image* image = ref.get()) image->color.a = transparent ? kTransparentAlpha : 1.0f;
}

// ---- Sound ----

namespace {
// Sliders and settings hold a linear gain, while the mixer parameter takes decibels, so volumes go
// through this conversion before they reach the mixer.
void SetMixer(const std::shared_ptr<engine::AudioMixer>& mixer, const char* parameter, float volume) {
    if (mixer) mixer->SetFloat(parameter, engine::AudioMixer::GainToDecibels(volume));
}
// Reads the slider and not the volume handed to the handler, so LoadSettings can use it too, where
// no event has fired.
void SetVolumeText(const engine::Ref<engine::Text>& text, const engine::Ref<engine::Slider>& slider) {
    if (text && slider) text->text = PlayerOptionsManager::VolumeText(slider->value());
}
}  // namespace

// A preview on the mixer; the setting itself is written by SaveAll. The sample is played after the
// mixer changed, so it is heard at the new volume.
void PlayerOptionsManager::UpdateMasterVolume(float volume) {
    SetMixer(audioMixer, "MasterVolume", volume);
    UpdateMasterVolumeText();
    PlayTestSoundEffect();
}

void PlayerOptionsManager::UpdateEffectsVolume(float volume) {
    SetMixer(audioMixer, "EffectsVolume", volume);
    UpdateEffectsVolumeText();
    PlayTestSoundEffect();
}

// Changes the mixer and the text without a sample; voice chat does the same.
void PlayerOptionsManager::UpdateMusicVolume(float volume) {
    SetMixer(audioMixer, "MusicVolume", volume);
    UpdateMusicVolumeText();
}

void PlayerOptionsManager::UpdateVoiceChatVolume(float volume) {
    SetMixer(audioMixer, "VoiceChatVolume", volume);
    UpdateVoiceChatVolumeText();
}

void PlayerOptionsManager::UpdateMasterVolumeText() {
    SetVolumeText(masterVolumeText, masterVolumeSlider);
}
void PlayerOptionsManager::UpdateEffectsVolumeText() {
    SetVolumeText(effectsVolumeText, effectsVolumeSlider);
}
void PlayerOptionsManager::UpdateMusicVolumeText() {
    SetVolumeText(musicVolumeText, musicVolumeSlider);
}
void PlayerOptionsManager::UpdateVoiceChatVolumeText() {
    SetVolumeText(voiceChatVolumeText, voiceChatVolumeSlider);
}

void PlayerOptionsManager::PlayTestSoundEffect() {
    engine::AudioSource* source = testAudioSource.get();
    if (!source || !testAudio) return;
    // Real time: over a paused fight the sample still repeats once per its length.
    const float now = float(engine::Time::realtimeSinceStartup());
    // Dragging a slider raises many events, and this keeps the sample from overlapping itself.
    // With a sample of 0.5 seconds started at 10.0, a call at 10.3 is ignored and one at 10.5
    // plays again.
    if (now < lastTestSoundPlayed + testAudio->length()) return;
    lastTestSoundPlayed = now;
    source->PlayOneShot(testAudio, 1.0f);
}

// ---- Frame rate ----

void PlayerOptionsManager::UpdateVsyncSliderStatus() {
    // With VSync on the limit cannot be edited, and UpdateFpsLimitText shows it as disabled; the
    // slider keeps its value for when VSync is turned off.
    if (fpsLimitSlider) fpsLimitSlider->SetInteractable(!IsOn(vSyncToggle));
}

void PlayerOptionsManager::UpdateFpsLimitText() {
    engine::Text* text = fpsLimitText.get();
    if (!text) return;
    // Without a slider the text shows 200, the same default LoadSettings uses for a limit that was
    // not stored.
    text->text = IsOn(vSyncToggle) ? T("txt_disabled")
                                   : std::to_string(int(fpsLimitSlider ? fpsLimitSlider->value() : 200));
}

// The event's argument is ignored, since both calls read the toggle itself and so also work from
// LoadSettings.
void PlayerOptionsManager::VSyncChanged(bool) {
    UpdateVsyncSliderStatus();
    UpdateFpsLimitText();
}

// ---- Saving ----

void PlayerOptionsManager::SaveAll() {
    bool ok = true;
    // Runs one part of the save. A false result or a standard exception is logged and marks the
    // whole save as failed, but the steps after it still run, so one bad setting does not cost the
    // others.
    auto step = [&ok](const char* name, auto&& run) {
        try {
            if (!run()) {
                ok = false;
                engine::Log::Error(std::string("Save settings: ") + name + " was not saved");
            }
        } catch (const std::exception& e) {
            ok = false;
            engine::Log::Error(std::string("Save settings: ") + name + " failed: " + e.what());
        }
    };

    step("player name", [&] {
        // The input is hidden when custom names are off, so its text is not stored then.
        if (SettingsHelper::GetCustomNameSetting() && nameInput)
            PreferenceStore::SetString("UserName", nameInput->text());
        return true;
    });
    step("custom player texture", [&] {
        ImageSelect* select = customPlayerTextureImageSelect.get();
        // Nothing new was picked, which counts as success and leaves the stored texture untouched.
        if (!select || !select->valueChanged) return true;
        const bool saved = SettingsHelper::SaveCustomPlayerTexture(select->path);
        // During a network session the player is told about the texture change by a message,
        // whether or not the file was saved.
        if (INetworkClient* network = FlowServices::network.get(); network && network->IsClientActive())
            GeneralManager::DisplayInfoMessage(T("alert_texture_changes_during_multiplayer"), 3);
        // Saved once: a later Save without a new pick leaves the stored texture alone.
        if (saved) select->valueChanged = false;
        return saved;
    });
    step("gameplay", [&] {
        SettingsHelper::SetShowFPS(IsOn(showFPSToggle));
        SettingsHelper::SetRecordReplay(IsOn(recordReplayToggle));
        SettingsHelper::SetAllowCustomPlayerTextures(
            AllowCustomTextureOptionsType(DropdownValue(allowCustomTexturesDropdown)));
        // If the row is missing, the current setting is written back, so it stays unchanged.
        SettingsHelper::SetMouseSensitivity(
            RowValue(mouseSensitivitySlider, SettingsHelper::GetMouseSensitivity()));
        SettingsHelper::SetDisableMouseTurning(IsOn(disableMouseTurning));
        SettingsHelper::SetControllerSensitivity(
            RowValue(controllerSensitivitySlider, SettingsHelper::GetControllerSensitivity()));
        SettingsHelper::SetInvertCameraY(IsOn(InvertCameraY));
        SettingsHelper::SetTimeScaleAffactsCameraTurnSpeed(IsOn(timeScaleAffectCameraTurnSpeedToggle));
        SettingsHelper::SetShowAttackDirection(IsOn(showAttackDirectionToggle));
        SettingsHelper::SetPlayerTurnType(PlayerTurnType(DropdownValue(turnTypeDropdown)));
        if (const auto* chosen = ChosenOption(languageDropdown)) {
            const std::string code = GetStringValue(chosen);
            const engine::Locale* selected = engine::Localization::selectedLocale();
            // Switches language just on a real change; an option without a code is ignored.
            if (!code.empty() && (!selected || selected->code != code)) {
                engine::Localization::SelectLocale(code);
                SettingsHelper::SetLocale(code);
            }
        }
        DefaultMovesetSettings inversion;
        inversion.invertVerticalAttacks = IsOn(invertVerticalAttack);
        inversion.invertHorizontalAttacks = IsOn(invertHorizontalAttack);
        inversion.invertVerticalBlocks = IsOn(invertVerticalBlock);
        inversion.invertHorizontalBlocks = IsOn(invertHorizontalBlock);
        SettingsHelper::SetDefaultMovesetSettings(inversion);
        // Here the previewed camera values become the stored ones.
        SettingsHelper::SetCameraSettings(cameraSettings);
        return true;
    });
    step("post-processing", [&] {
        PreferenceStore::SetInt("Bloom", IsOn(bloomToggle) ? 1 : 0);
        PreferenceStore::SetInt("DepthOfField", IsOn(depthOfFieldToggle) ? 1 : 0);
        return true;
    });
    step("screen", [&] {
        engine::Log::Info("Save screen settings");
        // Without a dropdown the index is -1, and the step ends as a success with the screen left
        // alone.
        const int index = DropdownValue(resolutionDropdown, -1);
        if (index < 0 || index >= int(resolutions.size())) return true;
        const ResolutionOption chosen = resolutions[size_t(index)];
        engine::FullScreenMode mode = engine::Screen::fullScreenMode();
        // An unreadable or missing choice keeps the current window mode.
        if (const auto* option = ChosenOption(windowModeDropdown))
            mode = ParseWindowMode(GetStringValue(option)).value_or(mode);
        const engine::FullScreenMode current = engine::Screen::fullScreenMode();
        // The window is touched just when size or mode differs, so saving an unrelated setting
        // does not make the display switch.
        if (chosen.width != engine::Screen::width() || chosen.height != engine::Screen::height() ||
            mode != current) {
            engine::Log::Info("CurrentResolution:" + std::to_string(engine::Screen::width()) + "x" +
                              std::to_string(engine::Screen::height()) + "@" +
                              std::to_string(engine::Screen::currentResolution().refreshRate) + "Hz " +
                              WindowModeName(current));
            engine::Log::Info("NewResolution:" + std::to_string(chosen.width) + "x" +
                              std::to_string(chosen.height) + "@" + std::to_string(chosen.refreshRate) +
                              "Hz " + WindowModeName(mode));
            engine::Screen::SetTargetFrameRate(-1);
            engine::Screen::SetResolution(chosen.width, chosen.height, mode);
        }
        // The window opens with them on the next start.
        PreferenceStore::SetInt("ScreenWidth", chosen.width);
        PreferenceStore::SetInt("ScreenHeight", chosen.height);
        PreferenceStore::SetString("WindowMode", WindowModeName(mode));
        return true;
    });
    step("graphics", [&] {
        PreferenceStore::SetInt("VSync", IsOn(vSyncToggle) ? 1 : 0);
        if (fpsLimitSlider) PreferenceStore::SetInt("FpsLimit", int(fpsLimitSlider->value()));
        PreferenceStore::SetInt("PostProcessingAA", DropdownValue(postProcessingAADropdown, 1));
        // Stored as a sample count: index 2 is written as 4, and MsaaIndexFor turns it back on
        // load.
        PreferenceStore::SetInt("MSAA", MsaaSamplesFor(DropdownValue(msaaDropdown)));
        PreferenceStore::SetInt("ShadowQuality", DropdownValue(shadowQualityDropdown, 4));
        PreferenceStore::SetInt("BloodQuality", DropdownValue(bloodQualityDropdown, 3));
        return true;
    });
    // Rebinding edits these controls in place, and this step is what stores them.
    step("key bindings", [&] { return SettingsHelper::SaveUserControls(userControls.get()); });
    step("chat and volumes", [&] {
        SettingsHelper::SetChatOption(ChatOption(DropdownValue(chatDropdown, 1)));
        // Where a slider is missing, its stored volume is written back unchanged.
        const PlayerAudioSettings& audio = SettingsHelper::playerSettings.playerAudioSettings;
        SettingsHelper::SetMasterVolume(masterVolumeSlider ? masterVolumeSlider->value()
                                                           : audio.masterVolume);
        SettingsHelper::SetEffectsVolume(effectsVolumeSlider ? effectsVolumeSlider->value()
                                                             : audio.effectsVolume);
        SettingsHelper::SetMusicVolume(musicVolumeSlider ? musicVolumeSlider->value() : audio.musicVolume);
        SettingsHelper::SetVoiceChatVolume(voiceChatVolumeSlider ? voiceChatVolumeSlider->value()
                                                                 : audio.voiceChatVolume);
        return true;
    });
    // The three writes follow the steps that set values, so they contain the changes made above.
    // They are separate steps, so one that cannot be written does not hold up the next.
    step("preferences", [] { return PreferenceStore::Save(); });
    step("Settings.json", [] { return SettingsHelper::SavePlayerSettings(); });
    step("BanList.json", [] { return SettingsHelper::SaveBanList(); });
    step("settings reload", [] {
        // What is stored is what the game runs on, whatever failed above.
        SettingsHelper::LoadAllSettings();
        return true;
    });
    // One failed step is enough for the failure message, even though the others were stored; the
    // log names the step.
    CreateMessage(T(ok ? "txt_saved" : "txt_save_failed"), 1);
    // The lists are rebuilt after the reload, so they show what is held now instead of the rows
    // edited before.
    GenerateKeybindingSettings();
    GenerateBanList();
}

// ---- Leaving ----

void PlayerOptionsManager::NavigateBack() {
    // Closes one layer per call: an open file picker first, then whatever AllowBackNavigation
    // still objects to, and last the menu itself.
    if (engine::FilePicker::isOpen()) {
        engine::FilePicker::Close();
        return;
    }
    // A dialog or a text field being typed into is closed or left first.
    if (!GeneralManager::AllowBackNavigation()) return;
    // The singleton is cleared just below, so a second press before the object is gone ends here.
    if (!ownsSingleton_ || !singleton || singleton.get() != this) return;
    singleton.reset();
    FlowServices::optionsMenu.Remove(this);
    if (GeneralManager* core = GeneralManager::singleton.get()) core->UpdatePlayerOptionsVisible();
    DisposeRebinding();
    // Reloading replaces values changed in memory but not saved. It must come before the mixer is
    // restored below, which reads the reloaded volumes.
    SettingsHelper::LoadCameraSettings();
    SettingsHelper::LoadAudioSettings();
    SettingsHelper::LoadBanList();
    // Without a music manager nothing else takes the preview back off the mixer.
    if (!FlowServices::musicManager && audioMixer) {
        const PlayerAudioSettings& audio = SettingsHelper::playerSettings.playerAudioSettings;
        // Puts the stored gains back through StoredGain, the same limits the sliders were loaded
        // with, so a damaged value does not reach the mixer.
        SetMixer(audioMixer, "MasterVolume", StoredGain(audio.masterVolume));
        SetMixer(audioMixer, "EffectsVolume", StoredGain(audio.effectsVolume));
        SetMixer(audioMixer, "MusicVolume", StoredGain(audio.musicVolume));
        SetMixer(audioMixer, "VoiceChatVolume", StoredGain(audio.voiceChatVolume));
    }
    // As a scene of its own the menu leaves for the main menu. Over another scene it restores the
    // faded images and the hidden pause menu, then removes itself; OnDestroy does the rest of the
    // cleanup.
    if (engine::SceneManager::GetActiveScene().name() == "Options") {
        SceneManagerWithParameters::LoadScene("MainMenu");
    } else {
        SetOptionsTransparency(false);
        engine::Destroy(gameObject());
    }
}

// ---- Dialogs ----

engine::GameObject* PlayerOptionsManager::CreateConfirm(const std::string& title,
                                                        std::function<void()> onOk) {
    // One question at a time; a message on screen does not stop one.
    for (BasicConfirmDialog* open : engine::FindObjectsOfType<BasicConfirmDialog>())
        if (open->gameObject()->activeInHierarchy()) return nullptr;
    engine::GameObject* object = engine::Templates::Instantiate(confirmDialogPrefab);
    auto* dialog = object ? object->GetComponent<BasicConfirmDialog>() : nullptr;
    // Without a dialog component the bare object is returned with nothing wired. A null result
    // means the question was refused above or the template gave no object.
    if (!dialog) return object;
    dialog->SetText("", title, false);
    // Added to the button's listeners, not set in their place, so what the dialog attached itself
    // stays.
    if (engine::Button* ok = dialog->okButton.get()) ok->onClick.AddListener(std::move(onOk));
    // Focus starts on cancel, so a hasty confirm press on a keyboard or controller declines the
    // question.
    if (engine::EventSystem* events = engine::EventSystem::current(); events && dialog->cancelButton)
        events->SetSelectedGameObject(dialog->cancelButton->gameObject());
    return object;
}

// Returns null when the template gives no dialog, so callers that keep the result must allow for
// that. The display time is passed on to the dialog: SaveAll gives 1, while the key notice is
// removed by HideRebindInfoPanel.
BasicInfoDialog* PlayerOptionsManager::CreateMessage(const std::string& text, float displayTime) {
    engine::GameObject* object = engine::Templates::Instantiate(infoDialogPrefab);
    auto* dialog = object ? object->GetComponent<BasicInfoDialog>() : nullptr;
    if (dialog) dialog->SetText(text, displayTime, false);
    return dialog;
}

}  // namespace bw
