/*
 * Sets up the object that plays the music and fills its song list. PlaceMusicManager wires mixer,
 * sources and clips while the object is inactive and activates it last. The clips come from a
 * cache that lives as long as the run, so placing the object again reads no file twice.
 */
#include "content/modes/music_content.h"

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "src/modes/music_manager.h"

namespace bw::MusicContent {

namespace {

/// Each file is read once per run: a clip that failed is logged once and stays silent.
std::shared_ptr<engine::AudioClip> Clip(const char* file) {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    auto it = cache.find(file);
    if (it == cache.end())
        it =
            cache.emplace(file, engine::AudioClip::Load(engine::Paths::ContentPath() / kFolder / file)).first;
    return it->second;
}

// Without a mixer the source stays unrouted but is still returned, so the manager gets its three
// sources either way.
engine::AudioSource* Source(engine::GameObject& object, const std::shared_ptr<engine::AudioMixer>& mixer) {
    auto* source = object.AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    if (mixer) source->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    return source;
}

}  // namespace

MusicManager* PlaceMusicManager() {
    engine::GameObject* object = engine::GameObject::Create("MusicManager");
    // Inactive until the fields below are filled: the manager must not wake with an empty song
    // list.
    object->SetActive(false);
    auto mixer = engine::Resources::Load<engine::AudioMixer>("AudioMixer");
    // The sources before the manager: they are enabled by the time it wakes and plays.
    engine::AudioSource* main = Source(*object, mixer);
    engine::AudioSource* intro = Source(*object, mixer);
    engine::AudioSource* ending = Source(*object, mixer);
    auto* manager = object->AddComponent<MusicManager>();
    manager->audioSource = engine::Ref<engine::AudioSource>(main);
    manager->startAudioSource = engine::Ref<engine::AudioSource>(intro);
    manager->endAudioSource = engine::Ref<engine::AudioSource>(ending);
    manager->audioMixer = mixer;
    manager->musicList.push_back({Clip(kMenuLoop), Clip(kMenuIntro), Clip(kMenuEnding), "default"});
    // Fight entries have neither intro nor ending, and all share the one cached loop clip.
    for (const char* scene : kFightScenes) manager->musicList.push_back({Clip(kFightLoop), {}, {}, scene});
    object->SetActive(true);
    return manager;
}

}  // namespace bw::MusicContent
