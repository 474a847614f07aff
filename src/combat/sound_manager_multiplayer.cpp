/*
 * Ties the local sound effects service to the network: it registers with the sound manager, turns
 * off local collision sounds on client-only peers and plays the ones that arrive. If the manager's
 * slot is still empty in Awake, the reference stays empty and arriving sounds are dropped.
 */
#include "src/combat/sound_manager_multiplayer.h"

#include "engine/core/log.h"
#include "src/combat/combat_services.h"
#include "src/combat/sound_manager.h"

namespace bw {

void SoundManagerMultiplayer::Awake() {
    soundManager = engine::Ref<SoundManager>(CombatServices::soundManager.get());
    if (soundManager) soundManager->soundManagerMultiplayer = engine::Ref<SoundManagerMultiplayer>(this);
    engine::Log::Info("Multiplayer sound manager setup");
}

void SoundManagerMultiplayer::Start() {
    // The flag stops collision handling alone; PlaySound, organ and environment sounds do not test
    // it.
    if (soundManager && CombatServices::NetworkClientOnly()) soundManager->localSoundDisabled = true;
}

void SoundManagerMultiplayer::PlaySound(CollisionSoundType type, const engine::Vector3& position,
                                        float volume) {
    if (CombatServices::NetworkServer() && CombatServices::network)
        CombatServices::network->PlaySoundOnClient(type, position, volume);
}

void SoundManagerMultiplayer::PlaySoundOnClient(CollisionSoundType type, const engine::Vector3& position,
                                                float volume) {
    if (CombatServices::NetworkServer()) return;
    if (soundManager) soundManager->PlaySound(type, position, volume);
}

}  // namespace bw
