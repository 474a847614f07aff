#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

namespace bw {

class ParticleDisplayer;

/// On a blood particle system: every particle that hits the world leaves a decal in the scene's store.
class ParticleSpawner : public engine::Cloneable<ParticleSpawner>, public engine::IParticleCollisionHandler {
public:
    engine::Ref<engine::ParticleSystem> particleSpawner;
    /// Reused every collision.
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
    /// Taken at start; absent when no store existed then (no decals).
    engine::Ref<ParticleDisplayer> particleDisplayer;

    void Start() override;
    void OnParticleCollision(engine::GameObject* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
