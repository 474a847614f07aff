#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/flow/flow_services.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace bw {

/// One song of the music list: the looping main clip, an optional intro played once before it, an optional
/// ending, and the scene it belongs to ("default" for the fallback). A clip that failed to load is null and
/// only that part stays silent.
struct SongSound {
    std::shared_ptr<engine::AudioClip> AudioClip;
    std::shared_ptr<engine::AudioClip> StartAudioClip;
    std::shared_ptr<engine::AudioClip> EndAudioClip;
    std::string sceneName;
};

/// The one music player of the whole run: made with the first scene that carries it and kept across scene
/// loads; a manager placed in a later scene removes its own component (its object stays). On every scene
/// load (additive ones too) it plays the song of that scene's name, else the first song of the list, and a
/// song that already plays goes on. It also writes the four volume settings into the mixer, in decibels.
/// Music ignores the time scale: a paused fight keeps its music.
class MusicManager : public engine::Component, public IMusicManager {
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> startAudioSource;
    engine::Ref<engine::AudioSource> endAudioSource;
    /// The songs in order; the first is the fallback.
    std::vector<SongSound> musicList;
    static inline engine::Ref<MusicManager> singleton;
    /// Exposes "MasterVolume", "MusicVolume", "EffectsVolume" and "VoiceChatVolume".
    std::shared_ptr<engine::AudioMixer> audioMixer;
    /// sceneName of the song playing; "" before the first.
    std::string currentSceneName;
    SongSound currentSong;

    /// The first song whose sceneName is exactly sceneName, else the first of the list; then PlaySong.
    void SetSong(const std::string& sceneName);
    /// Starts a song unless it is the current one; an intro is followed by the loop without a gap.
    void PlaySong(const SongSound& song);
    /// Plays the current song's ending in place of its loop (nothing without one).
    void EndSong();

    void SetMusicVolume() override;
    void SetMasterVolume() override;
    void SetEffectsVolume() override;
    void SetVoiceChatVolume() override;

    /// The creation steps: a second manager removes itself; the first becomes the singleton, applies the
    /// volumes, stays across loads and plays the "default" song.
    void InitializeMusicManager();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetMixerVolume(const char* parameter, float decibels);

    bool initialized_ = false;
    int sceneLoadedId_ = 0;
};

}  // namespace bw
