// Fuzz target for the sound loader (WAV and Ogg Vorbis): any bytes are either refused with a reason or give a
// clip the mixer can play: one or two channels, within the length limit, every sample finite and in -1..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = engine::AudioClip::Decode("fuzz", std::span(data, size), &error);
    if (!clip) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (clip->channels() < 1 || clip->channels() > engine::AudioClip::kMaxDecodedChannels ||
        clip->frequency() < 1 || clip->samples() < 1 ||
        clip->length() > float(engine::AudioClip::kMaxSeconds) + 1.0f ||
        clip->data().size() != size_t(clip->samples()) * size_t(clip->channels()))
        std::abort();
    for (float s : clip->data())
        if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
    return 0;
}
