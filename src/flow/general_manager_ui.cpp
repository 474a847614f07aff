// The core manager's screens: the loading screen and its progress task, the dialogs and the back-press rule.
#include <execinfo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/player_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/localization_helpers.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/enum_extensions.h"

namespace bw {

namespace {

// Counts a component as gone once destruction of it or of its object has been requested, so a
// dialog already on its way out neither blocks a new one nor swallows a back press.
template <class T>
bool Live(const T* component) {
    return component && !component->isDestroyRequested() && !component->gameObject()->isDestroyRequested();
}

/// An open confirm dialog of the loaded scenes (hidden ones do not count).
BasicConfirmDialog* OpenConfirmDialog() {
    for (BasicConfirmDialog* dialog : engine::FindObjectsOfType<BasicConfirmDialog>())
        if (Live(dialog)) return dialog;
    return nullptr;
}

// Returns null, after logging, when the name is empty or no such template is registered; what only
// words the log line. Callers must check the result before using it.
engine::GameObject* InstantiateDialog(const std::string& templateName, const char* what) {
    if (templateName.empty() || !engine::Templates::Has(templateName)) {
        engine::Log::Error(std::string("General manager: no ") + what + " template \"" + templateName + "\"");
        return nullptr;
    }
    return engine::Templates::Instantiate(templateName);
}

/// The canvas at the top of the hierarchy above a component.
engine::GameObject* RootCanvasObject(engine::Component& component) {
    // The search is taken to list canvases from the component outwards, so the last one is the
    // topmost and nested canvases below it are passed over.
    std::vector<engine::Canvas*> canvases = component.GetComponentsInParent<engine::Canvas>(true);
    return canvases.empty() ? nullptr : canvases.back()->gameObject();
}

// Devices are compared by address, so the caller must pass the engine's own device object, not a
// copy.
bool Holds(const engine::PlayerInput* input, const engine::InputDevice& device) {
    if (!input) return false;
    const auto devices = input->devices();
    return std::find(devices.begin(), devices.end(), &device) != devices.end();
}

/// The same-device lobby seat's own event system for a device: the one fed by the seat's player input (a
/// lobby keeps it apart from the input, which goes when the player leaves), else one on or under the input.
engine::MultiplayerEventSystem* SeatEventSystemFor(const engine::InputDevice& device) {
    // A module whose input holds the device but which has no event system beside it does not end
    // the search; the next module is tried, then the inputs themselves.
    for (engine::UiInputModule* module : engine::FindObjectsOfType<engine::UiInputModule>())
        if (Holds(module->player.get(), device))
            if (auto* own = module->GetComponent<engine::MultiplayerEventSystem>()) return own;
    // The first input that holds the device settles the answer, even when that answer is null.
    for (engine::PlayerInput* input : engine::FindObjectsOfType<engine::PlayerInput>()) {
        if (!Holds(input, device)) continue;
        if (auto* own = input->GetComponent<engine::MultiplayerEventSystem>()) return own;
        return input->GetComponentInChildren<engine::MultiplayerEventSystem>(true);
    }
    return nullptr;
}

std::string CallStack() {
    void* frames[32];
    const int count = backtrace(frames, 32);
    // backtrace_symbols returns one malloc'ed block, or null on failure. The null case skips the
    // loop and yields an empty string, and the single free covers all the strings. Counting from 1
    // leaves out this function's own frame.
    char** symbols = backtrace_symbols(frames, count);
    std::string out;
    for (int i = 1; i < count && symbols; ++i) out += std::string(symbols[i]) + "\n";
    std::free(symbols);
    return out;
}

}  // namespace

// ---- Loading screen ----

void GeneralManager::ShowLoadingBarForOperation(std::shared_ptr<engine::AsyncOperation> operation,
                                                const std::string& newScene, bool requireAllLoadedMultiplayer,
                                                bool forceShowLoadingBar, bool manuallyHideLoadingBar) {
    // The name only has to contain "map_" somewhere. Any other scene, such as "MainMenu", returns
    // here unless forced, before a task already running is touched.
    if (newScene.find("map_") == std::string::npos && !forceShowLoadingBar) return;
    // The screen is made once and afterwards only hidden and shown again. It has to survive scene
    // loads, since it is displayed while one replaces the scene.
    if (!currentLoadingScreen) {
        engine::GameObject* screen = InstantiateDialog(loadingScreenPrefab, "loading-screen");
        if (!screen) return;
        currentLoadingScreen = engine::Ref<engine::GameObject>(screen);
        loadingBarSlider = engine::Ref<engine::Slider>(screen->GetComponentInChildren<engine::Slider>(true));
        loadingBarText = engine::Ref<engine::Text>(screen->GetComponentInChildren<engine::Text>(true));
        engine::DontDestroyOnLoad(screen);
    }
    currentLoadingScreen->SetActive(true);
    if (engine::Slider* slider = loadingBarSlider.get()) {
        slider->SetRange(0, 1);
        slider->SetValueWithoutNotify(0);
    }
    // The previous task goes before its shared state is overwritten, so two tasks never step the
    // same bar.
    if (loadingRoutine_) timers().StopRoutine(loadingRoutine_);
    loadingOperation_ = std::move(operation);
    loadingRequireAll_ = requireAllLoadedMultiplayer;
    loadingManual_ = manuallyHideLoadingBar;
    loadingWaiting_ = false;
    // Clearing the handle on the last step makes loadingTaskRunning report false and keeps a
    // finished routine from being stopped later.
    loadingRoutine_ = timers().StartRoutine([this] {
        const bool more = ShowLoadingBarStep();
        if (!more) loadingRoutine_ = 0;
        return more;
    });
}

// One step of the loading task; true asks to be called again. With neither flag set it hides the
// screen itself once the operation is done. With either flag set, a finished load keeps it going
// until RemoveLoadingScreen stops it or, when all players are required, the connection drops.
bool GeneralManager::ShowLoadingBarStep() {
    engine::AsyncOperation* operation = loadingOperation_.get();
    // A missing operation counts as still running, because the network client may supply it on a
    // later step.
    const bool running = !operation || !operation->isDone();
    if (!loadingRequireAll_ && !loadingManual_ && !running) {
        if (currentLoadingScreen) currentLoadingScreen->SetActive(false);
        return false;
    }
    if (operation) {
        INetworkClient* network = FlowServices::network.get();
        // Waiting for the other players makes no sense without a connection, so the task ends and
        // the player is sent back to the main menu. This is checked only once there is an
        // operation.
        if (loadingRequireAll_ && !(network && network->HasClientConnection())) {
            engine::Log::Error("Connection lost while loading scene");
            if (currentLoadingScreen) currentLoadingScreen->SetActive(false);
            SceneManagerWithParameters::LoadScene("MainMenu");
            return false;
        }
        const float progress = LoadingBarValue(operation->progress());
        if (engine::Slider* slider = loadingBarSlider.get()) slider->SetValueWithoutNotify(progress);
        engine::Text* text = loadingBarText.get();
        // Once waiting has begun the percentage is no longer written, otherwise it would replace
        // the waiting message on the next step.
        if (!loadingWaiting_ && text) text->text = LoadingBarText(progress);
        // Entered once per load: the local part is complete, so the message changes and the
        // timeout clock starts from this moment rather than from the start of the load.
        if (progress > 0.9999f && loadingRequireAll_ && !loadingWaiting_) {
            if (text) text->text = LocalizationHelpers::LocalizedText("txt_waiting_for_players");
            loadingWaiting_ = true;
            SetLoadingScreenTimeoutTime();
        }
    } else if (INetworkClient* network = FlowServices::network.get()) {
        // Asks again on each step until the client has an operation to follow; the bar stays at 0
        // meanwhile.
        loadingOperation_ = network->CurrentSceneLoadOperation();
    }
    return true;
}

// Ends the manual and wait-for-all modes. Stopping the task first means no later step can update
// the hidden screen; with no task or no screen that part is skipped.
void GeneralManager::RemoveLoadingScreen() {
    if (loadingRoutine_) timers().StopRoutine(loadingRoutine_);
    loadingRoutine_ = 0;
    if (currentLoadingScreen) currentLoadingScreen->SetActive(false);
}

// Treats an operation progress of 0.9 as a full bar: 0.45 gives 0.5, 0.9 gives 1, and 1.0 would
// give 1.11 but is clamped to 1.
float GeneralManager::LoadingBarValue(float operationProgress) {
    return std::clamp(operationProgress / 0.9f, 0.0f, 1.0f);
}

// Rounds to the nearest whole percent, so 0.456 becomes "46%".
std::string GeneralManager::LoadingBarText(float value) {
    return std::to_string(std::lround(value * 100.0f)) + "%";
}

bool GeneralManager::loadingTaskRunning() const {
    return loadingRoutine_ != 0;
}

void GeneralManager::SetLoadingScreenTimeoutTime() {
    startedTimeout = float(engine::Time::realtimeSinceStartup());
}

// Seconds left, negative once the time has run out. With a start at 100, a duration of 30 and a
// clock at 112, the result is 18. It only reports; acting on it is up to the caller.
float GeneralManager::TimeUntilLoadingScreenTimeout() const {
    return startedTimeout + timeoutDuration - float(engine::Time::realtimeSinceStartup());
}

// ---- Dialogs ----

BasicConfirmDialog* GeneralManager::CreateConfirmDialog(std::string_view text, std::string_view title,
                                                        bool onlyOneButton) {
    // Callers must expect null: there may be no manager, another confirm dialog may be open, or
    // the template may be missing or lack the component.
    GeneralManager* manager = singleton.get();
    if (!manager) return nullptr;
    // Tested before anything is instantiated, because the new dialog would otherwise be found as
    // the open one.
    if (OpenConfirmDialog()) {
        engine::Log::Warning("Confirm dialog \"" + std::string(title) + "\" refused: another one is open");
        return nullptr;
    }
    // Which code opened a dialog is otherwise hard to tell from a player's log.
    engine::Log::Info("Confirm dialog \"" + std::string(title) + "\" opened by:\n" + CallStack());
    engine::GameObject* object = InstantiateDialog(manager->confirmDialogPrefab, "confirm-dialog");
    if (!object) return nullptr;
    auto* dialog = object->GetComponentInChildren<BasicConfirmDialog>(true);
    if (!dialog) {
        engine::Log::Error("General manager: the confirm-dialog template has no BasicConfirmDialog");
        // Without the component nothing could fill or close the object, so it is removed instead
        // of being left in the scene.
        engine::Destroy(object);
        return nullptr;
    }
    dialog->SetText(text, title, onlyOneButton);
    // Gives keyboard or gamepad input a starting point in the dialog.
    if (engine::EventSystem* eventSystem = engine::EventSystem::current(); eventSystem && dialog->okButton)
        eventSystem->SetSelectedGameObject(dialog->okButton->gameObject());
    return dialog;
}

void GeneralManager::DisplayInfoMessage(std::string_view text, float displayTime) {
    CreateAlertDialog(text, displayTime, false);
}

BasicInfoDialog* GeneralManager::CreateAlertDialog(std::string_view text, float displayTime,
                                                   bool keepAcrossScenes) {
    // Unlike confirm dialogs, messages are not limited to one at a time; each call makes another.
    GeneralManager* manager = singleton.get();
    if (!manager) return nullptr;
    engine::GameObject* object = InstantiateDialog(manager->basicInfoDialog, "message-dialog");
    if (!object) return nullptr;
    auto* dialog = object->GetComponentInChildren<BasicInfoDialog>(true);
    if (!dialog) {
        engine::Log::Error("General manager: the message-dialog template has no BasicInfoDialog");
        engine::Destroy(object);
        return nullptr;
    }
    dialog->SetText(text, displayTime, keepAcrossScenes);
    return dialog;
}

void GeneralManager::DisplayJoinErrorMessage(ConnectionEndedType type) {
    CreateAlertDialog(EnumExtensions::GetDescription(type), 1, false);
}

// ---- Back navigation and text fields ----

bool GeneralManager::DialogShown() {
    if (OpenConfirmDialog()) return true;
    for (const BasicInfoDialog* dialog : engine::FindObjectsOfType<BasicInfoDialog>())
        if (Live(dialog)) return true;
    return false;
}

bool GeneralManager::CurrentyWritingInTextField() {
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (!eventSystem || !eventSystem->isFocused()) return false;
    engine::GameObject* selected = eventSystem->currentSelectedGameObject();
    if (!selected) return false;
    auto* field = selected->GetComponent<engine::InputField>();
    // Being selected is not enough here; the field itself must have focus.
    return field && field->isFocused();
}

// Offers a back press to open equipment panels, then a selected text field, a confirm dialog and
// the equipment dialog. The first to take it uses it up and false is returned, so one press closes
// one thing; true means nothing wanted it and the caller may go back.
bool GeneralManager::AllowBackNavigation(engine::InputDevice* device) {
    const bool localLobby = engine::SceneManager::GetActiveScene().name() == "LobbyLocal";
    for (IEquipmentLoadoutPanel* panel : engine::FindObjectsOfType<IEquipmentLoadoutPanel>()) {
        if (!panel->EquipmentSelectOpen()) continue;
        // Outside the same-device lobby, or with no device known, the first open panel is closed
        // whoever pressed.
        if (!localLobby || !device) {
            panel->CloseEquipmentSelect(nullptr);
            return false;
        }
        // In the same-device lobby each seat closes only the panel on its own canvas.
        auto* component = dynamic_cast<engine::Component*>(panel);
        engine::MultiplayerEventSystem* seat = SeatEventSystemFor(*device);
        // A panel under another seat's root canvas is skipped and the loop goes on to the next; if
        // none fits, the press falls through to the checks below.
        if (component && seat && seat->playerRoot && seat->playerRoot.get() == RootCanvasObject(*component)) {
            panel->CloseEquipmentSelect(seat);
            return false;
        }
    }
    if (engine::EventSystem* eventSystem = engine::EventSystem::current();
        eventSystem && eventSystem->isFocused()) {
        engine::GameObject* selected = eventSystem->currentSelectedGameObject();
        // Selection alone is enough: the press deselects the field and the screen stays.
        if (selected && selected->GetComponent<engine::InputField>()) {
            eventSystem->SetSelectedGameObject(nullptr);
            return false;
        }
    }
    if (BasicConfirmDialog* dialog = OpenConfirmDialog()) {
        engine::Button* cancel = dialog->cancelButton.get();
        // Back acts as Cancel when that button can be used. A dialog without a usable one, as with
        // a single button, is answered through its own onClick.
        if (cancel && cancel->gameObject()->activeInHierarchy() && cancel->enabled())
            cancel->onClick.Invoke();
        else
            dialog->onClick();
        return false;
    }
    if (IEquipmentSelectDialog* dialog = engine::FindObjectOfType<IEquipmentSelectDialog>()) {
        dialog->Close();
        return false;
    }
    return true;
}

}  // namespace bw
