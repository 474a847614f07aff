/*
 * Runs the lifetime of the shared match settings. Awake claims the service slot, keeps the object
 * across scene loads and subscribes to the load event; at each non-additive load KeepsAcross then
 * decides by scene name whether the object destroys itself. OnDestroy gives up the slot and the
 * subscription.
 */
#include "src/modes/game_settings_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "src/flow/scene_manager_with_parameters.h"

namespace bw {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

bool GameSettingsManager::KeepsAcross(const std::string& sceneName) {
    const std::string name = Lower(sceneName);
    // Must come before the substring search, because "lobbymoveeditor" contains "lobby" and would
    // otherwise be kept. Lowercasing lets "map_ArenaOfBlades" and "MoveEditorTestMoveSet" match as
    // well.
    if (name == "lobbymoveeditor") return false;
    if (name == "moveeditor" || name == "moveeditortestmoveset") return true;
    for (const char* part : {"lobby", "map_", "singleplayer"})
        if (name.find(part) != std::string::npos) return true;
    return false;
}

void GameSettingsManager::Awake() {
    selectedMap = kDefaultMap;
    if (MoveSetServices::gameSettings) {
        engine::Destroy(gameObject());
        return;
    }
    MoveSetServices::gameSettings.Install(static_cast<IGameSettingsManager*>(this));
    engine::DontDestroyOnLoad(gameObject());
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene scene, engine::LoadSceneMode mode) {
            if (mode == engine::LoadSceneMode::Additive || KeepsAcross(scene.name())) return;
            engine::Destroy(gameObject());
        });
    if (Lower(SceneManagerWithParameters::currentScene).find("moveeditor") != std::string::npos)
        timeScaleMin = 1.0f;
}

void GameSettingsManager::OnDestroy() {
    MoveSetServices::gameSettings.Remove(this);
    // The id is still 0 when Awake returned early for a second holder, which never subscribed.
    if (sceneLoaded_ != 0) engine::SceneManager::sceneLoaded().Unsubscribe(sceneLoaded_);
    sceneLoaded_ = 0;
}

void GameSettingsManager::DestroyGameSettingsManager() {
    engine::Destroy(gameObject());
}

}  // namespace bw
