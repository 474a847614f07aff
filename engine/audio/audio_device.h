#pragma once
#include <vector>

#include "engine/audio/audio_engine.h"

namespace engine {

enum class AudioBackend {
    /// No sound: playback advances with the frame clock, and tests pull output with RenderOffline.
    Null,
    /// SDL2's default output device, mixed from SDL's audio thread.
    Sdl,
};

/// The game's sound output: one mixing core (stereo float at kSampleRate) that lives as long as the program,
/// pumped either by SDL's callback or by the frame loop. Switching backends keeps every voice and the clock.
class AudioDevice {
public:
    static constexpr int kSampleRate = 48000;

    /// The mixing core every AudioSource plays through.
    static AudioEngine& engine();

    /// Opens the SDL output (float stereo at kSampleRate; SDL converts if the hardware differs). False and
    /// logged when no device opens; the null device then stays.
    static bool OpenSdl();
    /// Closes any SDL output; the frame loop drives the clock from then on.
    static void OpenNull();
    /// SDL output unless headless (or it fails), then installs the frame hook. The game's start-up call.
    static void Initialize(bool headless);
    static AudioBackend backend();

    /// Null device only: mixes the next `frames` frames and returns them as interleaved stereo, advancing the
    /// clock; deterministic for a given sequence of calls. Empty (and logged) on the SDL device.
    static std::vector<float> RenderOffline(int frames);

    /// Frame step, from the engine's audio phase: copies the listener's and sources' poses to the mixer; the
    /// null device also advances playback by `deltaSeconds` of real time (fractions of a frame carry over).
    static void Update(double deltaSeconds);

    /// Closes the SDL output, forgets every voice and resets the clock: a fresh device for the next test.
    static void Reset();
};

/// The audio clock that game code reads.
struct AudioSettings {
    /// Seconds of output mixed so far; schedule with AudioSource::PlayScheduled against it.
    static double dspTime();
    static int outputSampleRate();
};

}  // namespace engine
