/*
 * Allocates one zeroed byte buffer for each level of each layer up front, in a flat vector that
 * both accessors index directly with no bounds check.
 */
#include "engine/render/texture_2d_array.h"

#include <algorithm>

#include "engine/render/detail/mip_levels.h"

namespace engine {

Texture2DArray::Texture2DArray(int width, int height, int depth, TextureFormat format, bool mipChain)
    : depth_(std::max(depth, 1)), format_(format), mipChain_(mipChain) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    mipCount_ = mipChain ? detail::MipCount(width_, height_) : 1;
    bpp_ = format == TextureFormat::R8 || format == TextureFormat::Alpha8 ? 1 : 4;
    // With depth 2 and 3 levels this makes 6 buffers, and layer 1, level 2 lands at index 1 * 3 +
    // 2 = 5.
    levels_.resize(size_t(depth_) * size_t(mipCount_));
    for (int layer = 0; layer < depth_; ++layer)
        for (int m = 0; m < mipCount_; ++m)
            levels_[size_t(layer * mipCount_ + m)].assign(
                size_t(detail::MipSize(width_, m)) * size_t(detail::MipSize(height_, m)) * size_t(bpp_), 0);
}

const std::vector<uint8_t>& Texture2DArray::GetMipData(int layer, int level) const {
    return levels_[size_t(layer * mipCount_ + level)];
}

std::vector<uint8_t>& Texture2DArray::mipData(int layer, int level) {
    return levels_[size_t(layer * mipCount_ + level)];
}

}  // namespace engine
