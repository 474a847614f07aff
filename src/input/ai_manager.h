#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

class PlayerHealth;
class PlayerInputAIManager;

/// Picks the one AI fighter nearest the single human target; that fighter may ignore the spacing rules.
class AiManager : public engine::Cloneable<AiManager> {
public:
    std::vector<engine::Ref<PlayerInputAIManager>> aiPlayers;
    std::vector<engine::Ref<PlayerHealth>> targetPlayers;
    engine::Ref<PlayerHealth> target;
    float priorityUpdateFrequency = 0.2f;
    float elapsedFromLastPriorityUpdate = 0.0f;

    static inline engine::Ref<PlayerInputAIManager> priorityAi;
    static inline engine::Ref<AiManager> singleton;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// An AI fighter made after the manager started joins here.
    void AddAi(PlayerInputAIManager& ai);
};

/// A persistent placeholder for navigation services; one per run.
class NavigationManager : public engine::Cloneable<NavigationManager> {
public:
    static inline engine::Ref<NavigationManager> singleton;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace bw
