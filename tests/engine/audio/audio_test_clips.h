#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"

namespace bwtest {

/// A mono clip holding `value` in every sample.
inline std::shared_ptr<engine::AudioClip> ConstantClip(int frames, float value = 1.0f,
                                                       int frequency = 48000) {
    return engine::AudioClip::Create("constant", std::vector<float>(frames, value), 1, frequency);
}

/// A mono clip whose sample i is i / frames, so a sample's value tells where in the clip it came from.
inline std::shared_ptr<engine::AudioClip> RampClip(int frames, int frequency = 48000) {
    std::vector<float> data(frames);
    for (int i = 0; i < frames; ++i) data[i] = static_cast<float>(i) / frames;
    return engine::AudioClip::Create("ramp", std::move(data), 1, frequency);
}

/// Mixes `frames` frames in blocks of `block` (as a device callback would) and returns interleaved stereo.
inline std::vector<float> RenderBlocks(engine::AudioEngine& mixer, int frames, int block = 512) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        mixer.Render(out.data() + static_cast<size_t>(done) * 2, n);
    }
    return out;
}

/// Frames whose left or right sample is not zero.
inline int AudibleFrames(const std::vector<float>& stereo) {
    int n = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (stereo[i] != 0.0f || stereo[i + 1] != 0.0f) ++n;
    return n;
}

}  // namespace bwtest
