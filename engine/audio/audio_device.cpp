/*
 * Owns the single mixing engine and decides what drives it: SDL's audio thread, or the frame loop
 * when no SDL device is in use. Initialize picks the backend and hooks Update into the audio
 * phase. Update passes listener and source state on under both backends, but mixes only under the
 * null one, so the engine is never driven from both sides. Switching backends leaves the engine
 * itself in place; Reset is what clears it.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct DeviceState {
    // SDL's callback holds a pointer to this, so its address must not change while a device is
    // open.
    AudioEngine engine{AudioDevice::kSampleRate};
    AudioBackend backend = AudioBackend::Null;
    // 0 means no device is open; SDL never hands it out as a valid id.
    SDL_AudioDeviceID sdlDevice = 0;
    double pendingFrames = 0.0;
};

// Never destroyed: components torn down during static destruction still release their voices here.
DeviceState& State() {
    static DeviceState* state = new DeviceState;
    return *state;
}

// Runs on SDL's audio thread. The length is in bytes: 512 stereo float frames arrive as 4096
// bytes, at 8 bytes a frame.
void SdlCallback(void* userData, Uint8* stream, int length) {
    auto* engine = static_cast<AudioEngine*>(userData);
    engine->Render(reinterpret_cast<float*>(stream),
                   length / static_cast<int>(sizeof(float) * AudioEngine::kChannels));
}

void CloseSdl() {
    DeviceState& s = State();
    if (s.sdlDevice == 0) return;
    SDL_CloseAudioDevice(s.sdlDevice);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdlDevice = 0;
}

}  // namespace

AudioEngine& AudioDevice::engine() {
    return State().engine;
}

bool AudioDevice::OpenSdl() {
    DeviceState& s = State();
    if (s.sdlDevice != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL audio failed to start: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioEngine::kChannels;
    want.samples = 512;  // about 10 ms: short enough for hits to land with their contacts
    want.callback = SdlCallback;
    want.userdata = &s.engine;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, so the mixer always runs at
    // kSampleRate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Warning(std::string("No sound: cannot open an audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.sdlDevice = device;
    s.backend = AudioBackend::Sdl;
    s.pendingFrames = 0.0;
    // SDL opens devices paused; the callback starts from here.
    SDL_PauseAudioDevice(device, 0);
    Log::Info(std::string("Audio output: ") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(have.freq) +
              " Hz, " + std::to_string(have.samples) + " frames per block");
    return true;
}

void AudioDevice::OpenNull() {
    CloseSdl();
    State().backend = AudioBackend::Null;
    State().pendingFrames = 0.0;
}

void AudioDevice::Initialize(bool headless) {
    // Headless skips OpenSdl altogether. The hook is needed with either backend, since Update also
    // syncs the sources.
    if (headless || !OpenSdl()) OpenNull();
    Engine::AddPhaseEntry(FramePhase::Audio, "audio", [] { Update(Time::unscaledDeltaTime()); });
}

AudioBackend AudioDevice::backend() {
    return State().backend;
}

std::vector<float> AudioDevice::RenderOffline(int frames) {
    DeviceState& s = State();
    if (s.backend != AudioBackend::Null) {
        Log::Error("AudioDevice::RenderOffline needs the null device; the SDL device renders on its own");
        return {};
    }
    if (frames <= 0) return {};
    std::vector<float> out(static_cast<size_t>(frames) * AudioEngine::kChannels);
    s.engine.Render(out.data(), frames);
    return out;
}

void AudioDevice::Update(double deltaSeconds) {
    // Synced before mixing, so the frames mixed below use this frame's state.
    AudioListener::SyncActive();
    AudioSource::SyncAll();
    DeviceState& s = State();
    if (s.backend != AudioBackend::Null || !std::isfinite(deltaSeconds) || deltaSeconds <= 0.0) return;
    // A stalled process must not make one frame mix minutes of silence.
    s.pendingFrames += std::min(deltaSeconds, 1.0) * kSampleRate;
    // Only whole frames are mixed and the rest is kept, so the clock does not drift. A step of
    // 0.0167 s gives 801.6 frames: 801 now, 0.6 carried over.
    const int64_t frames = static_cast<int64_t>(s.pendingFrames);
    s.pendingFrames -= static_cast<double>(frames);
    constexpr int kChunk = 4096;
    // There is no output buffer, as only the progress of playback matters. 10000 frames go through
    // as 4096, 4096 and 1808.
    for (int64_t done = 0; done < frames; done += kChunk)
        s.engine.Render(nullptr, static_cast<int>(std::min<int64_t>(kChunk, frames - done)));
}

void AudioDevice::Reset() {
    // Closing comes first, so no SDL callback is still rendering when the engine is reset.
    OpenNull();
    State().engine.Reset();
    AudioListener::SetVolume(1.0f);
}

double AudioSettings::dspTime() {
    return AudioDevice::engine().dspTime();
}

int AudioSettings::outputSampleRate() {
    return AudioDevice::kSampleRate;
}

}  // namespace engine
