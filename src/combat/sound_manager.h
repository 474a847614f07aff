#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"
#include "src/combat/damage_origin.h"
#include "src/combat/sound_types.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace bw {

class SoundManagerMultiplayer;

/// A clip per collision sound type; also the result of the material-pair rule (type and volume, no clip).
/// The list entry's Volume is not used for playback.
struct CollisionSound {
    CollisionSoundType collisionSoundType = CollisionSoundType::Default;
    std::shared_ptr<engine::AudioClip> audioClip;
    float Volume = 1.0f;
};

struct OrganTypeSound {
    OrganType organType = OrganType::Organ;
    std::shared_ptr<engine::AudioClip> audioClip;
};

struct EnvironmentTypeSound {
    EnvironmentSoundType environmentSoundType = EnvironmentSoundType::None;
    std::shared_ptr<engine::AudioClip> audioClip;
};

/// One pooled source: its object, the source, and the game time at which it goes back to the pool.
struct OneShotAudio {
    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::AudioSource> audioSource;
    float removeAtTime = 0.0f;

    void Enable();
    void Disable();
};

/// A pair of objects that sounded recently: the other object of the contact, then the reporter.
struct ExistingCollision {
    engine::Ref<engine::GameObject> object1;
    engine::Ref<engine::GameObject> object2;
    float removeAtTime = 0.0f;

    void Clear();
};

/// The single sound-effects service of a scene: collision sounds chosen by the two objects' sound materials,
/// organ-destruction and environment sounds, all through a pool of one-shot sources routed to the mixer's
/// effects group. It installs itself as CombatServices::soundManager; callers test that slot for absence.
class SoundManager : public engine::Component {
public:
    /// Clip per type (the first entry of a type wins); authored.
    std::vector<CollisionSound> collisionSoundList;
    std::vector<OrganTypeSound> organTypeSoundList;
    std::vector<EnvironmentTypeSound> environmentTypeSoundList;
    /// Pairs that sounded within the last 0.5 s of game time.
    std::vector<ExistingCollision> existingCollisions;
    engine::Ref<SoundManagerMultiplayer> soundManagerMultiplayer;
    /// True on client-only peers: collision sounds come from the server.
    bool localSoundDisabled = false;
    /// Output of every pooled source; authored (the game mixer's "Effects" group).
    std::shared_ptr<engine::AudioMixerGroup> audioMixerGroupEffects;
    /// Scratch list for one collision's contacts.
    std::vector<engine::ContactPoint> contacts;
    /// Real time of the last lava sound. Starts far in the past, so the first lava sound always plays.
    double lastLavaSoundPlayed = -std::numeric_limits<double>::infinity();
    std::vector<ExistingCollision> pool_existingCollisions;
    std::vector<OneShotAudio> pool_oneShotAudio;
    std::vector<OneShotAudio> activeOneShotAudios;

    /// Seconds of game time a pair stays remembered.
    static constexpr float kPairMemorySeconds = 0.5f;
    /// Least real time between two lava sounds.
    static constexpr float kLavaSoundInterval = 0.1f;
    static constexpr int kPooledSources = 64;
    static constexpr int kPooledPairs = 16;

    /// Called by a component of ownObject when its body starts touching another collider. The equipment
    /// and weapon pass no material; a flesh part passes Player.
    void PlaySoundForCollision(const engine::Collision& collision, engine::GameObject* ownObject,
                               std::optional<SoundMaterialType> material = std::nullopt);
    /// Plays the clip listed for the type, spatially, and records it while a replay records.
    void PlaySound(CollisionSoundType type, const engine::Vector3& position, float volume);
    /// Plays any clip through the pool.
    void PlaySound(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position, float volume,
                   bool spatialBlend);
    /// A destroyed part's sound; a damage origin other than None plays its environment sound instead.
    /// Played on every peer from its own destroy effects: neither recorded nor sent.
    void PlaySoundForOrganDestoyed(const engine::Vector3& position, OrganType organType,
                                   std::optional<DamageOrigin> damageOrigin = std::nullopt);
    /// Lava plays at most once per 0.1 s of real time.
    void PlaySoundForEnvironment(const engine::Vector3& position, EnvironmentSoundType type);
    /// The pool step behind every sound: pitch follows the time scale.
    void PlaySoundAtPoint(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                          float volume, bool spatialBlend);

    const CollisionSound* GetCollisionSound(CollisionSoundType type) const;
    const OrganTypeSound* GetOrganTypeSound(OrganType type) const;
    const EnvironmentTypeSound* GetEnvironmentTypeSound(EnvironmentSoundType type) const;
    /// The material-pair rule: Player wins over Wood, Wood over Metal; volume = the relative speed, at
    /// most 1.
    static CollisionSound GetCollisionSoundTypeAndVolume(SoundMaterialType material1,
                                                         SoundMaterialType material2,
                                                         const engine::Collision& collision);
    void DisableLocalSound() { localSoundDisabled = true; }

    void Awake() override;
    /// Returns finished sources and forgets expired pairs.
    void Update() override;

private:
    OneShotAudio MakeSource();
};

}  // namespace bw
