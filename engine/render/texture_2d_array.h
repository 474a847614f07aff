#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"

namespace engine {

/// Layers of equal size and format, each with its own mip chain, held on the CPU. Filled by
/// Graphics::CopyTexture; no shader samples arrays, so it makes no GPU copy.
class Texture2DArray : public Texture {
public:
    /// depth layers of width x height (each at least 1); every level starts as transparent black.
    Texture2DArray(int width, int height, int depth, TextureFormat format = TextureFormat::RGBA32,
                   bool mipChain = false);

    int depth() const { return depth_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int mipmapCount() const { return mipCount_; }
    int bytesPerPixel() const { return bpp_; }

    /// The bytes of one level of one layer, rows from the bottom; level m is max(1, width >> m) by
    /// max(1, height >> m). Out-of-range indices are the caller's fault (CopyTexture checks them).
    const std::vector<uint8_t>& GetMipData(int layer, int level) const;
    std::vector<uint8_t>& mipData(int layer, int level);

    unsigned GetNativeTexture() override { return 0; }

private:
    int depth_;
    TextureFormat format_;
    bool mipChain_;
    int mipCount_;
    int bpp_;
    std::vector<std::vector<uint8_t>> levels_;  // layer-major: layer * mipCount_ + level
};

}  // namespace engine
