#pragma once
// Temporary stand-ins for the scene loader, the core manager and the start-up load until they land.
#include <any>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class InputDevice;
}

namespace bw {

struct SceneManagerWithParameters {
    static void LoadScene(const std::string& sceneName, const std::map<std::string, std::any>& newParameters,
                          bool forceShowLoadingBar, bool manuallyHideLoadingBar);
    static void LoadPreviousScene();
};

struct GeneralManager {
    static void CleanUp();
    static bool AllowBackNavigation(engine::InputDevice* device);
    static void DisplayInfoMessage(std::string_view text, float displayTime);
};

namespace SettingsHelper {
void LoadAllSettings();
}

}  // namespace bw
