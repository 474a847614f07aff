#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded PCM sound: interleaved float samples in -1..1, immutable once made, so the audio thread can read
/// it while the game shares it between sources. Load WAV or Ogg Vorbis, or build one from synthesized
/// samples.
class AudioClip {
public:
    /// A clip of `channels` interleaved channels at `frequency` Hz; `data.size()` must be a multiple of
    /// channels. Non-finite samples become 0. Null (and logged) for an empty clip, a channel count
    /// outside 1..8 or a frequency outside 1..384000.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> data, int channels,
                                             int frequency);

    /// Longest clip a file may decode to: far beyond any sound or music track, and a bound on what a small
    /// compressed file can make the decoder allocate.
    static constexpr int kMaxSeconds = 20 * 60;
    /// ... and at most as many samples as 20 minutes of 48 kHz stereo (440 MB), whatever the rate.
    static constexpr size_t kMaxDecodedSamples = size_t(kMaxSeconds) * 48000 * 2;
    /// Most channels a decoded file may have: the mixer plays mono or stereo.
    static constexpr int kMaxDecodedChannels = 2;

    /// Decodes a WAV (8/16/24/32-bit integer or 32/64-bit float PCM) or Ogg Vorbis file held in memory, told
    /// apart by its first bytes. Samples come out finite and in -1..1. Null on bad input, more than
    /// kMaxDecodedChannels channels or more than kMaxSeconds (kMaxDecodedSamples) of sound, with the reason
    /// in `error` (when given); never logs.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const unsigned char> bytes,
                                             std::string* error = nullptr);
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const unsigned char> bytes,
                                                std::string* error = nullptr);
    static std::shared_ptr<AudioClip> DecodeOggVorbis(std::string name, std::span<const unsigned char> bytes,
                                                      std::string* error = nullptr);

    /// Reads and decodes a file; the clip is named after the file's stem. Null with an error log line naming
    /// the file and the reason when it is missing, truncated or not a supported format.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Sample rate in Hz.
    int frequency() const { return frequency_; }
    /// Length in sample frames (one sample per channel).
    int samples() const { return samples_; }
    /// Length in seconds.
    float length() const { return static_cast<float>(static_cast<double>(samples_) / frequency_); }
    /// Interleaved samples, samples() * channels() of them.
    std::span<const float> data() const { return data_; }
    /// Sample of `channel` at `frame`; 0 outside the clip.
    float Sample(int frame, int channel) const;

private:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency);

    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
    int samples_;
};

}  // namespace engine
