#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

/// How a 3D sound fades with distance d from the listener (min = minDistance, max = maxDistance):
/// - Logarithmic: gain = min / clamp(d, min, max), i.e. 1 inside min, halving with each doubling of distance
///   (-6 dB per doubling), and held at min / max beyond max.
/// - Linear: gain = clamp((max - d) / (max - min), 0, 1), 1 inside min and 0 beyond max.
enum class AudioRolloffMode { Logarithmic, Linear };

/// What the mixer needs to know about one source, written from the game thread.
struct AudioVoiceSettings {
    std::shared_ptr<AudioClip> clip;
    /// Linear gain, clamped to 0..1.
    float volume = 1.0f;
    /// Playback rate factor, clamped to 0..kMaxPitch. 0 holds the sound silent where it is; negative counts
    /// as 0.
    float pitch = 1.0f;
    bool loop = false;
    /// Silences the source while it keeps advancing.
    bool mute = false;
    /// The mixer bus; null plays straight to the output.
    std::shared_ptr<AudioMixerGroup> output;
    /// Left/right balance of the 2D part, -1 (left) .. 1 (right).
    float panStereo = 0.0f;
    /// 0 plays the sound flat (2D), 1 fully positioned (3D): attenuation and panning are blended in by it.
    float spatialBlend = 0.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// Metres; minDistance is at least 0.0001, maxDistance at least minDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    /// World position, metres.
    Vector3 position;

    static constexpr float kMaxPitch = 16.0f;
};

/// The mixing core: plain voices with settings, mixed into interleaved stereo float at a fixed rate. It knows
/// no components or devices; a device pumps Render from its callback (or the game loop), the game thread
/// changes voices. One mutex guards the voices: game-thread calls are short, and Render holds it for one
/// block.
///
/// Panning: pan = lerp(panStereo, dot(direction to source, listener right), spatialBlend), applied as a
/// balance (left gain 1 - max(pan, 0), right gain 1 + min(pan, 0)), so a centred sound plays at full gain on
/// both sides. Gain changes on a playing voice ramp linearly over kRampFrames to avoid clicks; a voice starts
/// at its gain. Mono clips feed both sides; clips of two or more channels play their first two. Clips at
/// another rate are resampled linearly (step = pitch * clip rate / output rate).
class AudioEngine {
public:
    using VoiceId = uint32_t;
    static constexpr int kChannels = 2;
    static constexpr int kRampFrames = 256;

    explicit AudioEngine(int sampleRate = 48000);
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    int sampleRate() const { return sampleRate_; }
    /// The audio clock: seconds of output mixed so far. A Play issued now starts exactly at this time.
    double dspTime() const;
    /// Output frames mixed so far.
    int64_t renderedFrames() const { return renderedFrames_.load(std::memory_order_acquire); }

    /// A stopped voice with default settings. Ids are never reused; 0 is no voice.
    VoiceId CreateVoice();
    /// Stops and forgets a voice; unknown ids are ignored here and by every call below.
    void DestroyVoice(VoiceId id);
    /// Replacing the clip stops the voice's main sound (its one-shots keep playing).
    void SetSettings(VoiceId id, const AudioVoiceSettings& settings);
    void SetPosition(VoiceId id, Vector3 position);

    /// Starts the clip at the next mixed frame from the pending offset (0 unless set), restarting a playing
    /// voice; resumes a paused one instead.
    void Play(VoiceId id);
    /// Starts the clip exactly at audio-clock time `dspTime` (seconds), or at once when that has passed.
    void PlayScheduled(VoiceId id, double dspTime);
    /// Stops the clip and every one-shot; the position returns to 0.
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void UnPause(VoiceId id);
    /// Plays `clip` once through this voice's settings, scaled by volumeScale, beside whatever else it plays.
    void PlayOneShot(VoiceId id, std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    /// True while the clip or a one-shot plays or a scheduled start is pending, unless paused.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    /// Position of the main clip in its own samples; the pending offset when it is not playing.
    int64_t GetTimeSamples(VoiceId id) const;
    double GetTime(VoiceId id) const;
    /// Seeks a playing clip, or sets where the next Play starts; clamped into the clip.
    void SetTimeSamples(VoiceId id, int64_t samples);
    void SetTime(VoiceId id, double seconds);

    /// The listener's position and right (+X) axis, in world space.
    void SetListener(Vector3 position, Vector3 right);
    /// Overall output volume 0..1.
    void SetListenerVolume(float volume);

    /// Mixes `frames` frames of interleaved stereo into `out` (overwritten, clipped to -1..1) and advances
    /// the clock; `out` may be null to advance without output.
    void Render(float* out, int frames);

    /// Voices with something playing (for diagnostics and tests).
    int ActiveVoiceCount() const;
    /// Forgets every voice and resets the clock and the listener.
    void Reset();

private:
    struct Playhead {
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;  // in clip frames
        float volumeScale = 1.0f;
        float gain[2] = {0.0f, 0.0f};
        float target[2] = {0.0f, 0.0f};
        float rampStep[2] = {0.0f, 0.0f};
        int rampLeft = 0;
        bool fresh = true;
    };
    enum class MainState { Stopped, Scheduled, Playing };
    struct Voice {
        AudioVoiceSettings settings;
        MainState state = MainState::Stopped;
        bool paused = false;
        int64_t startFrame = 0;
        double pendingOffset = 0.0;
        Playhead main;
        std::vector<Playhead> oneShots;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void StartMain(Voice& v, int64_t frame);
    void TargetGains(const Voice& v, float out[2]) const;
    void MixVoice(Voice& v, float* mix, int frames, int64_t blockStart);
    /// Mixes one playhead from frame `from`; false once it has played to its end.
    bool MixPlayhead(Playhead& p, const Voice& v, const float target[2], float* mix, int from, int frames);

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    Vector3 listenerPosition_;
    Vector3 listenerRight_ = Vector3::right;
    float listenerVolume_ = 1.0f;
    std::atomic<int64_t> renderedFrames_{0};
    std::vector<float> scratch_;
};

}  // namespace engine
