/*
 * Keeps the list of AI fighters and, at a fixed interval, publishes the one closest to the target
 * through a static reference. Start collects the fighters and picks the target once; Update then
 * only measures distances, so a human who dies later does not cause a new choice here.
 * NavigationManager is separate and only keeps itself as a single persistent instance.
 */
#include "src/input/ai_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_ai_manager.h"

namespace bw {

void AiManager::Awake() {
    singleton = this;
}

void AiManager::OnDestroy() {
    if (singleton.get() == this) singleton = nullptr;
    priorityAi = nullptr;
}

void AiManager::Start() {
    for (PlayerInputAIManager* ai : engine::FindObjectsOfType<PlayerInputAIManager>()) AddAi(*ai);
    targetPlayers.clear();
    for (PlayerHealth* p : engine::FindObjectsOfType<PlayerHealth>())
        if (!p->ai) targetPlayers.emplace_back(p);
    PlayerHealth* only = nullptr;
    int living = 0;
    for (const auto& p : targetPlayers)
        if (p && p->alive) {
            ++living;
            only = p.get();
        }
    // With two living humans there is no target, so Update leaves priorityAi null.
    target = living == 1 ? only : nullptr;
}

void AiManager::AddAi(PlayerInputAIManager& ai) {
    // A fighter may join before Start scans the scene; this check keeps it from being listed
    // twice.
    for (const auto& a : aiPlayers)
        if (a.get() == &ai) return;
    aiPlayers.emplace_back(&ai);
}

void AiManager::Update() {
    elapsedFromLastPriorityUpdate += engine::Time::deltaTime();
    if (elapsedFromLastPriorityUpdate < priorityUpdateFrequency) return;
    // The remainder carries over: at an interval of 0.2, an elapsed 0.25 leaves 0.05.
    elapsedFromLastPriorityUpdate -= priorityUpdateFrequency;
    priorityAi = nullptr;
    PlayerHealth* t = target.get();
    if (!t || !t->cameraPositionPoint) return;
    const engine::Vector3 at = t->cameraPositionPoint->transform()->position();
    // A fighter at 10000 or farther is not picked, and on a tie the earlier entry stays.
    float best = 10000.0f;
    for (const auto& ref : aiPlayers) {
        PlayerInputAIManager* ai = ref.get();
        PlayerHealth* h = ai ? ai->playerHealth.get() : nullptr;
        if (!h || !h->cameraPositionPoint) continue;
        const float d = engine::Vector3::Distance(h->cameraPositionPoint->transform()->position(), at);
        if (d < best) {
            best = d;
            priorityAi = ai;
        }
    }
}

void NavigationManager::Awake() {
    if (singleton && singleton.get() != this) {
        engine::Destroy(this);
        return;
    }
    singleton = this;
    engine::DontDestroyOnLoad(gameObject());
    engine::Log::Info("Navigation manager has been setup");
}

void NavigationManager::OnDestroy() {
    if (singleton.get() == this) singleton = nullptr;
}

}  // namespace bw
