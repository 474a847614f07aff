// asset_check FILE: loads a texture (PNG, JPEG) or a sound (WAV, Ogg Vorbis) through the game's own loaders
// and prints what it got, or the loader's error. How to check a file a mod or a player supplies.
// Exit code 0 for a file the game would use, 1 for one it refuses, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

namespace {

bool StartsWith(const std::string& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
                     "Usage: asset_check FILE (a PNG or JPEG texture, or a WAV or Ogg Vorbis sound)\n");
        return 2;
    }
    const std::filesystem::path path = argv[1];
    std::string why;
    const auto bytes = engine::Files::ReadText(path, &why);
    if (!bytes) {
        std::printf("%s: cannot be read: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    // The loaders log their reasons on stderr; this tool's answer goes to stdout.
    if (StartsWith(*bytes, "RIFF") || StartsWith(*bytes, "OggS")) {
        std::string error;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
        auto clip = engine::AudioClip::Decode(path.stem().string(), std::span(data, bytes->size()), &error);
        if (!clip) {
            std::printf("%s: refused: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s: sound, %s, %d channel%s, %d Hz, %d frames, %.3f s\n", path.c_str(),
                    StartsWith(*bytes, "RIFF") ? "WAV" : "Ogg Vorbis", clip->channels(),
                    clip->channels() == 1 ? "" : "s", clip->frequency(), clip->samples(), clip->length());
        return 0;
    }
    int width = 0, height = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    if (!engine::Texture2D::CheckImage({data, bytes->size()}, &width, &height, &why)) {
        std::printf("%s: refused: %s (textures are PNG or JPEG; sounds WAV or Ogg Vorbis)\n", path.c_str(),
                    why.c_str());
        return 1;
    }
    // The decoder's reason comes as a log line; it is the answer here.
    engine::Log::SetStderrEnabled(false);
    std::string reason;
    engine::Log::messageReceived().Subscribe([&](std::string_view m, std::string_view, engine::LogType type) {
        if (type == engine::LogType::Error && reason.empty()) reason = m;
    });
    auto texture = engine::Texture2D::LoadFromFile(path);
    if (!texture) {
        std::printf("%s: refused: %s\n", path.c_str(), reason.c_str());
        return 1;
    }
    std::printf("%s: texture, %s, %d x %d, RGBA32\n", path.c_str(),
                StartsWith(*bytes, "\x89PNG") ? "PNG" : "JPEG", texture->width(), texture->height());
    return 0;
}
