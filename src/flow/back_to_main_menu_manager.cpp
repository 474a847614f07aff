/*
 * Owns a set of user controls from Start to OnDestroy and polls its Back action each frame to load
 * the main menu.
 */
#include "src/flow/back_to_main_menu_manager.h"

#include "engine/core/scene_manager.h"
#include "src/input/settings_helper_key_bindings.h"

namespace bw {

void BackToMainMenuManager::Start() {
    userControls = SettingsHelper::GetUserControls();
    userControls->Generic().Enable();
}

bool BackToMainMenuManager::BackPressed() const {
    return userControls && userControls->Generic().Back().WasPerformedThisFrame();
}

void BackToMainMenuManager::Update() {
    if (BackPressed()) LoadDirectly("MainMenu");
}

void BackToMainMenuManager::OnDestroy() {
    // Destruction can come before Start has made the controls, so there may be nothing to release.
    if (!userControls) return;
    userControls->Disable();
    userControls->Dispose();
    userControls.reset();
}

void BackToMainMenuManager::LoadDirectly(const std::string& name) {
    engine::SceneManager::LoadScene(name);
}

}  // namespace bw
