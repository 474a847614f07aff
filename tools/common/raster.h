#pragma once
// The triangle fill the picture-drawing tools share.
#include <algorithm>
#include <cmath>

#include "engine/math/vector3.h"

namespace tools {

/// Calls covered(index, w0, w1, w2) for each sample centre of a width x height grid inside the screen-space
/// triangle a, b, c (x right, y down, in samples), with its barycentric weights; a degenerate triangle covers
/// nothing.
template <class Covered>
void FillTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, int width, int height,
                  Covered&& covered) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-9f) return;
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float sx = float(x) + 0.5f, sy = float(y) + 0.5f;
            const float w0 = ((b.x - sx) * (c.y - sy) - (b.y - sy) * (c.x - sx)) / area;
            const float w1 = ((c.x - sx) * (a.y - sy) - (c.y - sy) * (a.x - sx)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            covered(size_t(y * width + x), w0, w1, w2);
        }
}

}  // namespace tools
