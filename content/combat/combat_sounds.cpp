/*
 * Loads the clips named in CombatSoundFiles and hands them to a SoundManager. Configure rebuilds
 * the manager's lists through Clip, whose cache lets several managers share the same audio;
 * CreateSoundManager wraps this in a new scene object.
 */
#include "content/combat/combat_sounds.h"

#include <map>
#include <memory>
#include <string>

#include "content/combat/combat_sound_files.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "src/combat/sound_manager.h"

namespace bw {

namespace {

std::shared_ptr<engine::AudioClip> Clip(const char* file) {
    // Keyed by bare file name and kept until the program exits, so clips outlive the managers
    // using them.
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    auto clip = engine::AudioClip::Load(engine::Paths::ContentPath() / CombatSoundFiles::kFolder / file);
    // A failed load is not kept, so a later call (with the file restored) tries again.
    if (clip) cache.emplace(file, clip);
    return clip;
}

}  // namespace

void CombatSounds::Configure(SoundManager& manager) {
    // Clearing first lets Configure run again on the same manager without doubling entries.
    manager.collisionSoundList.clear();
    for (const auto& entry : CombatSoundFiles::collision)
        if (auto clip = Clip(entry.file)) manager.collisionSoundList.push_back({entry.type, clip, 1.0f});
    manager.organTypeSoundList.clear();
    for (const auto& entry : CombatSoundFiles::organ)
        if (auto clip = Clip(entry.file)) manager.organTypeSoundList.push_back({entry.type, clip});
    manager.environmentTypeSoundList.clear();
    for (const auto& entry : CombatSoundFiles::environment)
        if (auto clip = Clip(entry.file)) manager.environmentTypeSoundList.push_back({entry.type, clip});
    // Without a mixer the manager keeps whatever group it had.
    if (auto mixer = engine::Resources::Load<engine::AudioMixer>("AudioMixer"))
        manager.audioMixerGroupEffects = mixer->FindGroup("Effects");
}

engine::GameObject* CombatSounds::CreateSoundManager() {
    engine::GameObject* g = engine::GameObject::Create("SoundManager");
    // Inactive while it is filled, so the manager's lists are in place before it is activated.
    g->SetActive(false);
    Configure(*g->AddComponent<SoundManager>());
    g->SetActive(true);
    return g;
}

}  // namespace bw
