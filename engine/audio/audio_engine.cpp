/*
 * Mixes a set of voices into interleaved stereo blocks and keeps the audio clock by counting the
 * frames it has mixed. Control calls lock the mutex, find a voice by id and change its settings or
 * state; Render takes the same mutex, so a change takes effect at a block boundary. A main sound
 * goes from Stopped to Scheduled to Playing, and only the mixing step makes the last move, once
 * the block holding its start frame arrives. One-shots sit beside it in their own list and share
 * the voice's settings and pause flag.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// NaN fails every comparison, so clamping alone would let it through; Finite replaces it first.
// Infinity also takes the fallback, so an infinite volume becomes 0, not 1.
AudioVoiceSettings Sanitized(AudioVoiceSettings s) {
    s.volume = std::clamp(Finite(s.volume, 0.0f), 0.0f, 1.0f);
    s.pitch = std::clamp(Finite(s.pitch, 0.0f), 0.0f, AudioVoiceSettings::kMaxPitch);
    s.panStereo = std::clamp(Finite(s.panStereo, 0.0f), -1.0f, 1.0f);
    s.spatialBlend = std::clamp(Finite(s.spatialBlend, 0.0f), 0.0f, 1.0f);
    s.minDistance = std::max(Finite(s.minDistance, 1.0f), 0.0001f);
    // Needs minDistance already corrected by the line above: a minimum of 600 with a maximum of
    // 500 gives 600 for both.
    s.maxDistance = std::max(Finite(s.maxDistance, 500.0f), s.minDistance);
    return s;
}

// With min 1 and distance 4, the logarithmic curve gives 1 / 4 = 0.25; the linear one with max 5
// gives (5 - 4) / (5 - 1) = 0.25.
float Rolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    if (mode == AudioRolloffMode::Linear) {
        // An empty fade range would divide by zero below; past it the sound is simply silent.
        if (maxDistance <= minDistance) return 0.0f;
        return std::clamp((maxDistance - distance) / (maxDistance - minDistance), 0.0f, 1.0f);
    }
    return minDistance / std::min(distance, maxDistance);
}

}  // namespace

AudioEngine::AudioEngine(int sampleRate) : sampleRate_(sampleRate) {}

double AudioEngine::dspTime() const {
    // Takes no lock, since the frame count is atomic. At 48000 Hz, 96000 mixed frames read as 2.0
    // seconds.
    return static_cast<double>(renderedFrames()) / sampleRate_;
}

// The caller must hold mutex_ for as long as it uses the pointer. Map nodes do not move, so adding
// other voices leaves it valid; erasing this voice does not.
AudioEngine::Voice* AudioEngine::Find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

const AudioEngine::Voice* AudioEngine::Find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

AudioEngine::VoiceId AudioEngine::CreateVoice() {
    std::lock_guard lock(mutex_);
    // Reset leaves this counter alone, so an id kept from before a Reset finds no voice instead of
    // a newer one.
    const VoiceId id = nextId_++;
    voices_.emplace(id, Voice{});
    return id;
}

void AudioEngine::DestroyVoice(VoiceId id) {
    std::lock_guard lock(mutex_);
    voices_.erase(id);
}

void AudioEngine::SetSettings(VoiceId id, const AudioVoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // Must compare before the settings are overwritten below. With the same clip the playhead
    // survives, so a volume or pitch change applies to the sound in progress.
    if (settings.clip != v->settings.clip) {
        v->state = MainState::Stopped;
        v->pendingOffset = 0.0;
        v->main = Playhead{};
    }
    v->settings = Sanitized(settings);
}

void AudioEngine::SetPosition(VoiceId id, Vector3 position) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->settings.position = position;
}

// Expects mutex_ to be held. A playing voice goes back to Scheduled, so its old playhead is no
// longer mixed and MixVoice builds a new one at the start frame. Without a clip only the pause is
// lifted.
void AudioEngine::StartMain(Voice& v, int64_t frame) {
    v.paused = false;
    if (!v.settings.clip) return;
    v.state = MainState::Scheduled;
    v.startFrame = frame;
}

void AudioEngine::Play(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    if (v->paused) {
        v->paused = false;
        // A scheduled or playing sound carries on from where it was; a voice paused with its main
        // sound stopped falls through to a normal start.
        if (v->state != MainState::Stopped) return;
    }
    // The frames mixed so far equal the first frame of the next block, so the sound begins at that
    // block's first sample.
    StartMain(*v, renderedFrames());
}

void AudioEngine::PlayScheduled(VoiceId id, double time) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // Time 2.0 at 48000 Hz becomes frame 96000. A non-finite time starts with the next block.
    const int64_t frame = std::isfinite(time) ? std::llround(time * sampleRate_) : renderedFrames();
    StartMain(*v, frame);
}

void AudioEngine::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    v->state = MainState::Stopped;
    v->paused = false;
    v->pendingOffset = 0.0;
    v->main = Playhead{};
    v->oneShots.clear();
}

void AudioEngine::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = true;
}

void AudioEngine::UnPause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = false;
}

void AudioEngine::PlayOneShot(VoiceId id, std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    Playhead p;
    p.clip = std::move(clip);
    // Only the lower bound is limited: a scale above 1 amplifies the one-shot, and Render clips
    // the sum.
    p.volumeScale = std::max(Finite(volumeScale, 0.0f), 0.0f);
    v->oneShots.push_back(std::move(p));
}

bool AudioEngine::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && !v->paused && (v->state != MainState::Stopped || !v->oneShots.empty());
}

bool AudioEngine::IsPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && v->paused;
}

int64_t AudioEngine::GetTimeSamples(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return 0;
    // The fractional part of the resampled position is dropped.
    return static_cast<int64_t>(v->state == MainState::Playing ? v->main.position : v->pendingOffset);
}

double AudioEngine::GetTime(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v || !v->settings.clip) return 0.0;
    const double position = v->state == MainState::Playing ? v->main.position : v->pendingOffset;
    // Divides by the clip's own rate, so the result is time within the clip whatever the pitch or
    // output rate.
    return position / v->settings.clip->frequency();
}

void AudioEngine::SetTimeSamples(VoiceId id, int64_t samples) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || !v->settings.clip) return;
    // The last frame is the furthest target: in a clip of 1000 frames, 5000 becomes 999. A
    // scheduled voice takes the pendingOffset branch, and MixVoice picks the value up when the
    // sound starts.
    const double clamped =
        static_cast<double>(std::clamp<int64_t>(samples, 0, v->settings.clip->samples() - 1));
    if (v->state == MainState::Playing)
        v->main.position = clamped;
    else
        v->pendingOffset = clamped;
}

void AudioEngine::SetTime(VoiceId id, double seconds) {
    // The lock is confined to the inner block because SetTimeSamples takes the same non-recursive
    // mutex; calling it with the lock held would deadlock. Range clamping is left to that call.
    int frequency = 0;
    {
        std::lock_guard lock(mutex_);
        const Voice* v = Find(id);
        if (!v || !v->settings.clip || !std::isfinite(seconds)) return;
        frequency = v->settings.clip->frequency();
    }
    SetTimeSamples(id, std::llround(seconds * frequency));
}

void AudioEngine::SetListener(Vector3 position, Vector3 right) {
    std::lock_guard lock(mutex_);
    listenerPosition_ = position;
    const Vector3 r = right.normalized();
    // TargetGains takes a dot product with this axis as a pan value and so needs unit length; a
    // zero vector falls back to +X.
    listenerRight_ = r == Vector3::zero ? Vector3::right : r;
}

void AudioEngine::SetListenerVolume(float volume) {
    std::lock_guard lock(mutex_);
    listenerVolume_ = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
}

// Works out the left and right gains for the whole voice once per block. Muting only zeroes the
// gain, so the playheads still advance.
void AudioEngine::TargetGains(const Voice& v, float out[2]) const {
    const AudioVoiceSettings& s = v.settings;
    float gain = s.mute ? 0.0f : s.volume * listenerVolume_;
    if (s.output) gain *= s.output->EffectiveGain();
    float pan = s.panStereo;
    if (s.spatialBlend > 0.0f) {
        const Vector3 toSource = s.position - listenerPosition_;
        const float distance = toSource.magnitude();
        const float attenuation = Rolloff(s.rolloffMode, distance, s.minDistance, s.maxDistance);
        // Blends from no attenuation to full: attenuation 0.25 at blend 0.5 gives 1 - 0.75 * 0.5 =
        // 0.625.
        gain *= 1.0f + (attenuation - 1.0f) * s.spatialBlend;
        // A source practically at the listener has no usable direction, so it counts as centred,
        // which also avoids dividing by zero.
        const float pan3d = distance > 1e-5f
                                ? std::clamp(Vector3::Dot(toSource / distance, listenerRight_), -1.0f, 1.0f)
                                : 0.0f;
        pan += (pan3d - pan) * s.spatialBlend;
    }
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1.
    out[0] = gain * (1.0f - std::max(pan, 0.0f));
    out[1] = gain * (1.0f + std::min(pan, 0.0f));
}

bool AudioEngine::MixPlayhead(Playhead& p, const Voice& v, const float target[2], float* mix, int from,
                              int frames) {
    const AudioClip& clip = *p.clip;
    // Told apart by address, so one-shots never loop even when the voice does.
    const bool loop = &p == &v.main && v.settings.loop;
    const double length = clip.samples();
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz advances 0.91875.
    const double step = static_cast<double>(v.settings.pitch) * clip.frequency() / sampleRate_;
    const float silent = step > 0.0 ? 1.0f : 0.0f;
    const float t[2] = {target[0] * p.volumeScale * silent, target[1] * p.volumeScale * silent};
    if (p.fresh) {
        p.gain[0] = t[0];
        p.gain[1] = t[1];
        p.rampLeft = 0;
        p.fresh = false;
    } else if (t[0] != p.target[0] || t[1] != p.target[1]) {
        // The ramp starts from the current gain, even halfway through an earlier ramp, so there is
        // no jump. Comparing with the last target rather than the current gain keeps a running
        // ramp from restarting each block.
        p.rampStep[0] = (t[0] - p.gain[0]) / kRampFrames;
        p.rampStep[1] = (t[1] - p.gain[1]) / kRampFrames;
        p.rampLeft = kRampFrames;
    }
    p.target[0] = t[0];
    p.target[1] = t[1];

    const float* data = clip.data().data();
    const int channels = clip.channels();
    const int64_t lastFrame = clip.samples() - 1;
    const int right = channels > 1 ? 1 : 0;
    int i = from;
    while (i < frames) {
        if (step <= 0.0) {
            // Pitch 0: hold position; only the ramp towards silence runs on.
            const int m = std::min(p.rampLeft, frames - i);
            p.gain[0] += p.rampStep[0] * m;
            p.gain[1] += p.rampStep[1] * m;
            p.rampLeft -= m;
            if (p.rampLeft == 0) {
                p.gain[0] = p.target[0];
                p.gain[1] = p.target[1];
            }
            return true;
        }
        // Frames until the read position passes the end of the clip.
        int64_t toEnd = static_cast<int64_t>(std::ceil((length - p.position) / step));
        while (toEnd > 1 && p.position + (toEnd - 1) * step >= length) --toEnd;
        while (p.position + toEnd * step < length) ++toEnd;
        // Stops the run at the clip's end or the block's end, whichever is nearer, so the inner
        // loop needs no end check. With length 10, position 8.5 and step 0.5 it reads 8.5, 9.0 and
        // 9.5, three frames. The minimum of 1 guarantees progress.
        const int n = static_cast<int>(std::min<int64_t>(frames - i, std::max<int64_t>(toEnd, 1)));
        for (int j = 0; j < n; ++j) {
            const double pos = p.position + j * step;
            const int64_t index = static_cast<int64_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(index));
            const float* a = data + index * channels;
            // The last frame blends into the first when looping, which keeps the seam smooth, and
            // into silence otherwise: a last sample of 0.8 at fraction 0.25 gives 0.6.
            const float* b = index < lastFrame ? a + channels : (loop ? data : nullptr);
            float left = a[0], rightSample = a[right];
            if (frac > 0.0f) {
                const float nextLeft = b ? b[0] : 0.0f;
                const float nextRight = b ? b[right] : 0.0f;
                left += (nextLeft - left) * frac;
                rightSample += (nextRight - rightSample) * frac;
            }
            if (p.rampLeft > 0) {
                p.gain[0] += p.rampStep[0];
                p.gain[1] += p.rampStep[1];
                // Landing exactly on the target removes the rounding error built up over the
                // steps.
                if (--p.rampLeft == 0) {
                    p.gain[0] = p.target[0];
                    p.gain[1] = p.target[1];
                }
            }
            float* o = mix + static_cast<size_t>(i + j) * kChannels;
            o[0] += left * p.gain[0];
            o[1] += rightSample * p.gain[1];
        }
        p.position += n * step;
        i += n;
        if (p.position >= length) {
            if (!loop) return false;
            // Keeps the overshoot so the loop stays in time. A step may exceed a short clip:
            // length 10 and position 16 continue at 6.
            p.position = std::fmod(p.position, length);
        }
    }
    return true;
}

void AudioEngine::MixVoice(Voice& v, float* mix, int frames, int64_t blockStart) {
    // Freezes the one-shots as well. A start time that passes during a pause takes effect in the
    // first block after it.
    if (v.paused) return;
    float target[2];
    TargetGains(v, target);
    if (v.state == MainState::Scheduled && v.startFrame - blockStart < frames) {
        v.state = MainState::Playing;
        v.main = Playhead{};
        v.main.clip = v.settings.clip;
        v.main.position = v.pendingOffset;
        v.pendingOffset = 0.0;
        // Start frame 1000 in a block beginning at 768 enters at offset 232; a start already in
        // the past enters at 0.
        const int from = static_cast<int>(std::max<int64_t>(v.startFrame - blockStart, 0));
        if (!MixPlayhead(v.main, v, target, mix, from, frames)) {
            v.state = MainState::Stopped;
            // Dropping the playhead also releases its reference to the clip.
            v.main = Playhead{};
        }
    } else if (v.state == MainState::Playing) {
        if (!MixPlayhead(v.main, v, target, mix, 0, frames)) {
            v.state = MainState::Stopped;
            v.main = Playhead{};
        }
    }
    // The predicate mixes each one-shot and reports whether it ended, so one pass both plays and
    // removes them.
    std::erase_if(v.oneShots, [&](Playhead& p) { return !MixPlayhead(p, v, target, mix, 0, frames); });
}

void AudioEngine::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    const size_t count = static_cast<size_t>(frames) * kChannels;
    float* mix = out;
    // Without an output buffer the mix still runs into scratch memory, so sounds advance and end
    // as usual. The buffer grows but never shrinks.
    if (!mix) {
        if (scratch_.size() < count) scratch_.resize(count);
        mix = scratch_.data();
    }
    std::fill(mix, mix + count, 0.0f);
    const int64_t blockStart = renderedFrames();
    for (auto& [id, voice] : voices_) MixVoice(voice, mix, frames, blockStart);
    // Clips only after all voices are summed: two at 0.8 make 1.6, which becomes 1.
    for (size_t i = 0; i < count; ++i) mix[i] = std::clamp(mix[i], -1.0f, 1.0f);
    // Advances after mixing, so each voice in the block was measured against the same start frame.
    renderedFrames_.store(blockStart + frames, std::memory_order_release);
}

int AudioEngine::ActiveVoiceCount() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [id, v] : voices_)
        if (!v.paused && (v.state != MainState::Stopped || !v.oneShots.empty())) ++count;
    return count;
}

void AudioEngine::Reset() {
    std::lock_guard lock(mutex_);
    voices_.clear();
    listenerPosition_ = Vector3::zero;
    listenerRight_ = Vector3::right;
    listenerVolume_ = 1.0f;
    renderedFrames_.store(0, std::memory_order_release);
}

}  // namespace engine
