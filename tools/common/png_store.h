#pragma once
// What the picture-drawing tools share: writing a texture as a PNG without a half-written file, and comparing
// a stored PNG with a fresh drawing within a per-channel tolerance.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/texture_2d.h"

namespace tools {

/// Writes the texture to target through a temp file beside it; false (and a line on stderr) on failure.
inline bool WritePng(const std::filesystem::path& target, const engine::Texture2D& texture) {
    const std::vector<uint8_t> png = texture.EncodeToPNG();
    if (engine::Files::WriteAtomic(target,
                                   std::string_view(reinterpret_cast<const char*>(png.data()), png.size())))
        return true;
    std::fprintf(stderr, "could not write %s\n", target.c_str());
    return false;
}

/// Empty when file holds fresh within tolerance per channel; else the line that says why not.
inline std::string ComparePng(const std::filesystem::path& file, const engine::Texture2D& fresh,
                              int tolerance) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::Texture2D stored(1, 1);
    if (bytes.empty() || !stored.LoadImage(bytes)) return file.string() + ": missing or unreadable";
    if (stored.width() != fresh.width() || stored.height() != fresh.height())
        return file.string() + ": " + std::to_string(stored.width()) + " x " +
               std::to_string(stored.height()) + ", expected " + std::to_string(fresh.width()) + " x " +
               std::to_string(fresh.height());
    int worst = 0, differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x) {
            const engine::Color32 a = stored.GetPixel32(x, y), b = fresh.GetPixel32(x, y);
            const int d = std::max(
                {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            worst = std::max(worst, d);
            differing += d > tolerance;
        }
    if (differing == 0) return "";
    return file.string() + ": " + std::to_string(differing) + " pixels differ by more than " +
           std::to_string(tolerance) + " (at most " + std::to_string(worst) + ")";
}

}  // namespace tools
