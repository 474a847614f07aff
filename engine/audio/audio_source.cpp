/*
 * Connects a scene component to one engine voice that it owns from construction to destruction.
 * Setters change a local copy of the settings and push it whole, while playback state and time
 * live in the engine and are queried there. The world position travels separately, on each start
 * and in the per-frame sync.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Never freed, so a source destroyed during static teardown can still take itself off the list.
std::vector<AudioSource*>& Registry() {
    static auto* sources = new std::vector<AudioSource*>;
    return *sources;
}

AudioEngine& Mixer() {
    return AudioDevice::engine();
}

}  // namespace

AudioSource::AudioSource() : voice_(Mixer().CreateVoice()) {
    Registry().push_back(this);
}

// The copy takes the settings but gets a voice of its own, so it starts out stopped even if the
// other source is playing.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      settings_(other.settings_),
      playOnAwake_(other.playOnAwake_),
      voice_(Mixer().CreateVoice()) {
    Registry().push_back(this);
    Push();
}

AudioSource::~AudioSource() {
    Mixer().DestroyVoice(voice_);
    std::erase(Registry(), this);
}

void AudioSource::Push() {
    Mixer().SetSettings(voice_, settings_);
}

void AudioSource::PushPosition() {
    if (!gameObject()) return;
    // Also stored locally, because Push sends the whole settings and would otherwise put the voice
    // back at an old position.
    settings_.position = transform()->position();
    Mixer().SetPosition(voice_, settings_.position);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    settings_.clip = std::move(clip);
    Push();
}

void AudioSource::SetVolume(float volume) {
    settings_.volume = std::clamp(volume, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPitch(float pitch) {
    settings_.pitch = std::clamp(pitch, 0.0f, AudioVoiceSettings::kMaxPitch);
    Push();
}

void AudioSource::SetLoop(bool loop) {
    settings_.loop = loop;
    Push();
}

void AudioSource::SetMute(bool mute) {
    settings_.mute = mute;
    Push();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    settings_.output = std::move(group);
    Push();
}

void AudioSource::SetSpatialBlend(float blend) {
    settings_.spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPanStereo(float pan) {
    settings_.panStereo = std::clamp(pan, -1.0f, 1.0f);
    Push();
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
    settings_.rolloffMode = mode;
    Push();
}

void AudioSource::SetMinDistance(float metres) {
    settings_.minDistance = std::max(metres, 0.0001f);
    // Raising the minimum past the maximum drags the maximum along: minimum 600 with maximum 500
    // gives 600 for both. SetMaxDistance never moves the minimum; it stops at it instead.
    settings_.maxDistance = std::max(settings_.maxDistance, settings_.minDistance);
    Push();
}

void AudioSource::SetMaxDistance(float metres) {
    settings_.maxDistance = std::max(metres, settings_.minDistance);
    Push();
}

float AudioSource::time() const {
    return static_cast<float>(Mixer().GetTime(voice_));
}

void AudioSource::SetTime(float seconds) {
    Mixer().SetTime(voice_, seconds);
}

int AudioSource::timeSamples() const {
    return static_cast<int>(Mixer().GetTimeSamples(voice_));
}

void AudioSource::SetTimeSamples(int samples) {
    Mixer().SetTimeSamples(voice_, samples);
}

bool AudioSource::isPlaying() const {
    return Mixer().IsPlaying(voice_);
}

// Guards the calls that start sound; stopping, pausing and seeking work on a disabled source too.
bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Can not ") + what + " a disabled audio source ('" + name() + "')");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    // Sent before the start so that the first mixed block already uses the current place.
    PushPosition();
    Mixer().Play(voice_);
}

void AudioSource::PlayDelayed(float seconds) {
    // A negative delay counts as none.
    PlayScheduled(AudioSettings::dspTime() + std::max(seconds, 0.0f));
}

void AudioSource::PlayScheduled(double time) {
    if (!CanPlay("schedule")) return;
    PushPosition();
    Mixer().PlayScheduled(voice_, time);
}

void AudioSource::Stop() {
    Mixer().Stop(voice_);
}

void AudioSource::Pause() {
    Mixer().Pause(voice_);
}

void AudioSource::UnPause() {
    Mixer().UnPause(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    // A null clip returns quietly, before the check that would log a warning.
    if (!clip || !CanPlay("play a one-shot on")) return;
    PushPosition();
    Mixer().PlayOneShot(voice_, std::move(clip), volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && settings_.clip) Play();
}

void AudioSource::OnDisable() {
    // Stopping clears the pause, the position and the one-shots, so enabling the source again does
    // not resume the old sound.
    Stop();
}

void AudioSource::SyncAll() {
    // Flat sources are skipped because their gains do not depend on position.
    for (AudioSource* s : Registry())
        if (s->settings_.spatialBlend > 0.0f && s->isActiveAndEnabled()) s->PushPosition();
}

}  // namespace engine
