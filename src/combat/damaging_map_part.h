#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/sound_types.h"

namespace bw {

class PrefabPool;

/// A map hazard (lava): destroys whatever damageable part enters its trigger, with its environmental damage
/// origin, and shows pooled particles and its sound where it touches flesh.
class DamagingMapPart : public engine::Cloneable<DamagingMapPart> {
public:
    EnvironmentSoundType environmentSoundType = EnvironmentSoundType::Lava;
    /// Particle effects shown on touched flesh; may be absent.
    engine::Ref<PrefabPool> prefabPoolParticles;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
