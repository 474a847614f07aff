#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "src/combat/sound_types.h"

namespace bw {

class SoundManager;

/// The sound manager's network twin: the server sends every collision sound to the clients, and a
/// client-only peer plays collision sounds only when they arrive. The sound manager must exist first.
class SoundManagerMultiplayer : public engine::Component {
public:
    engine::Ref<SoundManager> soundManager;

    /// Sends the sound to the clients when this peer is the server (no caller in the game).
    void PlaySound(CollisionSoundType type, const engine::Vector3& position, float volume);
    /// The client side of the remote call: plays the sound on a peer that is not the server (the host
    /// played it already).
    void PlaySoundOnClient(CollisionSoundType type, const engine::Vector3& position, float volume);

    void Awake() override;
    void Start() override;
};

}  // namespace bw
