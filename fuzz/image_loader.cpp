// Fuzz target for the texture loader: any bytes are either refused, leaving the texture as it was, or decoded
// to an image within the size limit whose header the check read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::span<const uint8_t> bytes(data, size);
    int width = 0, height = 0;
    std::string why;
    const bool acceptable = engine::Texture2D::CheckImage(bytes, &width, &height, &why);
    if (!acceptable && why.empty()) std::abort();
    engine::Texture2D texture(3, 2);
    if (!texture.LoadImage(bytes)) {
        if (texture.width() != 3 || texture.height() != 2) std::abort();
        return 0;
    }
    if (!acceptable || texture.width() != width || texture.height() != height ||
        width > engine::Texture2D::kMaxImageSize || height > engine::Texture2D::kMaxImageSize ||
        texture.GetRawTextureData().size() != size_t(width) * size_t(height) * 4)
        std::abort();
    return 0;
}
