/*
 * Passes each collision event of a blood particle system on to the decal store, which it looks up
 * once at start.
 */
#include "src/combat/particle_spawner.h"

#include "src/combat/particle_displayer.h"

namespace bw {

void ParticleSpawner::Start() {
    particleSpawner = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
    collisionEvents.clear();
    // Reserved up front so that usual collisions need not grow the list.
    collisionEvents.reserve(64);
    particleDisplayer = ParticleDisplayer::singleton;
}

void ParticleSpawner::OnParticleCollision(engine::GameObject* other) {
    if (!particleSpawner || !particleDisplayer || !other) return;
    particleSpawner->GetCollisionEvents(other, collisionEvents);
    for (const auto& e : collisionEvents) particleDisplayer->AddBloodSpatter(e);
}

void ParticleSpawner::OnCloned(const engine::CloneMap& map) {
    particleSpawner = map.Remap(particleSpawner);
    // The copy does not keep the original's store; its own Start looks up the current one.
    particleDisplayer.reset();
}

}  // namespace bw
