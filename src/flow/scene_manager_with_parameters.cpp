/*
 * Changes scenes one at a time around a single shared state. LoadScene checks and records a
 * request, then DoSceneLoad marks it running, hooks the set-up its parameters ask for and starts
 * the asynchronous load. Two kinds of sceneLoaded subscriber follow: a permanent watcher that
 * tells the loader's own loads from direct ones, and a temporary hook that builds the fight or
 * starts the replay once. The running flag is not cleared by either of them; in this code only the
 * timeout and Reset clear it.
 */
#include "src/flow/scene_manager_with_parameters.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"

namespace bw {

namespace {

// The set-up waiting for its scene; None goes together with a hookId of 0.
enum class SetUp { None, LocalMap, Replay };

struct LoaderState {
    std::string previousScene;
    SetUp hooked = SetUp::None;
    // Subscription of the waiting set-up; 0 means there is none, which Unhook relies on.
    int hookId = 0;
    /// The scene the running load brings in.
    std::string loadingScene;
    /// The scene of the loader's last load until the engine reports it, so that report is told from direct
    /// loads (kept past a timeout: a late arrival is still the loader's).
    std::string ownLoad;
    // Real time since start-up, in seconds, so a paused or slowed game does not stretch the
    // timeout.
    double loadStartedAt = 0;
    // Subscription of the permanent watcher; 0 until WatchEngineLoads has run, and left alone by
    // Unhook and Reset.
    int watchId = 0;
};

// Created on first use, so it does not depend on the initialisation order of other statics.
LoaderState& state() {
    static LoaderState s;
    return s;
}

// May be called with nothing hooked. Both fields are cleared together so that setUpHooked agrees
// with the subscription.
void Unhook() {
    auto& st = state();
    if (st.hookId) engine::SceneManager::sceneLoaded().Unsubscribe(st.hookId);
    st.hookId = 0;
    st.hooked = SetUp::None;
}

// Searches root by root and returns the first match, or null. The visitor returns false once it
// has a match, which ends the walk; the const_cast is needed because it is handed const objects.
engine::GameObject* FindInScene(engine::Scene scene, std::string_view name) {
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        engine::GameObject* found = nullptr;
        root->VisitHierarchy(true, [&](const engine::GameObject* g) {
            if (g->name() == name) found = const_cast<engine::GameObject*>(g);
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

// Null when the template is not registered, so callers that use the result must check it.
engine::GameObject* InstantiateTemplate(const char* name) {
    if (!engine::Templates::Has(name)) {
        // The in-fight menu is not part of every build; a fight without it still plays.
        engine::Log::Warning(std::string("Scene set-up: no template \"") + name + "\"; it is left out");
        return nullptr;
    }
    return engine::Templates::Instantiate(name);
}

// Unhooks first, so a later load of the same scene does not build a second referee.
void DoLocalMapInit(engine::Scene scene) {
    Unhook();
    std::string lower = scene.name();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII names.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Matches anywhere in the name: "MyTestMap" becomes "mytestmap" and counts, and so would
    // "Contest".
    const bool testScene = lower.find("test") != std::string::npos;

    engine::GameObject* gameMaster = engine::GameObject::Create("GameMaster");
    if (IGameMasterFactory* factory = FlowServices::gameMasterFactory.get())
        factory->AddGameMaster(*gameMaster, testScene);
    else
        engine::Log::Error("Scene set-up of " + scene.name() +
                           ": no referee factory installed; the fight has no referee");
    engine::GameObject* playersManager = InstantiateTemplate("Managers/PlayersManager");
    // Without a "Managers" object both new objects stay where they were created.
    if (engine::GameObject* managers = FindInScene(scene, "Managers")) {
        gameMaster->transform()->SetParent(managers->transform());
        if (playersManager) playersManager->transform()->SetParent(managers->transform());
    }
    InstantiateTemplate("UI/GameMenu");
}

void DoReplayInit(engine::Scene) {
    Unhook();
    InstantiateTemplate("UI/GameMenu");
    if (IReplayManager* replay = FlowServices::replayManager.get()) replay->StartReplay();
}

// Replaces any waiting set-up, so at most one is hooked. The name is captured by value because
// currentScene may change before the scene arrives.
void Hook(SetUp setUp, const std::string& sceneName) {
    auto& st = state();
    Unhook();
    st.hooked = setUp;
    st.hookId = engine::SceneManager::sceneLoaded().Subscribe(
        [setUp, sceneName](engine::Scene scene, engine::LoadSceneMode) {
            // Another scene loading meanwhile (an additive preview) is not the one the set-up waits for.
            if (scene.name() != sceneName) return;
            // If the load is overdue this unhooks the set-up, and the test below then keeps a
            // scene that was given up from being initialised.
            SceneManagerWithParameters::CheckLoadTimeout();
            if (state().hooked != setUp) return;
            if (setUp == SetUp::LocalMap)
                DoLocalMapInit(scene);
            else
                DoReplayInit(scene);
        });
}

// The watchId test makes repeated calls harmless; a second subscription would shift the scene
// names twice for one direct load.
void WatchEngineLoads() {
    auto& st = state();
    if (st.watchId) return;
    st.watchId =
        engine::SceneManager::sceneLoaded().Subscribe([](engine::Scene scene, engine::LoadSceneMode mode) {
            // An additive scene joins the current one instead of replacing it, so the names must
            // not move.
            if (mode != engine::LoadSceneMode::Single) return;
            auto& s = state();
            // The loader already recorded its names when it started this load. The mark is used up
            // here, so a later direct load of the same scene is treated as direct.
            if (!s.ownLoad.empty() && scene.name() == s.ownLoad) {
                s.ownLoad.clear();
                return;
            }
            // Loaded through the engine directly: it carries no parameters, and the names move on.
            s.previousScene = SceneManagerWithParameters::currentScene;
            SceneManagerWithParameters::currentScene = scene.name();
            SceneManagerWithParameters::parameters.reset();
        });
}

}  // namespace

// Returns a copy, which LoadPreviousScene needs: LoadScene overwrites previousScene before it
// reads the requested name.
std::string SceneManagerWithParameters::PreviousScene() {
    const std::string& previous = state().previousScene;
    return previous.empty() ? std::string("MainMenu") : previous;
}

bool SceneManagerWithParameters::LoadScene(const std::string& sceneName,
                                           std::optional<SceneParameters> newParameters,
                                           bool forceShowLoadingBar, bool manuallyHideLoadingBar) {
    // Runs before the busy test, so an overdue load does not block this request.
    CheckLoadTimeout();
    if (loadingGameScene) {
        engine::Log::Warning("Scene " + sceneName + " not loaded: " + state().loadingScene +
                             " is still loading");
        return false;
    }
    if (!engine::SceneManager::HasScene(sceneName)) {
        engine::Log::Error("Scene " + sceneName + " not loaded: no such scene");
        return false;
    }
    // The old name must be saved before currentScene is overwritten. From A to B this leaves
    // previous A and current B.
    state().previousScene = currentScene;
    currentScene = sceneName;
    parameters = std::move(newParameters);
    DoSceneLoad(forceShowLoadingBar, manuallyHideLoadingBar);
    return true;
}

bool SceneManagerWithParameters::ReloadScene() {
    CheckLoadTimeout();
    if (loadingGameScene) {
        engine::Log::Warning("Scene " + currentScene + " not reloaded: " + state().loadingScene +
                             " is still loading");
        return false;
    }
    if (!engine::SceneManager::HasScene(currentScene)) {
        engine::Log::Error("Scene \"" + currentScene + "\" not reloaded: no such scene");
        return false;
    }
    DoSceneLoad(false, false);
    return true;
}

// Two calls in a row swap back and forth: with previous A and current B, the first leads to A with
// previous B, the second back to B.
bool SceneManagerWithParameters::LoadPreviousScene() {
    return LoadScene(PreviousScene(), std::nullopt, false, false);
}

// Expects currentScene and parameters to be set already. State and hook are in place before the
// engine load starts, so its report finds them. If both set-up keys are present, the fight set-up
// wins; with neither, a set-up left from an earlier load is dropped.
void SceneManagerWithParameters::DoSceneLoad(bool forceShowLoadingBar, bool manuallyHideLoadingBar) {
    WatchEngineLoads();
    auto& st = state();
    loadingGameScene = true;
    st.loadingScene = currentScene;
    st.ownLoad = currentScene;
    st.loadStartedAt = engine::Time::realtimeSinceStartup();
    if (parameters && parameters->count("DoLocalMapInit"))
        Hook(SetUp::LocalMap, currentScene);
    else if (parameters && parameters->count("DoReplayInit"))
        Hook(SetUp::Replay, currentScene);
    else
        Unhook();
    sceneLoadOperation = engine::SceneManager::LoadSceneAsync(currentScene);
    if (GeneralManager* manager = GeneralManager::singleton.get())
        manager->ShowLoadingBarForOperation(sceneLoadOperation, currentScene, false, forceShowLoadingBar,
                                            manuallyHideLoadingBar);
}

const std::any* SceneManagerWithParameters::GetParameter(std::string_view name) {
    if (!parameters) return nullptr;
    auto it = parameters->find(name);
    return it == parameters->end() ? nullptr : &it->second;
}

const SceneParameters* SceneManagerWithParameters::GetParameters() {
    return parameters ? &*parameters : nullptr;
}

// Compares the stem only: an entry "Maps/Arena.unity" matches "Arena" but not "Maps/Arena". The
// comparison is case-sensitive.
bool SceneManagerWithParameters::IsValidScene(std::string_view sceneName) {
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
        if (std::filesystem::path(engine::SceneManager::GetSceneNameByBuildIndex(i)).stem() == sceneName)
            return true;
    return false;
}

// A load aged 29.9 s goes on; at 30 s it is given up. The engine operation is not cancelled, and
// currentScene, parameters and ownLoad keep their values.
void SceneManagerWithParameters::CheckLoadTimeout() {
    auto& st = state();
    if (!loadingGameScene || engine::Time::realtimeSinceStartup() - st.loadStartedAt < kLoadTimeout) return;
    engine::Log::Error("Loading scene " + st.loadingScene + " did not finish in " +
                       std::to_string(int(kLoadTimeout)) + " s; it is given up");
    loadingGameScene = false;
    st.loadingScene.clear();
    Unhook();
}

bool SceneManagerWithParameters::setUpHooked() {
    return state().hooked != SetUp::None;
}

void SceneManagerWithParameters::Install() {
    WatchEngineLoads();
}

// The watcher stays subscribed and watchId stays set, so a later Install adds no second one.
void SceneManagerWithParameters::Reset() {
    Unhook();
    auto& st = state();
    st.previousScene.clear();
    st.loadingScene.clear();
    st.ownLoad.clear();
    st.loadStartedAt = 0;
    parameters.reset();
    currentScene.clear();
    sceneLoadOperation.reset();
    loadingGameScene = false;
}

}  // namespace bw
