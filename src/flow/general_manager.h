#pragma once
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/fighter_services.h"
#include "src/flow/connection_ended_type.h"

namespace engine {
class AsyncOperation;
class InputDevice;
class Material;
class Slider;
class Text;
}  // namespace engine

namespace bw {

class BasicConfirmDialog;
class BasicInfoDialog;
class MenuInputActions;
class PlayerHealth;
class UserControls;

/// An authored text file's contents (the banned and cleared word lists).
struct TextAsset {
    std::string name;
    std::string text;
};

/// The one component that lives for the whole run: placed in the start-up scene, kept across scene loads and
/// found through `singleton`. It owns the global `General` controls (Chat, Restart, SaveReplay, PushToTalk),
/// the menu-navigation fallback, the engine's scene-change hooks, the gating of every input reader while a
/// menu or text field has the input, the loading screen, the confirm and message dialogs, the banned-word
/// filter, the registry of the scene's fighters, the frame-rate and ping labels, the damage vignette, the
/// time-scale rule and the clean-up at the end of a session.
///
/// Authored references are set while its object is inactive; it sets itself up when the object wakes. A
/// second manager destroys its own object and touches nothing the first one made.
class GeneralManager : public engine::Component, public ICoreManager {
public:
    // --- Static members.
    static inline engine::Ref<GeneralManager> singleton;
    /// Set by the networked match code while the connection is poor; cleared by the clean-up.
    static inline bool badConnection = false;

    // --- Authored references.
    /// Template names (engine::Templates).
    std::string loadingScreenPrefab;
    std::string confirmDialogPrefab;
    std::string basicInfoDialog;
    engine::Ref<engine::Text> fpsTextMesh;
    engine::Ref<engine::Text> pingTextMesh;
    /// Drawn over every screen camera's picture; int "_Active" and float "_Intensity".
    std::shared_ptr<engine::Material> vignetteMaterial;
    /// One word per line; absent: no word is banned (logged).
    std::shared_ptr<const TextAsset> bannedWordsAsset;
    /// Words never filtered, one per line.
    std::shared_ptr<const TextAsset> clearedWordsAsset;

    // --- Run-time state.
    bool showFPS = false;
    std::unique_ptr<UserControls> userControls;
    bool userControlsEnabled = true;
    std::unique_ptr<MenuInputActions> inputActions;
    bool playerOptionsVisible = false;
    bool leftMultiplayerSession = false;
    bool leftMultiplayerSessionVoluntarily = false;
    ConnectionEndedType connectionEndedType = ConnectionEndedType::None;
    /// Real-time seconds of the last label updates; the ping label runs 0.1 s behind the frame-rate label.
    float lastFpsUpdate = 0.0f;
    float lastPingUpdate = 0.1f;
    int fps = 30;
    std::vector<engine::Ref<PlayerHealth>> registeredPlayerHealths;
    float vignetteValue = 0.0f;
    std::vector<std::string> badWordList, clearWordList;
    std::string generatedRegexText;

    // --- Loading screen.
    engine::Ref<engine::GameObject> currentLoadingScreen;
    engine::Ref<engine::Slider> loadingBarSlider;
    engine::Ref<engine::Text> loadingBarText;
    /// Real-time seconds at which the screen began to wait for the other players.
    float startedTimeout = 0.0f;
    float timeoutDuration = 35.0f;

    /// Seconds of real time between label updates.
    static constexpr float kLabelPeriod = 0.25f;

    GeneralManager();
    ~GeneralManager() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- Instance operations.
    /// A fresh wrapper with the user's bindings (the old one disposed); only its General map is enabled
    /// while userControlsEnabled.
    void LoadUserControl();
    void EnableUserControls(bool enabled);
    void UpdateInputSystemState();
    void UpdatePlayerOptionsVisible();
    void UpdateChatVisibility(bool removeFocus);
    /// Locks and hides the cursor while a live fighter of a keyboard-and-mouse seat fights and nothing else
    /// wants the pointer (in-fight menu, strength tool, dialog, text field, lost focus); frees it otherwise.
    /// Runs each frame as well as after menu, tool-window and scene changes.
    void UpdateCursorState() override;
    bool CursorWanted() const;
    void RegisterPlayerHealth(PlayerHealth& player) override;
    void UnregisterPlayerHealth(PlayerHealth& player);
    /// Any action of its wrapper's PlayerActionMap is in progress.
    bool AnyPlayerActionMapInputActive() const;
    bool ContainsBadWords(std::string_view text) const;
    /// Every banned word becomes "----" (fileNameSafe) or "****".
    std::string FilterBadWords(std::string_view textToFilter, bool fileNameSafe) const;
    /// The active scene is a fight map or the editor's test fight.
    bool CurrentSceneIsGameplayScene() const;
    void SetVignetteValue(float value, bool force) override;

    // --- Loading screen.
    void ShowLoadingBarForOperation(std::shared_ptr<engine::AsyncOperation> operation,
                                    const std::string& newScene, bool requireAllLoadedMultiplayer,
                                    bool forceShowLoadingBar, bool manuallyHideLoadingBar);
    void RemoveLoadingScreen();
    void SetLoadingScreenTimeoutTime();
    float TimeUntilLoadingScreenTimeout() const;
    bool loadingTaskRunning() const;
    /// The bar's value for an operation's progress: progress / 0.9 (activation waits at 0.9), clamped to
    /// 0..1.
    static float LoadingBarValue(float operationProgress);
    /// "{0}%" of a bar value, in whole percent.
    static std::string LoadingBarText(float value);

    // --- Static operations (each works without a core manager).
    /// The back-press rule: closes the topmost open thing and returns false, or true when nothing was open.
    static bool AllowBackNavigation(engine::InputDevice* device = nullptr);
    static bool CurrentyWritingInTextField();
    /// A confirm or message dialog is open.
    static bool DialogShown();
    /// None without a core manager or while an active confirm dialog exists.
    static BasicConfirmDialog* CreateConfirmDialog(std::string_view text, std::string_view title,
                                                   bool onlyOneButton);
    static void DisplayInfoMessage(std::string_view text, float displayTime);
    static BasicInfoDialog* CreateAlertDialog(std::string_view text, float displayTime,
                                              bool keepAcrossScenes);
    static void DisplayJoinErrorMessage(ConnectionEndedType type);
    /// The time-scale rule: below -0.5 means 1; the physics step is 0.0025 s at 0.25 (within 0.0001), else
    /// 0.005 s.
    static void SetTimeScale(float newTimeScale);
    /// The vignette of the singleton (nothing without one).
    static void SetVignette(float value, bool force);
    static void CleanUp();
    static float InverseSmoothstep(float x);

    // --- Parts of the creation and the frame, public for the tests that drive them.
    void UpdateFPSText();
    void UpdatePingText();
    void OnSceneChanged(const std::string& sceneName);
    void OnSceneLoaded(const std::string& sceneName, bool additive);
    void NavigationPerformed();

private:
    void InitializeInputActions();
    void InitializeBannedWords();
    void DisposeUserControls();
    void CleanUpPrivate();
    void CheckMultiplayerSessionEnd();
    bool ShowLoadingBarStep();

    bool initialized_ = false;
    int sceneChangedId_ = 0;
    int sceneLoadedId_ = 0;
    int navigateId_ = 0;
    std::optional<std::regex> filter_;
    // The progress task.
    int loadingRoutine_ = 0;
    std::shared_ptr<engine::AsyncOperation> loadingOperation_;
    bool loadingRequireAll_ = false;
    bool loadingManual_ = false;
    bool loadingWaiting_ = false;
    bool vignettePassAdded_ = false;
};

}  // namespace bw
