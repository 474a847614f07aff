#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

enum class WavSampleFormat { Pcm16, Float32 };

/// RIFF/WAVE reading and writing of our own: a WAV file is a few little-endian chunks, not worth a library.
struct WavCodec {
    /// Decoded PCM: interleaved floats in -1..1.
    struct Pcm {
        std::vector<float> data;
        int channels = 0;
        int frequency = 0;
    };

    /// Parses "fmt " and "data" chunks (skipping any others) of integer PCM (8, 16, 24, 32 bit), float PCM
    /// (32, 64 bit) or their WAVE_FORMAT_EXTENSIBLE forms. False with a readable reason on anything else,
    /// including a data chunk that runs past the end of the file.
    static bool Decode(std::span<const unsigned char> bytes, Pcm& out, std::string& error);

    /// The whole file for a clip; 16-bit samples are rounded and clamped to the 16-bit range.
    static std::vector<unsigned char> Encode(const AudioClip& clip,
                                             WavSampleFormat format = WavSampleFormat::Pcm16);

    /// Writes through a temp file and a rename; false (and logged) on failure.
    static bool Save(const std::filesystem::path& path, const AudioClip& clip,
                     WavSampleFormat format = WavSampleFormat::Pcm16);
};

}  // namespace engine
