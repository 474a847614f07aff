#include "src/modes/main_menu_manager.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "src/core/custom_log.h"
#include "src/core/settings_helper.h"
#include "src/flow/general_manager.h"
#include "src/modes/load_scene_on_click.h"

namespace bw {

void MainMenuManager::LoadTutorial() {
    LoadSceneOnClick::LoadIfAvailable("Tutorial", false, false);
}

void MainMenuManager::Awake() {
    // The log file starts first, so that the run's file begins with the menu's own line.
    if (!SettingsHelper::initiated)
        if (engine::GameObject* object = logger.get())
            if (auto* log = object->GetComponent<CustomLog>()) log->InitializeCustomLogger();
    engine::Log::Info("Main menu");
    if (SettingsHelper::initiated) {
        GeneralManager::CleanUp();
    } else {
        engine::Log::Info("Initialize settings");
        SettingsHelper::LoadAllSettings();
    }
    if (engine::Text* version = versionTextMesh.get()) version->text = "v" + engine::Application::version();
}

void MainMenuManager::OnCloned(const engine::CloneMap& map) {
    replayButton = map.Remap(replayButton);
    wishlistButton = map.Remap(wishlistButton);
    logger = map.Remap(logger);
    versionTextMesh = map.Remap(versionTextMesh);
}

}  // namespace bw
