#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AsyncOperation;
}

namespace bw {

/// What a scene change hands the next scene: "lobbyPlayers", "MoveSet", "SelectedStance", "SelectedMove", and
/// the two set-up keys "DoLocalMapInit" and "DoReplayInit" (only their presence counts; their value is true).
using SceneParameters = std::map<std::string, std::any, std::less<>>;

/// The static scene loader every menu, lobby, mode and the editor change scenes through. It remembers the
/// current and the previous scene and the parameters of the scene being (or last) loaded, loads one scene at
/// a time asynchronously, runs the fight or replay set-up once that scene has loaded, and asks the core
/// manager to show the loading screen. Main thread only.
///
/// A request is recorded only when its load starts: one made while a load runs, or naming a scene that is
/// not registered, changes nothing and is logged. A load that has not finished after kLoadTimeout seconds of
/// real time is given up (logged): loadingGameScene clears and its set-up is unhooked. Scenes loaded through
/// the engine directly (the back-navigation components) still move currentScene and PreviousScene on.
class SceneManagerWithParameters {
public:
    /// Parameters of the scene being loaded or last loaded; replaced by every LoadScene. Absent: none given.
    static inline std::optional<SceneParameters> parameters;
    /// The scene last requested (or last loaded directly through the engine).
    static inline std::string currentScene;
    /// The operation of the last load.
    static inline std::shared_ptr<engine::AsyncOperation> sceneLoadOperation;
    /// From the start of a load until the core manager sees the engine report a scene loaded (single mode).
    static inline bool loadingGameScene = false;

    /// Seconds of real time after which a load that never completed is given up.
    static constexpr double kLoadTimeout = 30.0;

    /// The scene that was current before the last request; "MainMenu" while there was none.
    static std::string PreviousScene();

    /// Records the request and starts the load. False (logged, nothing recorded) while a load runs or for a
    /// scene that is not registered. forceShowLoadingBar shows the loading screen for a scene that is not a
    /// fight map; manuallyHideLoadingBar leaves it up until the core manager's RemoveLoadingScreen.
    static bool LoadScene(const std::string& sceneName,
                          std::optional<SceneParameters> newParameters = std::nullopt,
                          bool forceShowLoadingBar = false, bool manuallyHideLoadingBar = false);
    /// currentScene again with the same parameters; the previous scene stays.
    static bool ReloadScene();
    /// PreviousScene without parameters.
    static bool LoadPreviousScene();

    /// The value under name; null when there are no parameters or no such key.
    static const std::any* GetParameter(std::string_view name);
    /// The same, as T; null also when the value is of another type.
    template <class T>
    static const T* GetParameter(std::string_view name) {
        const std::any* value = GetParameter(name);
        return value ? std::any_cast<T>(value) : nullptr;
    }
    /// The parameters themselves; null when absent.
    static const SceneParameters* GetParameters();

    /// A scene of the build list has sceneName as its file name without folder and extension.
    static bool IsValidScene(std::string_view sceneName);

    /// Gives up a load older than kLoadTimeout. The core manager calls it every frame; requests and the
    /// set-ups check it too, so a load is given up even without a core manager.
    static void CheckLoadTimeout();
    /// True while a fight or replay set-up waits for its scene.
    static bool setUpHooked();

    /// Starts watching the engine's scene loads (once per process; the composition root calls it).
    static void Install();
    /// Forgets every name, parameter and load and unhooks a waiting set-up (engine::Engine::Reset).
    static void Reset();

private:
    static void DoSceneLoad(bool forceShowLoadingBar, bool manuallyHideLoadingBar);
};

}  // namespace bw
