#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {

class GameObject;
namespace detail {
struct SceneData;
}

/// A scene load spread over frames: progress reaches 0.9 before activation, 1 when done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// While false the load stops at 0.9 and waits.
    bool allowSceneActivation = true;
    Event<>& completed() { return completed_; }

private:
    friend class SceneManager;
    float progress_ = 0.f;
    bool done_ = false;
    Event<> completed_;
};

/// Scenes are builder functions registered by name; the build list gives them indices.
/// Loads requested during a frame happen at its end; outside a frame at once (synchronous forms).
class SceneManager {
public:
    using Builder = std::function<void(Scene)>;

    /// Registers a scene builder and appends it to the build list.
    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int index);

    /// Loads at the end of this frame (at once outside a frame). False (and logged) for an unknown name.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Spread over frames; nullptr for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    /// Destroys the scene's objects and unloads it; the active scene moves to another loaded scene.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetSceneAt(int index);
    static int sceneCount();
    /// The scene objects marked DontDestroyOnLoad live in.
    static Scene persistentScene();
    /// Moves a root object to another loaded scene.
    static void MoveGameObjectToScene(GameObject* object, Scene scene);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    /// (previous active scene, new active scene)
    static Event<Scene, Scene>& activeSceneChanged();

private:
    friend class Engine;
    static void ProcessPending();
    static void Reset();
    static void UnloadNow(detail::SceneData& scene);
    static Scene LoadNow(const std::string& name, LoadSceneMode mode);
    static void DestroySceneObjects(detail::SceneData& scene);
};

}  // namespace engine
