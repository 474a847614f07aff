#include "src/modes/flow_stand_ins.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "src/core/settings_helper.h"
#include "src/ui/basic_dialogs.h"

namespace bw {

void SceneManagerWithParameters::LoadScene(const std::string& sceneName, const std::map<std::string, std::any>&,
                                           bool forceShowLoadingBar, bool manuallyHideLoadingBar) {
    engine::Log::Info("LoadScene " + sceneName + (forceShowLoadingBar ? " force" : "") +
                      (manuallyHideLoadingBar ? " manual" : ""));
    engine::SceneManager::LoadScene(sceneName);
}
void SceneManagerWithParameters::LoadPreviousScene() { engine::SceneManager::LoadScene("MainMenu"); }

void GeneralManager::CleanUp() { engine::Log::Info("CleanUp"); }
bool GeneralManager::AllowBackNavigation(engine::InputDevice*) { return true; }
void GeneralManager::DisplayInfoMessage(std::string_view text, float displayTime) {
    if (!engine::Templates::Has("UI/BasicInfoDialog")) return;
    if (auto* dialog = engine::Templates::Instantiate("UI/BasicInfoDialog")->GetComponent<BasicInfoDialog>())
        dialog->SetText(text, displayTime);
}

void SettingsHelper::LoadAllSettings() {
    initiated = true;
    engine::Log::Info("Load general settings");
}

}  // namespace bw
