/*
 * Turns sound data into immutable clips of interleaved float samples. Load reads a file and passes
 * its bytes to Decode, which picks the WAV or Ogg Vorbis decoder by the first four bytes; Create
 * instead takes samples already in memory. The decoders report failure through an optional error
 * string, whereas Load and Create write to the log. Each route does its own checks before reaching
 * the private constructor, which does none.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/audio/wav_codec.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#include <vorbis/vorbisfile.h>

namespace engine {
namespace {

// Create accepts up to this many channels; the two file decoders use the tighter
// kMaxDecodedChannels.
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string VorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "damaged Vorbis header";
        case OV_EFAULT:
        case OV_EBADLINK:
        case OV_EINVAL:
            return "damaged stream";
        case OV_EIMPL:
            return "uses an unsupported Vorbis feature";
        default:
            return "decode error " + std::to_string(code);
    }
}

// libvorbisfile reads through callbacks; these serve the bytes held in memory.
struct MemoryReader {
    // A view of the caller's bytes, which must outlive the decoding.
    std::span<const unsigned char> bytes;
    // Never passes bytes.size(), which keeps the subtraction in ReadMemory from wrapping around.
    size_t position = 0;
};

// Follows fread: it copies whole items only and returns their number, 0 at the end. With 10 bytes
// left, a request for 5 items of 4 bytes copies 8 bytes and returns 2. The zero-size check guards
// the division.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (r->bytes.size() - r->position) / size);
    std::memcpy(out, r->bytes.data() + r->position, n * size);
    r->position += n * size;
    return n;
}

// Follows fseek: 0 on success, -1 on failure with the position unchanged. Seeking exactly to the
// end is allowed, since libvorbisfile does so to find the stream's length.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->position)
                                            : static_cast<ogg_int64_t>(r->bytes.size());
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
    r->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

// The first bound limits time, the second memory. At 48 kHz stereo both allow 57,600,000 frames,
// or 20 minutes; at 96 kHz stereo the sample bound cuts in at 10 minutes. It also keeps the frame
// count of a decoded clip well within an int.
bool TooLong(size_t frames, int frequency, int channels) {
    return frames > static_cast<size_t>(AudioClip::kMaxSeconds) * static_cast<size_t>(frequency) ||
           frames * static_cast<size_t>(channels) > AudioClip::kMaxDecodedSamples;
}

std::string TooLongText(int frequency) {
    return "longer than " + std::to_string(AudioClip::kMaxSeconds / 60) + " minutes (at " +
           std::to_string(frequency) + " Hz, or of 48 kHz stereo)";
}

}  // namespace

// Callers guarantee at least one channel and a frame count that fits an int. The length is taken
// from data_, because the parameter has been moved from by then; data_ must therefore stay
// declared before samples_.
AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      samples_(static_cast<int>(data_.size() / channels)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> data, int channels,
                                             int frequency) {
    std::string why;
    // The channel check goes first because the later branches divide by the channel count. Seven
    // samples in two channels, for example, are refused as a broken frame.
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
    // The constructor is private, so std::make_shared cannot reach it.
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
    if (pcm.channels > kMaxDecodedChannels) {
        SetError(error, "WAV: " + std::to_string(pcm.channels) + " channels; the mixer plays mono or stereo");
        return nullptr;
    }
    if (TooLong(pcm.data.size() / static_cast<size_t>(pcm.channels), pcm.frequency, pcm.channels)) {
        SetError(error, "WAV: " + TooLongText(pcm.frequency));
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(pcm.data), pcm.channels, pcm.frequency));
}

std::shared_ptr<AudioClip> AudioClip::DecodeOggVorbis(std::string name, std::span<const unsigned char> bytes,
                                                      std::string* error) {
    MemoryReader reader{bytes, 0};
    OggVorbis_File file;
    // No close callback: the bytes belong to the caller.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    // libvorbisfile cleans up after a failed open itself, so the closer is set up only once the
    // open has succeeded.
    if (const int code = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks); code < 0) {
        SetError(error, "Ogg Vorbis: " + VorbisErrorText(code));
        return nullptr;
    }
    // Frees the decoder on every return below. It is declared after the reader and the file, so it
    // is destroyed before them.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    if (channels < 1 || channels > kMaxDecodedChannels || rate < 1 || rate > kMaxFrequency) {
        SetError(error, "Ogg Vorbis: unsupported stream (" + std::to_string(channels) + " channels, " +
                            std::to_string(rate) + " Hz; the mixer plays mono or stereo up to " +
                            std::to_string(kMaxFrequency) + " Hz)");
        return nullptr;
    }
    const int frequency = static_cast<int>(rate);
    // Decode block by block instead of trusting the stream's declared length, which a damaged file can
    // misstate, and stop at the length limit before the samples outgrow it.
    std::vector<float> data;
    // Matches no real section, so the first decoded block always has its format checked.
    int link = -1;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Gives up to 4096 frames as one array per channel. The arrays belong to the decoder and
        // are valid only until the next call.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        // OV_HOLE is negative too, so it must be tested before the general error branch.
        if (frames == OV_HOLE) continue;  // a gap in the stream; the decoder picks up after it
        if (frames < 0) {
            if (data.empty()) {
                SetError(error, "Ogg Vorbis: " + VorbisErrorText(static_cast<int>(frames)));
                return nullptr;
            }
            break;  // keep what decoded before the damage
        }
        // A chained Ogg file joins several streams, each with its own header. A clip has a single
        // format, so every new section must match the first.
        if (section != link) {
            const vorbis_info* part = ov_info(&file, section);
            if (!part || part->channels != channels || part->rate != rate) {
                SetError(error, "Ogg Vorbis: a chained stream changes its channels or rate");
                return nullptr;
            }
            link = section;
        }
        // Counts the new block in before it is stored, so the limit holds for the buffer itself.
        if (TooLong(data.size() / static_cast<size_t>(channels) + static_cast<size_t>(frames), frequency,
                    channels)) {
            SetError(error, "Ogg Vorbis: " + TooLongText(frequency));
            return nullptr;
        }
        // Interleaves the channel arrays: stereo comes out as left 0, right 0, left 1, right 1.
        // Vorbis may overshoot full scale, hence the clamp; NaN would pass through a clamp, so it
        // is caught first.
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) {
                const float v = pcm[c][i];
                data.push_back(std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f);
            }
    }
    if (data.empty()) {
        SetError(error, "Ogg Vorbis: no samples");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(data), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const unsigned char> bytes,
                                             std::string* error) {
    // The size test keeps memcmp within the data when a file is shorter than four bytes.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return DecodeWav(std::move(name), bytes, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeOggVorbis(std::move(name), bytes, error);
    SetError(error, "neither a WAV nor an Ogg Vorbis file");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    std::string why;
    std::optional<std::string> text = Files::ReadText(path, &why);
    if (!text) {
        Log::Error("Cannot load audio clip " + path.string() + ": " + why);
        return nullptr;
    }
    std::string error;
    // The string serves as a plain byte buffer and lives until the function returns, so the span
    // stays valid throughout Decode.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text->data());
    auto clip = Decode(path.stem().string(), std::span(bytes, text->size()), &error);
    if (!clip) Log::Error("Cannot load audio clip " + path.string() + ": " + error);
    return clip;
}

float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= samples_ || channel < 0 || channel >= channels_) return 0.0f;
    // Stereo frame 3, channel 1 is element 3 * 2 + 1 = 7. The cast comes before the multiplication
    // because frames times channels can exceed an int in a long clip.
    return data_[static_cast<size_t>(frame) * channels_ + channel];
}

}  // namespace engine
