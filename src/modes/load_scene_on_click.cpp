/*
 * Sends requests by name and by build index through the one check in LoadIfAvailable, which either
 * hands the scene to the loader or shows a short message.
 */
#include "src/modes/load_scene_on_click.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "src/core/localization_helpers.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"

namespace bw {

void LoadSceneOnClick::LoadByName(const std::string& scene) {
    LoadIfAvailable(scene, forceShowLoadingBar, manuallyHideLoadingBar);
}

void LoadSceneOnClick::LoadByIndex(int index) {
    const std::string path = engine::SceneManager::GetSceneNameByBuildIndex(index);
    // An index without a scene yields an empty path and is only logged; no message reaches the
    // player.
    if (path.empty()) {
        engine::Log::Warning("No scene at build index " + std::to_string(index));
        return;
    }
    LoadIfAvailable(SceneNameFromBuildPath(path), false, false);
}

std::string LoadSceneOnClick::SceneNameFromBuildPath(std::string_view path) {
    // The folder part goes first so that a dot in a folder name is not taken for the extension:
    // "Menu.v2/Lobby" gives "Lobby". Without a slash or a dot the text is kept whole.
    const size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot != std::string_view::npos) file = file.substr(0, dot);
    return std::string(file);
}

bool LoadSceneOnClick::LoadIfAvailable(const std::string& scene, bool forceShowLoadingBar,
                                       bool manuallyHideLoadingBar) {
    if (!engine::SceneManager::HasScene(scene)) {
        ShowNotAvailableYet(scene);
        return false;
    }
    SceneManagerWithParameters::LoadScene(scene, {}, forceShowLoadingBar, manuallyHideLoadingBar);
    return true;
}

void LoadSceneOnClick::ShowNotAvailableYet(const std::string& scene) {
    engine::Log::Info("Scene \"" + scene + "\" is not in this build yet");
    GeneralManager::DisplayInfoMessage(LocalizationHelpers::LocalizedText(kNotAvailableKey),
                                       kNotAvailableSeconds);
}

}  // namespace bw
