#pragma once
#include <string>

#include "src/flow/back_to_main_menu_manager.h"

namespace bw {

/// BackToMainMenuManager for another target: a back press loads sceneName, but only when the core manager's
/// back-press rule lets it (GeneralManager::AllowBackNavigation), so a press first closes open panels,
/// dialogs and text fields.
class BackToSceneManager : public BackToMainMenuManager {
public:
    std::string sceneName;

    void Update() override;
};

}  // namespace bw
