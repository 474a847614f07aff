/*
 * Loads images from disk into textures, saves textures and render targets as PNG, and fits a
 * texture to a size or byte limit. Loading checks the raw bytes before any decoding.
 * SaveRenderTexture copies the pixels into a temporary texture and hands that to
 * SaveTexture2DToFileAsPNG, which logs a failed save.
 */
#include <algorithm>
#include <exception>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/core/generic.h"
#include "src/core/validation_helpers.h"

namespace bw::Generic {

std::shared_ptr<engine::Texture2D> GetImageFromPath(const std::filesystem::path& path) {
    // The error_code overload reports file system errors here instead of throwing, so a missing
    // path or a directory simply gives null.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) return nullptr;
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    if (!CheckBytesAreAcceptableImage(bytes)) return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(bytes)) return nullptr;
    return texture;
}

bool SaveTexture2DToFileAsPNG(const std::filesystem::path& path, const engine::Texture2D& texture) {
    if (texture.SavePNG(path)) return true;
    engine::Log::Error("Could not save the texture to " + path.string());
    return false;
}

void SaveRenderTexture(engine::RenderTexture& rt, const std::filesystem::path& path) {
    // ReadPixels takes no source argument, so rt has to be active before it runs. Afterwards the
    // active target is set to none; a target that was active earlier is not restored.
    engine::RenderTexture::SetActive(&rt);
    engine::Texture2D texture(rt.width(), rt.height(), engine::TextureFormat::RGB24, false);
    texture.ReadPixels(engine::Rect(0, 0, float(rt.width()), float(rt.height())), 0, 0);
    texture.Apply();
    engine::RenderTexture::SetActive(nullptr);
    SaveTexture2DToFileAsPNG(path, texture);
}

std::shared_ptr<engine::Texture2D> ResizeTexture2D(const std::shared_ptr<engine::Texture2D>& texture,
                                                   int maxSize) {
    // Each side is clamped on its own below: 3000x1000 with maxSize 2048 becomes 2048x1000.
    if (!texture || (texture->width() <= maxSize && texture->height() <= maxSize)) return texture;
    try {
        // Resizing works on a copy, so the caller's texture can still be returned if Resize fails
        // or throws.
        auto resized = std::make_shared<engine::Texture2D>(*texture);
        if (resized->Resize(std::min(texture->width(), maxSize), std::min(texture->height(), maxSize))) {
            resized->Apply();
            return resized;
        }
        engine::Log::Error("Could not resize a texture to " + std::to_string(maxSize));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Could not resize a texture: ") + e.what());
    }
    return texture;
}

std::optional<std::vector<uint8_t>> Texture2DToJpgEncodedByteArray(const engine::Texture2D& texture) {
    // The ladder picks the qualities and calls back for each encoding; an empty result is passed
    // to it as nullopt, a failed attempt.
    return EncodeWithJpgQualityLadder(
        [&](int quality) -> std::optional<std::vector<uint8_t>> {
            std::vector<uint8_t> bytes = texture.EncodeToJPG(quality);
            if (bytes.empty()) return std::nullopt;
            return bytes;
        },
        size_t(ValidationHelpers::customPlayerTextureMaxBytes));
}

}  // namespace bw::Generic
