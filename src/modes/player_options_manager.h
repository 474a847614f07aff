#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/screen.h"
#include "src/core/settings_records.h"
#include "src/flow/flow_services.h"

namespace engine {
struct WindowSettings;
class AudioClip;
class AudioMixer;
class AudioSource;
class Button;
class Dropdown;
class GameObject;
class Image;
class InputAction;
class InputField;
class RebindingOperation;
class Slider;
class Text;
class Toggle;
class Transform;
struct Locale;
}  // namespace engine

namespace bw {

class BanListItemRow;
class BasicInfoDialog;
class CameraSmoothFollow;
class ImageSelect;
class KeybindOptionRow;
class SliderAndTextSelect;
class UserControls;

/// The panels of the options menu, in their buttons' order of values.
enum class SettingPanel {
    Gameplay = 0,
    Camera = 1,
    Graphics = 2,
    Keybindings = 3,
    Sound = 4,
    Credits = 5,
    Multiplayer = 6
};

/// One entry of the resolution list; its text is "{width} x {height}".
struct ResolutionOption {
    int width = 0;
    int height = 0;
    /// The list built here leaves it 0 (the platform's default rate).
    int refreshRate = 0;
    std::string Text() const;
    bool operator==(const ResolutionOption&) const = default;
};

/// The options menu: every personal setting on seven panels. It fills its widgets from the settings hub when
/// it opens, previews camera and volume changes live, writes everything only on Save and drops unsaved edits
/// when the player leaves. One template serves the "Options" scene and the overlay over a fight. While it
/// lives it is `singleton` and fills FlowServices::optionsMenu, which gates the global controls and the chat.
///
/// Authored references are set while its object is inactive; it wakes when the object is activated.
class PlayerOptionsManager : public engine::Component, public IOptionsMenu {
public:
    static inline engine::Ref<PlayerOptionsManager> singleton;

    // --- Panels.
    engine::Ref<engine::Button> gameplaySettingsButton, cameraSettingsButton, graphicSettingsButton,
        keybindingSettingsButton, soundsSettingsButton, multiplayerSettingsButton, creditsSettingsButton;
    engine::Ref<engine::Transform> settingsPanelHolder;
    engine::Ref<engine::GameObject> gameplaySettingsPanel, cameraSettingsPanel, graphicsSettingsPanel,
        keybindingSettingsPanel, soundsSettingsPanel, multiplayerSettingsPanel, creditsSettingsPanel;

    // --- Gameplay.
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::Dropdown> languageDropdown;
    engine::Ref<engine::Toggle> showFPSToggle;
    engine::Ref<engine::Dropdown> allowCustomTexturesDropdown;
    engine::Ref<SliderAndTextSelect> mouseSensitivitySlider;
    engine::Ref<engine::Toggle> disableMouseTurning;
    engine::Ref<SliderAndTextSelect> controllerSensitivitySlider;
    engine::Ref<engine::Dropdown> turnTypeDropdown;
    engine::Ref<engine::Toggle> recordReplayToggle;
    engine::Ref<engine::Toggle> InvertCameraY;
    engine::Ref<engine::Toggle> timeScaleAffectCameraTurnSpeedToggle;
    engine::Ref<engine::Toggle> showAttackDirectionToggle;
    engine::Ref<ImageSelect> customPlayerTextureImageSelect;
    engine::Ref<engine::Toggle> invertVerticalAttack, invertHorizontalAttack, invertVerticalBlock,
        invertHorizontalBlock;

    // --- Camera.
    engine::Ref<SliderAndTextSelect> cameraPositionOffsetXSlider, cameraPositionOffsetYSlider,
        cameraPositionOffsetZSlider, cameraTargetOffsetXSlider, cameraTargetOffsetYSlider,
        cameraTargetOffsetZSlider, cameraFOV;
    /// The marker shown at the camera's target while previewing (an inactive object the cameras copy).
    engine::Ref<engine::GameObject> cameraTargetPreviewPrefab;
    engine::Ref<engine::Button> resetCameraButton;
    engine::Ref<engine::Transform> cameraSettingsHolder;
    std::vector<engine::Ref<engine::Image>> cameraEditTransparentImages;

    // --- Graphics.
    engine::Ref<engine::Dropdown> resolutionDropdown, windowModeDropdown;
    engine::Ref<engine::Toggle> vSyncToggle;
    engine::Ref<engine::Slider> fpsLimitSlider;
    engine::Ref<engine::Text> fpsLimitText;
    engine::Ref<engine::Dropdown> postProcessingAADropdown, msaaDropdown, shadowQualityDropdown,
        bloodQualityDropdown;
    engine::Ref<engine::Toggle> bloomToggle, depthOfFieldToggle;

    // --- Sound.
    engine::Ref<engine::Slider> masterVolumeSlider, effectsVolumeSlider, musicVolumeSlider,
        voiceChatVolumeSlider;
    engine::Ref<engine::Text> masterVolumeText, effectsVolumeText, musicVolumeText, voiceChatVolumeText;
    std::shared_ptr<engine::AudioMixer> audioMixer;
    std::shared_ptr<engine::AudioClip> testAudio;
    /// The menu's own 2D source on the mixer's effects group; the sample plays on it in real time.
    engine::Ref<engine::AudioSource> testAudioSource;

    // --- Multiplayer.
    engine::Ref<engine::Dropdown> chatDropdown;
    engine::Ref<engine::InputField> banListAddress, banListName;
    engine::Ref<engine::Dropdown> banListTypeDropdown;
    engine::Ref<engine::Button> banListAdd;
    engine::Ref<engine::Transform> banListItemsHolder;
    std::string banListItemRowPrefab;

    // --- Key bindings.
    engine::Ref<engine::Transform> keybindingSettingsContainer;
    std::string keybindOptionRowPrefab, keybindTitleRowPrefab;
    engine::Ref<engine::Button> resetKeyBindsButton;
    std::unique_ptr<UserControls> userControls;
    std::vector<engine::Ref<KeybindOptionRow>> keybindOptionRows;
    std::unique_ptr<engine::RebindingOperation> rebindingOperation;
    engine::Ref<BasicInfoDialog> rebindInfoPanel;

    // --- Credits.
    engine::Ref<engine::Text> creditsText;
    std::string creditsTextAsset;

    // --- Bottom and dialogs (template names).
    engine::Ref<engine::Button> saveButton, cancelButton;
    std::string confirmDialogPrefab, infoDialogPrefab;

    // --- Run-time state.
    PlayerCameraSettings cameraSettings;
    std::vector<engine::Ref<CameraSmoothFollow>> cameraSmoothFollows;
    std::vector<engine::Ref<engine::Image>> allCameraEditTransparentImages;
    std::vector<ResolutionOption> resolutions;
    /// Real-time seconds of the last volume sample (the menu may sit over a paused fight).
    float lastTestSoundPlayed = -1e9f;

    /// Alpha of the see-through images while the camera panel is open over a fight.
    static constexpr float kTransparentAlpha = 0.4f;
    static constexpr float kMinVolume = 0.0001f;
    static constexpr int kMinFpsLimit = 30, kMaxFpsLimit = 400;

    PlayerOptionsManager();
    ~PlayerOptionsManager() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Panels, loading and saving.
    void SetVisibleSettingsPanel(SettingPanel panelType);
    void LoadSettings();
    void LoadCameraSettings();
    void SaveAll();
    void NavigateBack();

    // --- Camera preview.
    void ResetCameraConfirm();
    void ResetCamera();
    void UpdateCameraPositionOffset(float value, std::string_view axis);
    void UpdateCameraTargetOffset(float value, std::string_view axis);
    void UpdateCameraFov(float value);
    void PreviewCameraSettings();
    void SetOptionsTransparency(bool transparent);

    // --- Sound preview.
    void UpdateMasterVolume(float volume);
    void UpdateEffectsVolume(float volume);
    void UpdateMusicVolume(float volume);
    void UpdateVoiceChatVolume(float volume);
    void UpdateMasterVolumeText();
    void UpdateEffectsVolumeText();
    void UpdateMusicVolumeText();
    void UpdateVoiceChatVolumeText();
    void PlayTestSoundEffect();

    // --- Frame rate.
    void UpdateVsyncSliderStatus();
    void UpdateFpsLimitText();
    void VSyncChanged(bool vSyncOn);

    // --- Key bindings.
    void GenerateKeybindingSettings();
    void BindKeybindOptionRowButtons(engine::InputAction* inputAction);
    void UpdateInputActionDisplay(engine::InputAction* inputAction, bool recreateKeybinds);
    void ListenKeyForInputAction(engine::InputAction* inputAction, int bindingIndex);
    void RebindComplete();
    void ShowRebindInfoPanel();
    void HideRebindInfoPanel();
    void DeleteKeyForInputAction(engine::InputAction* inputAction, int bindingIndex);
    void AddBindingForInputAction(engine::InputAction* inputAction);
    void ResetKeybindsConfirm();
    void ResetKeyBinds();
    void LoadUserControls();
    void DisposeUserControls();

    // --- Ban list.
    void GenerateBanList();
    void AddToBanList();
    void AddItemToBanListUI(std::shared_ptr<BanItem> banItem);
    void RemoveItemFromBanList(BanListItemRow* banItemRow);
    void ClearBanListInputs();

    // --- The rules as data (tested without a menu).
    /// MSAA samples stored in pref "MSAA" -> dropdown index: 2 -> 1, 4 -> 2, 8 -> 3, anything else 0.
    static int MsaaIndexFor(int samples);
    /// Dropdown index -> stored samples: 0 -> 1, 1 -> 2, 2 -> 4, 3 -> 8 (others clamp to the ends).
    static int MsaaSamplesFor(int index);
    /// The window modes offered on a platform, in the list's order.
    static std::vector<engine::FullScreenMode> WindowModesFor(engine::RuntimePlatform platform);
    /// The mode's name as the options carry it ("Windowed", ...).
    static std::string WindowModeName(engine::FullScreenMode mode);
    static std::optional<engine::FullScreenMode> ParseWindowMode(std::string_view name);
    /// The platform's modes grouped by width and height (the first of each kept, in the platform's order);
    /// the current size is appended when missing, so the list always holds it.
    static std::vector<ResolutionOption> ResolutionsFor(const std::vector<engine::Resolution>& supported,
                                                        int currentWidth, int currentHeight);
    /// A locale is offered when its code or its language part ("zh" of "zh-CN") is an available locale and
    /// its name does not contain "pseudo" (any case).
    static bool LocaleOffered(const engine::Locale& locale);
    /// The window size and mode Save stored (prefs "ScreenWidth", "ScreenHeight", "WindowMode"), for the
    /// window of the next start; a size no screen has, or none stored, leaves window as it is.
    static void ApplyStoredWindowSize(engine::WindowSettings& window);
    /// Slider value x 100 rounded to the nearest integer, halves to even, without a sign.
    static std::string VolumeText(float value);
    /// The key-binding row's height for n bindings: two entries a line, 50 a line (at least one), plus 10.
    static float KeybindRowHeight(int bindingCount);

    /// The name field's row, shown only with the "-customname" switch.
    engine::Ref<engine::GameObject> nameInputRow;

private:
    void WireButtons();
    void WireSettingEvents();
    void BuildTransparentImageList();
    void CollectFollowCameras();
    engine::GameObject* CreateConfirm(const std::string& title, std::function<void()> onOk);
    BasicInfoDialog* CreateMessage(const std::string& text, float displayTime);
    void DisposeRebinding();
    /// A finished operation is deleted on the next frame, not inside its own completion call.
    std::unique_ptr<engine::RebindingOperation> retiredRebinding_;
    engine::InputAction* rebindingAction_ = nullptr;
    bool ownsSingleton_ = false;
    bool wired_ = false;
    int sceneChangedId_ = 0;
};

}  // namespace bw
