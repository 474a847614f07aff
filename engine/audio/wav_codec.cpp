/*
 * Decode walks a WAV file's chunks by their declared sizes, keeps what the fmt chunk says and
 * converts the first data chunk to interleaved floats through DecodeSample. Encode writes the
 * reverse: a fixed 44-byte header followed by the samples, which Save hands to Files::WriteAtomic.
 * Multi-byte values are assembled and split byte by byte, so neither host byte order nor alignment
 * matters. Decode checks each size against the bytes that are left before it reads, and the Read
 * helpers rely on that because they check nothing themselves.
 */
#include "engine/audio/wav_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/files.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Compares exactly four bytes, so the tag must have four characters; the trailing space in "fmt "
// counts.
bool TagIs(const unsigned char* p, std::string_view tag) {
    return std::memcmp(p, tag.data(), 4) == 0;
}

void PutU16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<unsigned char>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// Converts one little-endian sample at p, which must have bits / 8 readable bytes. The format and
// bit depth must already have passed Decode's checks, because the default case takes any other
// integer depth as 32-bit.
float DecodeSample(const unsigned char* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        // Float files may hold anything; the mixer's interpolation needs finite samples in -1..1.
        double d;
        if (bits == 32) {
            // The bits go through an integer and memcpy, which avoids an unaligned read and a cast
            // that breaks the aliasing rules.
            uint32_t u = ReadU32(p);
            float f;
            std::memcpy(&f, &u, sizeof f);
            d = f;
        } else {
            uint64_t u = static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
            std::memcpy(&d, &u, sizeof d);
        }
        // Infinities and NaN become silence, while finite values beyond full scale are clamped, so
        // 1.7 decodes as 1.0.
        return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1.0, 1.0)) : 0.0f;
    }
    switch (bits) {
        case 8:
            return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        case 16:
            return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            // Extends the sign of the 24-bit value by hand: bytes 00 00 80 give 8388608, minus
            // 16777216 is -8388608, which scales to -1.0.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            // The division is done in double, so rounding happens only once, when the result is
            // narrowed to float.
            return static_cast<float>(static_cast<int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

}  // namespace

// Fills out only once every check has passed, so a failed call leaves it as it was. The size in
// the RIFF header is not consulted; the length of bytes sets the bounds.
bool WavCodec::Decode(std::span<const unsigned char> bytes, Pcm& out, std::string& error) {
    const size_t size = bytes.size();
    const unsigned char* b = bytes.data();
    if (size < 12 || !TagIs(b, "RIFF") || !TagIs(b + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFmt = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = b + pos;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        const size_t body = pos + 8;
        // The loop condition guarantees body <= size, so this cannot wrap below zero.
        const size_t available = size - body;
        if (TagIs(chunk, "fmt ")) {
            if (chunkSize < 16 || chunkSize > available) {
                error = "truncated fmt chunk";
                return false;
            }
            format = ReadU16(b + body);
            channels = ReadU16(b + body + 2);
            rate = ReadU32(b + body + 4);
            blockAlign = ReadU16(b + body + 12);
            bits = ReadU16(b + body + 14);
            if (format == kFormatExtensible) {
                // The sub-format tag sits at offset 24 of the chunk body, beyond the 16 bytes
                // checked above, so the longer form needs its own size check.
                if (chunkSize < 40) {
                    error = "truncated extensible fmt chunk";
                    return false;
                }
                format = ReadU16(b + body + 24);  // the sub-format GUID starts with the plain format tag
            }
            haveFmt = true;
        } else if (TagIs(chunk, "data")) {
            // Without the format fields the data bytes cannot be interpreted, so the chunk order
            // matters.
            if (!haveFmt) {
                error = "data chunk before fmt chunk";
                return false;
            }
            const bool intOk = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floatOk = format == kFormatFloat && (bits == 32 || bits == 64);
            if (!intOk && !floatOk) {
                error = "unsupported sample format " + std::to_string(format) + " with " +
                        std::to_string(bits) + " bits";
                return false;
            }
            if (channels < 1 || channels > 8) {
                error = "unsupported channel count " + std::to_string(channels);
                return false;
            }
            if (rate < 1 || rate > 384000) {
                error = "unsupported sample rate " + std::to_string(rate);
                return false;
            }
            const int bytesPerSample = bits / 8;
            // Samples must be tightly packed, since the loop below steps by bytesPerSample. Stereo
            // 24-bit needs a block of 6; samples padded to 4 bytes would give 8 and are refused.
            // The check also keeps blockAlign above zero for the division below.
            if (blockAlign != channels * bytesPerSample) {
                error = "block size " + std::to_string(blockAlign) + " does not match the sample format";
                return false;
            }
            if (chunkSize > available) {
                error = "truncated data chunk: " + std::to_string(chunkSize) + " bytes declared, " +
                        std::to_string(available) + " present";
                return false;
            }
            // A partial frame at the end is dropped: 10 data bytes with a block of 4 give 2
            // frames.
            const size_t frames = chunkSize / blockAlign;
            if (frames == 0) {
                error = "no samples";
                return false;
            }
            out.channels = channels;
            out.frequency = static_cast<int>(rate);
            out.data.resize(frames * channels);
            for (size_t i = 0; i < out.data.size(); ++i)
                out.data[i] = DecodeSample(b + body + i * bytesPerSample, format, bits);
            return true;
        }
        // Chunks are padded to an even size.
        const size_t advance = 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
        if (advance > size - pos) break;
        pos += advance;
    }
    error = haveFmt ? "missing data chunk" : "missing fmt chunk";
    return false;
}

std::vector<unsigned char> WavCodec::Encode(const AudioClip& clip, WavSampleFormat format) {
    const bool isFloat = format == WavSampleFormat::Float32;
    const uint16_t bits = isFloat ? 32 : 16;
    const uint16_t channels = static_cast<uint16_t>(clip.channels());
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    const auto samples = clip.data();
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * (bits / 8));

    std::vector<unsigned char> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. Both sample formats take an even number of bytes, so the data needs
    // no padding.
    PutU32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, isFloat ? kFormatFloat : kFormatPcm);
    PutU16(out, channels);
    PutU32(out, static_cast<uint32_t>(clip.frequency()));
    PutU32(out, static_cast<uint32_t>(clip.frequency()) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    PutTag(out, "data");
    PutU32(out, dataSize);
    for (float s : samples) {
        if (isFloat) {
            uint32_t u;
            std::memcpy(&u, &s, sizeof u);
            PutU32(out, u);
        } else {
            // The same scale as decoding, so a round trip is off by at most half a step.
            const long v = std::isfinite(s) ? std::clamp(std::lround(s * 32768.0f), -32768L, 32767L) : 0L;
            PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
    }
    return out;
}

bool WavCodec::Save(const std::filesystem::path& path, const AudioClip& clip, WavSampleFormat format) {
    const std::vector<unsigned char> bytes = Encode(clip, format);
    return Files::WriteAtomic(path,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace engine
