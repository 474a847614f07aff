/*
 * Plays short sound effects through recycled audio sources and decides whether a contact between
 * two objects should sound. A collision passes the memory of recent pairs, then the material rule,
 * then the clip list, and ends in PlaySoundAtPoint, where organ and environment sounds arrive too.
 * Update later returns finished sources to the pool and forgets old pairs. With a multiplayer twin
 * present, a server also sends the type, place and volume of its collision sounds to the clients.
 */
#include "src/combat/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/combat/combat_services.h"
#include "src/combat/sound_manager_multiplayer.h"
#include "src/combat/sound_material.h"

namespace bw {

namespace {

/// The sound material on the collider's object, else on its parent.
const SoundMaterial* MaterialOf(const engine::Collider* collider) {
    if (!collider) return nullptr;
    engine::GameObject* g = collider->gameObject();
    if (const auto* m = g->GetComponent<SoundMaterial>()) return m;
    // The search stops one level up: a material on a grandparent is not found.
    if (engine::GameObject* parent = g->ParentObject()) return parent->GetComponent<SoundMaterial>();
    return nullptr;
}

/// The object a collision names as the other side: its body's object, else the collider's own, so both
/// reporters of one contact name the same two objects.
engine::GameObject* OtherObject(const engine::Collision& collision) {
    if (collision.rigidbody) return collision.rigidbody->gameObject();
    return collision.gameObject;
}

}  // namespace

void OneShotAudio::Enable() {
    if (gameObject) gameObject->SetActive(true);
}

void OneShotAudio::Disable() {
    if (gameObject) gameObject->SetActive(false);
}

void ExistingCollision::Clear() {
    object1.reset();
    object2.reset();
    removeAtTime = 0.0f;
}

void SoundManager::Awake() {
    CombatServices::soundManager.Install(this);
    existingCollisions.reserve(64);
    contacts.reserve(128);
    pool_existingCollisions.reserve(32);
    // Starts with 16 blank records. This is no limit: when more pairs are alive at once,
    // PlaySoundForCollision uses a fresh record, which joins the pool once it expires.
    pool_existingCollisions.resize(kPooledPairs);
    pool_oneShotAudio.reserve(kPooledSources);
    activeOneShotAudios.reserve(kPooledSources);
    for (int i = 0; i < kPooledSources; ++i) pool_oneShotAudio.push_back(MakeSource());
}

OneShotAudio SoundManager::MakeSource() {
    engine::GameObject* g = engine::GameObject::Create("One shot audio", transform());
    auto* source = g->AddComponent<engine::AudioSource>();
    // Playback starts only in PlaySoundAtPoint, after clip, pitch and volume are set.
    source->SetPlayOnAwake(false);
    source->SetOutputAudioMixerGroup(audioMixerGroupEffects);
    g->SetActive(false);
    OneShotAudio audio;
    audio.gameObject = engine::Ref<engine::GameObject>(g);
    audio.audioSource = engine::Ref<engine::AudioSource>(source);
    return audio;
}

void SoundManager::Update() {
    const double now = engine::Time::time();
    // Runs backwards, so that erasing entry i does not shift the entries still to be visited.
    for (size_t i = activeOneShotAudios.size(); i-- > 0;) {
        if (now < double(activeOneShotAudios[i].removeAtTime)) continue;
        // Copied out first, because the erase destroys the entry and the copy goes back to the
        // pool.
        OneShotAudio audio = activeOneShotAudios[i];
        activeOneShotAudios.erase(activeOneShotAudios.begin() + std::ptrdiff_t(i));
        audio.Disable();
        pool_oneShotAudio.push_back(audio);
    }
    // Sources are recycled above even with local collision sounds off, since sounds that arrive
    // from the server use the same pool. No new pairs are remembered in that state, so the rest
    // can be skipped.
    if (localSoundDisabled) return;
    for (size_t i = existingCollisions.size(); i-- > 0;) {
        if (now < double(existingCollisions[i].removeAtTime)) continue;
        ExistingCollision pair = existingCollisions[i];
        existingCollisions.erase(existingCollisions.begin() + std::ptrdiff_t(i));
        pair.Clear();
        pool_existingCollisions.push_back(pair);
    }
}

void SoundManager::PlaySoundForCollision(const engine::Collision& collision, engine::GameObject* ownObject,
                                         std::optional<SoundMaterialType> material) {
    if (localSoundDisabled) return;
    engine::GameObject* other = OtherObject(collision);
    if (!other) return;
    for (const ExistingCollision& pair : existingCollisions) {
        engine::GameObject* a = pair.object1.get();
        engine::GameObject* b = pair.object2.get();
        // The order within the pair does not matter. When both sides report one contact, the
        // second report names the same two objects swapped and stops here, so the contact sounds
        // once.
        if ((a == other || a == ownObject) && (b == other || b == ownObject)) return;
    }
    ExistingCollision pair;
    if (!pool_existingCollisions.empty()) {
        pair = pool_existingCollisions.back();
        pool_existingCollisions.pop_back();
    }
    pair.object1 = engine::Ref<engine::GameObject>(other);
    pair.object2 = engine::Ref<engine::GameObject>(ownObject);
    // The pair is remembered before contacts and materials are looked at, so even a contact that
    // turns out silent blocks the pair. Repeats do not extend the time: a pair noted at 10.0 is
    // dropped by the first Update from 10.5 on.
    pair.removeAtTime = float(engine::Time::time() + kPairMemorySeconds);
    existingCollisions.push_back(pair);

    collision.GetContacts(contacts);
    if (contacts.empty()) return;
    // The first contact alone supplies the position and both colliders, however many there are.
    const engine::ContactPoint& first = contacts.front();
    const SoundMaterial* a = MaterialOf(first.otherCollider);
    std::optional<SoundMaterialType> typeA, typeB;
    // Without a material on the other side typeA stays empty and the contact is silent, whatever
    // the caller passed. The caller's material only fills in for an own collider that has none: a
    // Metal object touching a flesh part without a SoundMaterial, reported with Player, gives
    // Metal and Player.
    if (a) {
        typeA = a->soundMaterialType;
        if (const SoundMaterial* b = MaterialOf(first.thisCollider)) {
            typeB = b->soundMaterialType;
            // Puts the lower enumerator first. The pair rule tests both arguments for each
            // material, so the order does not change its result.
            if (int(*typeB) < int(*typeA)) std::swap(typeA, typeB);
        }
    }
    if (!typeB) typeB = material;
    if (!typeA || !typeB) return;
    const CollisionSound sound = GetCollisionSoundTypeAndVolume(*typeA, *typeB, collision);
    // Objects that touch without relative speed make no sound and send nothing.
    if (sound.Volume <= 0.0f) return;
    PlaySound(sound.collisionSoundType, first.point, sound.Volume);
    // Type and volume go out ready-made, so a client needs neither the contact nor the materials.
    if (soundManagerMultiplayer && CombatServices::NetworkServer() && CombatServices::network)
        CombatServices::network->PlaySoundOnClient(sound.collisionSoundType, first.point, sound.Volume);
}

CollisionSound SoundManager::GetCollisionSoundTypeAndVolume(SoundMaterialType material1,
                                                            SoundMaterialType material2,
                                                            const engine::Collision& collision) {
    CollisionSound sound;
    // A relative speed of 0.4 gives volume 0.4; a speed of 7 is capped to 1.
    sound.Volume = std::min(collision.relativeVelocity.magnitude(), 1.0f);
    // Wood against Metal gives WoodOnWood and Metal against Player gives PlayerOnPlayer; the mixed
    // types of the enum are not produced here.
    if (material1 == SoundMaterialType::Player || material2 == SoundMaterialType::Player)
        sound.collisionSoundType = CollisionSoundType::PlayerOnPlayer;
    else if (material1 == SoundMaterialType::Wood || material2 == SoundMaterialType::Wood)
        sound.collisionSoundType = CollisionSoundType::WoodOnWood;
    else
        sound.collisionSoundType = CollisionSoundType::MetalOnMetal;
    return sound;
}

void SoundManager::PlaySound(CollisionSoundType type, const engine::Vector3& position, float volume) {
    const CollisionSound* entry = GetCollisionSound(type);
    // A type without a clip is neither played nor recorded.
    if (!entry || !entry->audioClip) return;
    PlaySoundAtPoint(entry->audioClip, position, volume, true);
    // The recorder gets the type, not the clip, so sounds played through the overload that takes a
    // clip leave no record.
    if (ICombatReplayRecorder* recorder = CombatServices::Replay())
        if (recorder->replayMode() == ReplayMode::Record) recorder->RecordSound(type, position, volume);
}

void SoundManager::PlaySound(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                             float volume, bool spatialBlend) {
    PlaySoundAtPoint(std::move(clip), position, volume, spatialBlend);
}

void SoundManager::PlaySoundForOrganDestoyed(const engine::Vector3& position, OrganType organType,
                                             std::optional<DamageOrigin> damageOrigin) {
    // The environment sound replaces the organ sound even when it then stays silent, because it
    // has no list entry or the lava interval has not passed.
    if (damageOrigin && damageOrigin->environmentSoundType != EnvironmentSoundType::None) {
        PlaySoundForEnvironment(position, damageOrigin->environmentSoundType);
        return;
    }
    const OrganTypeSound* entry = GetOrganTypeSound(organType);
    if (!entry) return;
    PlaySoundAtPoint(entry->audioClip, position, 1.0f, true);
}

void SoundManager::PlaySoundForEnvironment(const engine::Vector3& position, EnvironmentSoundType type) {
    const EnvironmentTypeSound* entry = GetEnvironmentTypeSound(type);
    if (!entry) return;
    if (type == EnvironmentSoundType::Lava) {
        // Unscaled time keeps slow motion from stretching the interval. After a lava sound at 5.00
        // one at 5.06 is dropped and one at 5.12 plays; a dropped one does not move the time
        // stamp.
        const double now = engine::Time::unscaledTime();
        if (now - lastLavaSoundPlayed < double(kLavaSoundInterval)) return;
        lastLavaSoundPlayed = now;
    }
    PlaySoundAtPoint(entry->audioClip, position, 1.0f, true);
}

void SoundManager::PlaySoundAtPoint(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                                    float volume, bool spatialBlend) {
    if (!clip) return;
    OneShotAudio audio;
    // A source whose object went with its scene is dropped rather than reused.
    while (!pool_oneShotAudio.empty() && !audio.audioSource) {
        audio = pool_oneShotAudio.back();
        pool_oneShotAudio.pop_back();
    }
    // Reached when the pool is empty or held only dead sources. The new source joins the pool
    // after use, so the pool can grow beyond its first 64.
    if (!audio.audioSource) audio = MakeSource();
    audio.Enable();
    // Read once for both pitch and hold time. A 2 s clip at scale 0.5 gets pitch 0.5 and is held
    // for 2 / 0.5 = 4 s of game time; at scale 0 the divisor is 0.01, which avoids a division by
    // zero.
    const float timeScale = engine::Time::timeScale();
    engine::AudioSource& source = *audio.audioSource;
    audio.gameObject->transform()->SetPosition(position);
    source.SetOutputAudioMixerGroup(audioMixerGroupEffects);
    source.SetClip(clip);
    source.SetPitch(timeScale);
    source.SetSpatialBlend(spatialBlend ? 1.0f : 0.0f);
    source.SetVolume(volume);
    source.Play();
    // The clip plays at the time-scale pitch, so it lasts length / scale of real time; held for that much
    // game time it is never cut short, even when the scale rises to 1 while it plays.
    audio.removeAtTime =
        float(engine::Time::time() + double(clip->length()) / double(std::max(timeScale, 0.01f)));
    activeOneShotAudios.push_back(audio);
}

// Null when the type is not listed. The pointer leads into the list and is valid only until the
// list changes.
const CollisionSound* SoundManager::GetCollisionSound(CollisionSoundType type) const {
    for (const CollisionSound& s : collisionSoundList)
        if (s.collisionSoundType == type) return &s;
    return nullptr;
}

const OrganTypeSound* SoundManager::GetOrganTypeSound(OrganType type) const {
    for (const OrganTypeSound& s : organTypeSoundList)
        if (s.organType == type) return &s;
    return nullptr;
}

const EnvironmentTypeSound* SoundManager::GetEnvironmentTypeSound(EnvironmentSoundType type) const {
    for (const EnvironmentTypeSound& s : environmentTypeSoundList)
        if (s.environmentSoundType == type) return &s;
    return nullptr;
}

}  // namespace bw
