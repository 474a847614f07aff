/*
 * Sets itself up once, in Awake, and then works from three sides: Update polls the clock and the
 * General controls, the scene events reset per-scene state, and static calls such as CleanUp
 * forward to the singleton. Other subsystems are reached through FlowServices slots, which are
 * tested before use, so menus, chat or network may be absent. Input gating and the cursor are
 * worked out from the current state on each call, so a caller only has to ask again after a
 * change.
 */
#include "src/flow/general_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input_user.h"
#include "engine/input/mouse.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "src/core/post_processing_manager.h"
#include "src/fighter/joint_strength_tool.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/i_disableable_input_manager.h"
#include "src/input/menu_input_actions.h"
#include "src/input/player_input_manager.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_button.h"
#include "src/ui/enum_extensions.h"

namespace bw {

namespace {
// badConnection is static and outlives any one manager, so a registered reset puts it back to
// false.
const engine::ResetRegistration resetBadConnection("GeneralManager::badConnection",
                                                   [] { GeneralManager::badConnection = false; });

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool InFightMenuHidden() {
    IInFightMenu* menu = FlowServices::gameMenu.get();
    return !menu || menu->GameMenuCurrentlyHidden();
}

// Accepts a null label, which UpdatePingText relies on when it hides, and calls SetActive only
// when the state differs.
void SetLabelActive(engine::Text* label, bool active) {
    if (label && label->gameObject()->activeSelf() != active) label->gameObject()->SetActive(active);
}
}  // namespace

GeneralManager::GeneralManager() = default;
GeneralManager::~GeneralManager() = default;

// ---- Creation and destruction ----

void GeneralManager::Awake() {
    if (singleton && singleton.get() != this) {
        // A copy in a later scene: the first manager and everything it made stay as they are.
        engine::Destroy(gameObject());
        return;
    }
    singleton = engine::Ref<GeneralManager>(this);
    // Set only past the duplicate test. OnDestroy returns at once without it, so a rejected copy
    // never unsubscribes or disposes anything.
    initialized_ = true;
    registeredPlayerHealths.reserve(16);
    LoadUserControl();
    engine::DontDestroyOnLoad(gameObject());
    // Both scene handlers capture this, so their ids are kept and OnDestroy must unsubscribe them
    // before the manager goes.
    sceneChangedId_ = engine::SceneManager::activeSceneChanged().Subscribe(
        [this](engine::Scene, engine::Scene next) { OnSceneChanged(next.name()); });
    sceneLoadedId_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene scene, engine::LoadSceneMode mode) {
            OnSceneLoaded(scene.name(), mode == engine::LoadSceneMode::Additive);
        });
    InitializeInputActions();
    InitializeBannedWords();
    // The effect starts switched off at zero intensity, in step with the initial vignetteValue.
    // The flag lets OnDestroy remove the pass only if it was added here.
    if (vignetteMaterial) {
        engine::RenderPipeline::AddFullScreenPass(vignetteMaterial);
        vignettePassAdded_ = true;
        vignetteMaterial->SetInt("_Active", 0);
        vignetteMaterial->SetFloat("_Intensity", 0.0f);
    }
    engine::Log::Info("General manager has been setup");
}

// If the constructor throws, inputActions stays null: the manager runs on without the navigation
// fallback, and OnDestroy skips that part.
void GeneralManager::InitializeInputActions() {
    try {
        inputActions = std::make_unique<MenuInputActions>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("General manager: the menu actions could not be made: ") + e.what());
        return;
    }
    inputActions->UI().Enable();
    navigateId_ = inputActions->UI().Navigate().performed.Subscribe(
        [this](const engine::InputAction::CallbackContext&) { NavigationPerformed(); });
}

void GeneralManager::OnDestroy() {
    if (!initialized_) return;
    engine::SceneManager::activeSceneChanged().Unsubscribe(sceneChangedId_);
    engine::SceneManager::sceneLoaded().Unsubscribe(sceneLoadedId_);
    if (inputActions) {
        // The subscription goes first, while the action it belongs to still exists; only then is
        // the wrapper disabled, disposed and released.
        inputActions->UI().Navigate().performed.Unsubscribe(navigateId_);
        inputActions->Disable();
        inputActions->Dispose();
        inputActions.reset();
    }
    DisposeUserControls();
    if (vignettePassAdded_) engine::RenderPipeline::RemoveFullScreenPass(vignetteMaterial);
    vignettePassAdded_ = false;
}

// ---- Controls ----

void GeneralManager::LoadUserControl() {
    DisposeUserControls();
    userControls = SettingsHelper::GetUserControls();
    if (userControls && userControlsEnabled) userControls->General().Enable();
}

void GeneralManager::DisposeUserControls() {
    // The pointer is null after a disposal, so a repeated call does nothing.
    if (!userControls) return;
    userControls->Disable();
    userControls->Dispose();
    userControls.reset();
}

// The flag is stored even without a wrapper, so a later LoadUserControl honours it. Enabling here
// goes through the wrapper itself, not just its General map as LoadUserControl does.
void GeneralManager::EnableUserControls(bool enabled) {
    userControlsEnabled = enabled;
    if (!userControls) return;
    if (enabled)
        userControls->Enable();
    else
        userControls->Disable();
}

bool GeneralManager::AnyPlayerActionMapInputActive() const {
    if (!userControls) return false;
    for (engine::InputAction* action : userControls->PlayerActionMap().actions())
        if (action->IsInProgress()) return true;
    return false;
}

// Makes two separate decisions. The input readers depend on the scene, the in-fight menu and chat
// typing, while the manager's own wrapper depends on the options menu alone. While a player types
// in chat on a fight map, the readers are off but the wrapper stays on unless the options menu is
// open.
void GeneralManager::UpdateInputSystemState() {
    IChat* chat = FlowServices::chat.get();
    const bool blocked = !CurrentSceneIsGameplayScene() || !InFightMenuHidden() || (chat && chat->IsTyping());
    for (IDisableableInputManager* reader : engine::FindObjectsOfType<IDisableableInputManager>(true)) {
        if (blocked)
            reader->DisableInputManager();
        else
            reader->EnableInputManager();
    }
    EnableUserControls(!FlowServices::optionsMenu);
}

void GeneralManager::UpdatePlayerOptionsVisible() {
    // Read from the slot at this moment, so the call must come after the options menu has
    // installed itself or gone.
    playerOptionsVisible = bool(FlowServices::optionsMenu);
    UpdateInputSystemState();
    if (IChat* chat = FlowServices::chat.get()) chat->SetHiddenByOptions(playerOptionsVisible);
}

void GeneralManager::UpdateChatVisibility(bool removeFocus) {
    IChat* chat = FlowServices::chat.get();
    if (!chat) return;
    if (removeFocus)
        chat->RemoveFocus();
    else
        chat->ReevaluateVisibility();
}

// True means the cursor should be locked. Cheap state tests come first and object scans last, and
// a visible strength tool vetoes the lock before any fighter's input can ask for it.
bool GeneralManager::CursorWanted() const {
    // Headless there is no pointer to hold, and the scans below are not paid for.
    if (engine::Application::isHeadless()) return false;
    if (!engine::Application::isFocused() || !CurrentSceneIsGameplayScene() || !InFightMenuHidden())
        return false;
    if (CurrentyWritingInTextField() || DialogShown()) return false;
    for (const JointStrengthTool* tool : engine::FindObjectsOfType<JointStrengthTool>())
        if (tool->toolVisible) return false;
    for (const PlayerInputManager* input : engine::FindObjectsOfType<PlayerInputManager>())
        if (input->HearsMouse() && !input->forceDisableControls) return true;
    return false;
}

void GeneralManager::UpdateCursorState() {
    const bool lock = CursorWanted();
    // Compared with the real lock state, so the call made each frame sets the lock only on a
    // change.
    if (lock != engine::Mouse::cursorLocked()) engine::Mouse::SetCursorLocked(lock);
}

void GeneralManager::NavigationPerformed() {
    // A menu that showed in this frame frees the cursor before its first navigation.
    UpdateCursorState();
    if (engine::Mouse::cursorLocked()) return;
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (!eventSystem || eventSystem->isMultiplayer()) return;
    // A selection still active in the hierarchy is kept; one on a hidden object counts as none and
    // is replaced.
    if (engine::GameObject* selected = eventSystem->currentSelectedGameObject();
        selected && selected->activeInHierarchy())
        return;
    std::vector<BasicButton*> buttons = engine::FindObjectsOfType<BasicButton>();
    // Buttons marked selectFirst move to the front in the order found: A, B (marked), C (marked)
    // becomes B, C, A, and B is selected. With none marked, the first button found is taken.
    std::stable_partition(buttons.begin(), buttons.end(),
                          [](const BasicButton* b) { return b->selectFirst; });
    if (!buttons.empty()) eventSystem->SetSelectedGameObject(buttons.front()->gameObject());
}

// ---- Each frame ----

void GeneralManager::Update() {
    SceneManagerWithParameters::CheckLoadTimeout();
    // Checked each frame: dialogs, text fields and focus change without telling the manager.
    UpdateCursorState();
    const float now = float(engine::Time::realtimeSinceStartup());
    // Storing now, rather than adding the period, gives one update after a stall instead of a
    // burst: last at 1.0, a frame at 2.0 updates once, and the next comes after 2.25.
    if (now > lastFpsUpdate + kLabelPeriod) {
        lastFpsUpdate = now;
        UpdateFPSText();
    }
    if (now > lastPingUpdate + kLabelPeriod) {
        lastPingUpdate = now;
        UpdatePingText();
    }
    // Only the hotkeys below need the wrapper; the load timeout, cursor and labels above run
    // without it.
    if (!userControls) return;
    auto general = userControls->General();
    if (general.Chat().WasPressedThisFrame())
        if (IChat* chat = FlowServices::chat.get(); chat && !CurrentyWritingInTextField())
            chat->ActivateInputField();
    if (general.Restart().WasPressedThisFrame())
        if (IInFightMenu* menu = FlowServices::gameMenu.get()) menu->RestartGame();
    if (general.SaveReplay().WasPressedThisFrame())
        if (IReplayManager* replay = FlowServices::replayManager.get()) replay->SaveRecording();
    if (general.PushToTalk().WasPressedThisFrame())
        if (IVoiceChat* voice = FlowServices::voiceChat.get(); voice && !CurrentyWritingInTextField())
            voice->ActivateVoiceChat();
    // Unlike the press, the release is not gated by text fields: a player who enters one while
    // holding the key must still stop talking.
    if (general.PushToTalk().WasReleasedThisFrame())
        if (IVoiceChat* voice = FlowServices::voiceChat.get()) voice->DeactivateVoiceChat();
}

// Shows the rate of the latest frame, not an average, and cuts the fraction: 0.03 s gives 33. The
// cap of 1e6 keeps the cast to int in range for tiny frame lengths.
void GeneralManager::UpdateFPSText() {
    engine::Text* label = fpsTextMesh.get();
    if (!showFPS) {
        SetLabelActive(label, false);
        return;
    }
    // A frame of no measurable length keeps the last rate shown.
    if (const float frame = engine::Time::unscaledDeltaTime(); frame > 0)
        fps = int(std::min(1.0f / frame, 1e6f));
    // Tested after the rate is computed, so fps stays current without a label as long as showFPS
    // is on.
    if (!label) return;
    SetLabelActive(label, true);
    label->text = std::to_string(fps);
}

void GeneralManager::UpdatePingText() {
    engine::Text* label = pingTextMesh.get();
    INetworkClient* network = FlowServices::network.get();
    if (network && network->IsClientActive() && (network->ConnectionBelowBestQuality() || badConnection)) {
        if (!label) return;
        SetLabelActive(label, true);
        // Seconds become whole milliseconds, rounded to nearest: 0.0426 shows as 43.
        label->text = std::to_string(std::lround(network->RoundTripTime() * 1000.0));
    } else {
        SetLabelActive(label, false);
    }
}

// ---- Scene changes ----

void GeneralManager::OnSceneChanged(const std::string& sceneName) {
    const bool fightMap = Contains(sceneName, "map_");
    if (IReplayManager* replay = FlowServices::replayManager.get()) {
        // The running recording must end before the next one is initialized. It is kept only when
        // the new scene is a fight map.
        replay->StopRecording(fightMap);
        if (fightMap) replay->InitializeRecording();
    }
    // A fighter registered before this point is forgotten and counts again only after registering
    // anew.
    registeredPlayerHealths.clear();
    if (PostProcessingManager* post = PostProcessingManager::singleton.get())
        post->SetPostProcessingForScene(sceneName);
    if (IChat* chat = FlowServices::chat.get()) {
        chat->SetAlwaysVisible(!fightMap);
        chat->RemoveFocus();
    }
    // Moving between the editor and its test scene keeps both undo history and time scale. A fight
    // map clears the history but keeps the time scale; other scenes also return it to 1.
    if (sceneName != "MoveEditor" && sceneName != "MoveEditorTestMoveSet") {
        if (IUndoHistory* history = FlowServices::undoHistory.get()) history->ClearAll();
        if (!fightMap) SetTimeScale(1);
    }
    MoveSetHelpers::ClearLoadedMoveSets();
    UpdateCursorState();
}

void GeneralManager::OnSceneLoaded(const std::string& sceneName, bool additive) {
    // A scene added beside the current one (a preview) is not the end of a scene change.
    if (!additive) SceneManagerWithParameters::loadingGameScene = false;
    // Forced, so the material is written even when vignetteValue is already 0.
    SetVignetteValue(0, true);
    // Unlike the loading flag above, this applies to additive loads too.
    if (Contains(sceneName, "MenuMultiplayer")) CleanUp();
}

bool GeneralManager::CurrentSceneIsGameplayScene() const {
    // "map_" may stand anywhere in the name, while the other two names must match in full.
    const std::string& name = engine::SceneManager::GetActiveScene().name();
    // The tutorial is a keyboard-and-mouse fight too: its input runs and the cursor is held while tasks run.
    return Contains(name, "map_") || name == "MoveEditorTestMoveSet" || name == "Tutorial";
}

// ---- Fighters, time and vignette ----

void GeneralManager::RegisterPlayerHealth(PlayerHealth& player) {
    // Registering the same fighter twice leaves one entry.
    for (const auto& registered : registeredPlayerHealths)
        if (registered.get() == &player) return;
    registeredPlayerHealths.emplace_back(&player);
}

void GeneralManager::UnregisterPlayerHealth(PlayerHealth& player) {
    // Entries whose fighter no longer exists are dropped along with the one asked for.
    std::erase_if(registeredPlayerHealths,
                  [&](const engine::Ref<PlayerHealth>& r) { return r.get() == &player || !r; });
}

void GeneralManager::SetTimeScale(float newTimeScale) {
    if (newTimeScale < -0.5f) newTimeScale = 1;
    engine::Time::SetTimeScale(newTimeScale);
    // With steps counted in scaled time, 0.005 s at quarter speed would give 50 steps per real
    // second; 0.0025 s gives 100.
    engine::Time::SetFixedDeltaTime(std::fabs(newTimeScale - 0.25f) < 0.0001f ? 0.0025f : 0.005f);
}

void GeneralManager::SetVignette(float value, bool force) {
    if (GeneralManager* manager = singleton.get()) manager->SetVignetteValue(value, force);
}

void GeneralManager::SetVignetteValue(float value, bool force) {
    // NaN has to be caught here: it would pass through the min and the difference test below and
    // be stored.
    if (!InFightMenuHidden() || !std::isfinite(value)) value = 0;
    value = std::min(value, 1.0f);
    // The comparison is with the last stored value, so small changes that are skipped one by one
    // still get through once they add up to 0.0001.
    if (!force && std::fabs(value - vignetteValue) < 0.0001f) return;
    vignetteValue = value;
    if (!vignetteMaterial) return;
    vignetteMaterial->SetInt("_Active", std::fabs(value) < 0.0001f ? 0 : 1);
    vignetteMaterial->SetFloat("_Intensity", value);
}

float GeneralManager::InverseSmoothstep(float x) {
    // Outside 0..1 asin has no value; the curve's ends hold there.
    x = std::clamp(x, 0.0f, 1.0f);
    // Solves 3t² - 2t³ = x for t in closed form. For x = 0, asin(1) / 3 is 30 degrees, whose sine
    // 0.5 gives t = 0; x = 0.5 gives 0.5 and x = 1 gives 1.
    return 0.5f - std::sin(std::asin(1.0f - 2.0f * x) / 3.0f);
}

// ---- Session clean-up ----

void GeneralManager::CleanUp() {
    if (GeneralManager* manager = singleton.get()) manager->CleanUpPrivate();
}

void GeneralManager::CleanUpPrivate() {
    badConnection = false;
    RemoveLoadingScreen();
    engine::Log::Info("CleanUp");
    // The loop walks a local list from the back, so removing users does not disturb the iteration.
    std::vector<engine::InputUser> users = engine::InputUser::all();
    for (auto it = users.rbegin(); it != users.rend(); ++it) it->UnpairDevicesAndRemoveUser();
    if (INetworkClient* network = FlowServices::network.get(); network && network->IsClientActive())
        network->Disconnect();
    // The transport is updated only after an active client has been told to disconnect.
    if (IMultiplayerMenu* menu = FlowServices::multiplayerMenu.get()) menu->UpdateRoomManagerTransport();
    CheckMultiplayerSessionEnd();
}

void GeneralManager::CheckMultiplayerSessionEnd() {
    // A dialog appears only for an end the player did not choose; a missing reason is reported as
    // ConnectionLost.
    if (leftMultiplayerSession && !leftMultiplayerSessionVoluntarily) {
        const ConnectionEndedType type = connectionEndedType == ConnectionEndedType::None
                                             ? ConnectionEndedType::ConnectionLost
                                             : connectionEndedType;
        CreateConfirmDialog(EnumExtensions::GetDescription(type), "", true);
    }
    // Cleared whether or not a dialog was asked for, so the next clean-up does not report the same
    // end again.
    leftMultiplayerSession = false;
    leftMultiplayerSessionVoluntarily = false;
    connectionEndedType = ConnectionEndedType::None;
}

}  // namespace bw
