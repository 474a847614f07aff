/*
 * Tests the press first, so AllowBackNavigation is asked only after one.
 */
#include "src/flow/back_to_scene_manager.h"

#include "src/flow/general_manager.h"

namespace bw {

void BackToSceneManager::Update() {
    if (BackPressed() && GeneralManager::AllowBackNavigation(nullptr)) LoadDirectly(sceneName);
}

}  // namespace bw
