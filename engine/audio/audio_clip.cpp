#include "engine/audio/audio_clip.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/wav_codec.h"
#include "engine/core/log.h"

// Debian's libstb ships stb_vorbis compiled into libstb; the header alone gives its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_unexpected_eof:
            return "unexpected end of file";
        case VORBIS_missing_capture_pattern:
            return "not an Ogg stream";
        case VORBIS_invalid_first_page:
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream:
        case VORBIS_invalid_stream_structure_version:
            return "damaged stream";
        case VORBIS_incorrect_stream_serial_number:
        case VORBIS_continued_packet_flag_invalid:
            return "unsupported multiplexed Ogg stream";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_feature_not_supported:
            return "uses an unsupported Vorbis feature (floor 0)";
        default:
            return "Ogg Vorbis decode error " + std::to_string(code);
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      samples_(static_cast<int>(data_.size() / channels)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> data, int channels,
                                             int frequency) {
    std::string why;
    if (channels < 1 || channels > kMaxChannels)
        why = "channel count " + std::to_string(channels) + " outside 1.." + std::to_string(kMaxChannels);
    else if (frequency < 1 || frequency > kMaxFrequency)
        why = "frequency " + std::to_string(frequency) + " Hz outside 1.." + std::to_string(kMaxFrequency);
    else if (data.empty() || data.size() % channels != 0)
        why =
            std::to_string(data.size()) + " samples do not make whole frames of " + std::to_string(channels);
    else if (data.size() / channels > static_cast<size_t>(INT_MAX))
        why = "too long";
    if (!why.empty()) {
        Log::Error("AudioClip '" + name + "': " + why);
        return nullptr;
    }
    // One NaN from a synthesizer would turn the whole mix into noise.
    for (float& s : data)
        if (!std::isfinite(s)) s = 0.0f;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(data), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const unsigned char> bytes,
                                                std::string* error) {
    WavCodec::Pcm pcm;
    std::string why;
    if (!WavCodec::Decode(bytes, pcm, why)) {
        SetError(error, "WAV: " + why);
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(pcm.data), pcm.channels, pcm.frequency));
}

std::shared_ptr<AudioClip> AudioClip::DecodeOggVorbis(std::string name, std::span<const unsigned char> bytes,
                                                      std::string* error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        SetError(error, "Ogg Vorbis: file too large");
        return nullptr;
    }
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!vorbis) {
        SetError(error, "Ogg Vorbis: " + VorbisErrorText(code));
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int frequency = static_cast<int>(info.sample_rate);
    if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) {
        stb_vorbis_close(vorbis);
        SetError(error, "Ogg Vorbis: unsupported stream (" + std::to_string(channels) + " channels, " +
                            std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    // Decode in blocks instead of trusting the stream's declared length, which a damaged file can misstate.
    std::vector<float> data;
    std::vector<float> block(4096 * static_cast<size_t>(channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, channels, block.data(),
                                                                    static_cast<int>(block.size()));
        if (frames <= 0) break;
        data.insert(data.end(), block.begin(), block.begin() + static_cast<long>(frames) * channels);
    }
    stb_vorbis_close(vorbis);
    if (data.empty()) {
        SetError(error, "Ogg Vorbis: no samples");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(data), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const unsigned char> bytes,
                                             std::string* error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return DecodeWav(std::move(name), bytes, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeOggVorbis(std::move(name), bytes, error);
    SetError(error, "neither a WAV nor an Ogg Vorbis file");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Cannot load audio clip " + path.string() + ": file missing or unreadable");
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (file.bad()) {
        Log::Error("Cannot load audio clip " + path.string() + ": read failed");
        return nullptr;
    }
    std::string error;
    auto clip = Decode(path.stem().string(), bytes, &error);
    if (!clip) Log::Error("Cannot load audio clip " + path.string() + ": " + error);
    return clip;
}

float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= samples_ || channel < 0 || channel >= channels_) return 0.0f;
    return data_[static_cast<size_t>(frame) * channels_ + channel];
}

}  // namespace engine
