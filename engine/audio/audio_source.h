#pragma once
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

/// Plays clips at its object's position through one mixer voice. Settings take effect at once, also on a
/// playing sound. Disabling the component (or its object) stops it; enabling it plays the clip when
/// playOnAwake is set. A copy from Instantiate gets its own voice with the same settings, not playing.
class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource();
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return settings_.clip; }
    /// A different clip stops what the source plays (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    /// 0..1.
    float volume() const { return settings_.volume; }
    void SetVolume(float volume);
    /// Playback rate factor 0..AudioVoiceSettings::kMaxPitch (also shortens or lengthens the sound); 0 is
    /// silent.
    float pitch() const { return settings_.pitch; }
    void SetPitch(float pitch);
    bool loop() const { return settings_.loop; }
    void SetLoop(bool loop);
    bool mute() const { return settings_.mute; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return settings_.output; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    /// 0 = flat 2D sound, 1 = fully 3D (distance attenuation and panning against the AudioListener).
    float spatialBlend() const { return settings_.spatialBlend; }
    void SetSpatialBlend(float blend);
    /// -1 (left) .. 1 (right) for the 2D part.
    float panStereo() const { return settings_.panStereo; }
    void SetPanStereo(float pan);
    /// Distance attenuation; the formulas are on AudioRolloffMode.
    AudioRolloffMode rolloffMode() const { return settings_.rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode);
    /// Metres within which the sound plays at full volume.
    float minDistance() const { return settings_.minDistance; }
    void SetMinDistance(float metres);
    /// Metres beyond which it gets no quieter (logarithmic) or is silent (linear).
    float maxDistance() const { return settings_.maxDistance; }
    void SetMaxDistance(float metres);

    /// Seconds into the clip; set it before Play to start part-way, or while playing to seek.
    float time() const;
    void SetTime(float seconds);
    /// The same position in the clip's samples.
    int timeSamples() const;
    void SetTimeSamples(int samples);
    /// True while the clip or a one-shot plays or a scheduled start is pending; false while paused.
    bool isPlaying() const;

    /// Starts the clip now (restarting it when it plays; resuming it when paused). Logs a warning and does
    /// nothing on a disabled source.
    void Play();
    /// Starts the clip `seconds` of audio-clock time from now.
    void PlayDelayed(float seconds);
    /// Starts the clip at audio-clock time `time` (AudioSettings::dspTime()), sample-exactly: schedule the
    /// loop at intro start + intro length to follow an intro without a gap.
    void PlayScheduled(double time);
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `clip` once on top of anything else, with this source's settings and volume times volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

    /// Sends every 3D source's world position to the mixer (the audio frame step).
    static void SyncAll();

    AudioEngine::VoiceId voiceId() const { return voice_; }

private:
    void Push();
    void PushPosition();
    bool CanPlay(const char* what) const;

    AudioVoiceSettings settings_;
    bool playOnAwake_ = true;
    AudioEngine::VoiceId voice_;
};

}  // namespace engine
