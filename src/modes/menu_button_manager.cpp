/*
 * Polls the menu's own controls once a frame and turns a Back press into a return to the previous
 * scene.
 */
#include "src/modes/menu_button_manager.h"

#include "engine/input/input_action.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"

namespace bw {

MenuButtonManager::MenuButtonManager() = default;
MenuButtonManager::~MenuButtonManager() = default;

void MenuButtonManager::DoBackNavigation(engine::InputDevice* device) {
    if (GeneralManager::AllowBackNavigation(device)) SceneManagerWithParameters::LoadPreviousScene();
}

void MenuButtonManager::Start() {
    userControls = SettingsHelper::GetUserControls();
    // Polling in Update sees no press until the generic controls are enabled.
    if (userControls) userControls->Generic().Enable();
}

void MenuButtonManager::Update() {
    if (!userControls) return;
    engine::InputAction& back = userControls->Generic().Back();
    if (!back.WasPerformedThisFrame()) return;
    const engine::InputControl* control = back.activeControl();
    // A press without an active control passes a null device on.
    DoBackNavigation(control ? &control->device() : nullptr);
}

void MenuButtonManager::OnDestroy() {
    if (!userControls) return;
    userControls->Disable();
    userControls->Dispose();
    // The reset makes Update and a second OnDestroy return early.
    userControls.reset();
}

}  // namespace bw
