#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::detail {

/// Levels of a full mip chain down to 1 x 1: 1 + floor(log2(max(width, height))).
inline int MipCount(int width, int height) {
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

/// A side of level `level`: never below one pixel (512 >> 9 is 1, 256 >> 9 would be 0).
inline int MipSize(int size, int level) {
    return std::max(1, size >> level);
}

/// The next level of `src` (w x h, bpp bytes a pixel), each pixel the mean of the up to 2 x 2 it covers.
std::vector<uint8_t> DownsampleBox(const std::vector<uint8_t>& src, int w, int h, int bpp);

}  // namespace engine::detail
