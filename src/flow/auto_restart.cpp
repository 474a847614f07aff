/*
 * Runs a repeating timer that restarts the current fight or presses a lobby's ready button, chosen
 * by the active scene's name.
 */
#include "src/flow/auto_restart.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "src/flow/flow_services.h"

namespace bw {

void AutoRestart::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

void AutoRestart::WaitAndRestart() {
    if (task_ && timers().IsRoutineRunning(task_)) return;
    waited_ = 0.f;
    // Started in this frame: its time counts from the next one.
    bool first = true;
    task_ = timers().StartRoutine([this, first]() mutable {
        if (first) {
            first = false;
            return true;
        }
        waited_ += engine::Time::deltaTime();
        // The wait restarts from zero, so overshoot is dropped: with waitTime 5, a turn reached at
        // 5.2 does not shorten the next.
        if (waited_ >= waitTime) {
            waited_ = 0.f;
            RestartNow();
        }
        return true;
    });
}

void AutoRestart::RestartNow() {
    // Clearing restart skips the turn but leaves the task counting.
    if (!restart) return;
    const std::string scene = engine::SceneManager::GetActiveScene().name();
    // This match is case-sensitive, unlike the lobby's below; without a game menu, a map scene
    // falls through to the lobby test.
    if (FlowServices::gameMenu && scene.find("map_") != std::string::npos) {
        FlowServices::gameMenu->RestartGame();
        return;
    }
    std::string lower = scene;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("lobbymultiplayer") == std::string::npos) return;
    auto canvases = engine::FindObjectsOfType<ILobbyReadyButton>();
    if (canvases.empty()) return;
    if (engine::Button* ready = canvases.front()->ReadyButton()) ready->onClick.Invoke();
}

}  // namespace bw
