/*
 * Picks a song by scene name and plays it on up to three audio sources: intro, loop and ending.
 * Awake settles which manager survives, and the survivor then listens for scene loads; each load
 * runs through SetSong to PlaySong, which ignores the song that is already current. The volume
 * setters read the saved settings and write them to the mixer, and other code reaches them through
 * the service slot that is filled here.
 */
#include "src/modes/music_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "src/core/settings_helper.h"

namespace bw {

void MusicManager::Awake() {
    InitializeMusicManager();
}

void MusicManager::InitializeMusicManager() {
    if (singleton && singleton.get() != this) {
        // The main menu is visited again and again; the first manager keeps playing.
        engine::Destroy(this);
        // Leaving here keeps initialized_ false, so the duplicate neither subscribes in OnEnable
        // nor touches the slot and singleton in OnDestroy.
        return;
    }
    singleton = engine::Ref<MusicManager>(this);
    initialized_ = true;
    if (engine::AudioSource* main = audioSource.get()) main->SetLoop(true);
    FlowServices::musicManager.Install(static_cast<IMusicManager*>(this));
    // All four: a settings load that ran before the manager existed could not apply them.
    SetMusicVolume();
    SetMasterVolume();
    SetEffectsVolume();
    SetVoiceChatVolume();
    engine::DontDestroyOnLoad(gameObject());
    engine::Log::Info("Music manager has been setup");
    // With no entry of this name, the list's first song plays.
    SetSong("default");
}

void MusicManager::OnEnable() {
    // A zero id means not subscribed; the test keeps a repeated enable from adding a second
    // listener.
    if (!initialized_ || sceneLoadedId_) return;
    sceneLoadedId_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene scene, engine::LoadSceneMode) { SetSong(scene.name()); });
}

void MusicManager::OnDisable() {
    if (sceneLoadedId_) engine::SceneManager::sceneLoaded().Unsubscribe(sceneLoadedId_);
    sceneLoadedId_ = 0;
}

void MusicManager::OnDestroy() {
    OnDisable();
    if (!initialized_) return;
    FlowServices::musicManager.Remove(this);
    if (singleton.get() == this) singleton.reset();
}

// ---- Songs ----

void MusicManager::SetSong(const std::string& sceneName) {
    if (musicList.empty()) return;
    const SongSound* song = &musicList.front();
    for (const SongSound& s : musicList)
        if (s.sceneName == sceneName) {
            song = &s;
            break;
        }
    PlaySong(*song);
}

void MusicManager::PlaySong(const SongSound& song) {
    engine::AudioSource* main = audioSource.get();
    // The scene name identifies a song here, so reloading the same scene does not restart its
    // music.
    if (!main || song.sceneName == currentSceneName) return;
    main->Stop();
    engine::AudioSource* intro = startAudioSource.get();
    if (intro) intro->Stop();
    main->SetClip(song.AudioClip);
    if (song.StartAudioClip && intro) {
        intro->SetClip(song.StartAudioClip);
        // Both on the audio clock, so the loop's first sample follows the intro's last.
        const double now = engine::AudioSettings::dspTime();
        intro->PlayScheduled(now);
        // An intro of 96000 samples at 48000 Hz puts the loop's start 2.0 seconds after now.
        if (song.AudioClip)
            main->PlayScheduled(now + double(song.StartAudioClip->samples()) /
                                          double(song.StartAudioClip->frequency()));
    } else if (song.AudioClip) {
        main->Play();
    }
    currentSong = song;
    currentSceneName = song.sceneName;
}

void MusicManager::EndSong() {
    engine::AudioSource* ending = endAudioSource.get();
    // Without an ending clip or source the loop keeps playing, because the stops come after this
    // test.
    if (!currentSong.EndAudioClip || !ending) return;
    if (engine::AudioSource* main = audioSource.get()) main->Stop();
    if (engine::AudioSource* intro = startAudioSource.get()) intro->Stop();
    ending->SetClip(currentSong.EndAudioClip);
    ending->Play();
}

// ---- Volumes ----

void MusicManager::SetMixerVolume(const char* parameter, float decibels) {
    if (audioMixer) audioMixer->SetFloat(parameter, decibels);
}

void MusicManager::SetMusicVolume() {
    SetMixerVolume("MusicVolume", SettingsHelper::GetMusicVolume());
}

void MusicManager::SetMasterVolume() {
    SetMixerVolume("MasterVolume", SettingsHelper::GetMasterVolume());
}

void MusicManager::SetEffectsVolume() {
    SetMixerVolume("EffectsVolume", SettingsHelper::GetEffectsVolume());
}

void MusicManager::SetVoiceChatVolume() {
    SetMixerVolume("VoiceChatVolume", SettingsHelper::GetVoiceChatVolume());
}

}  // namespace bw
