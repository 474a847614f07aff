#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace bw {

/// A menu button's scene change: loads a scene by name or build index through the scene loader, without
/// parameters. A scene this build does not have yet shows a short message instead of loading nothing.
class LoadSceneOnClick : public engine::Cloneable<LoadSceneOnClick> {
public:
    /// The text key of the message for a scene that is not in this build.
    static constexpr const char* kNotAvailableKey = "txt_scene_not_available_yet";
    /// Seconds of real time the message stays.
    static constexpr float kNotAvailableSeconds = 2.5f;

    /// Authored; handed to the loader by LoadByName only.
    bool forceShowLoadingBar = false;
    bool manuallyHideLoadingBar = false;

    void LoadByName(const std::string& scene);
    /// The scene at that build index, named by its build path's file name; both loading-bar flags false.
    void LoadByIndex(int index);

    /// The text after the last "/" and before the last "." of a build path ("Scenes/Menu.v2/LobbyLocal.scene"
    /// gives "LobbyLocal").
    static std::string SceneNameFromBuildPath(std::string_view path);
    /// Loads a registered scene through the loader; for one this build lacks, shows the not-available
    /// message (logged) and returns false.
    static bool LoadIfAvailable(const std::string& scene, bool forceShowLoadingBar,
                                bool manuallyHideLoadingBar);
    /// The not-available message, as a timed info dialog.
    static void ShowNotAvailableYet(const std::string& scene);
};

}  // namespace bw
