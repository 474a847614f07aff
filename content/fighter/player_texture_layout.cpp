/*
 * Paints a square guide image from a list of UV cells and checks whether a picture equals that
 * guide pixel for pixel. Draw turns the list into a texture by way of a plain pixel buffer, and
 * Matches draws afresh and compares. No state is kept, so an earlier drawing only matches when the
 * same cells come in the same order, which decides the tints.
 */
#include "content/fighter/player_texture_layout.h"

#include <algorithm>
#include <cmath>

#include "content/fighter/body_uv_atlas.h"
#include "engine/render/texture_2d.h"

namespace bw {

namespace {

constexpr int kOutline = 4;

// Each index steps 0.618 of the way round the wheel, so neighbours in the list get clearly
// different hues. Index 1 gives hue 3.708 and x 0.292, which case 3 turns into 90, 122, 200.
engine::Color32 Tint(size_t index) {
    // Hues spread round the wheel, soft enough to paint over.
    const float hue = std::fmod(float(index) * 0.618034f, 1.0f) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
    }
    // Keeps the channels within 90 to 200, apart from both the dark background and the white
    // outline.
    auto channel = [](float v) { return uint8_t(std::lround(90 + v * 110)); };
    return engine::Color32(channel(r), channel(g), channel(b), 255);
}

struct PixelRect {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

// Rounds the edges and not the width, so cells with the same edge value meet on the same pixel.
// The clamp keeps fill inside the buffer.
PixelRect ToPixels(float x, float y, float w, float h) {
    auto p = [](float v) {
        return std::clamp(int(std::lround(v * PlayerTextureLayout::kSize)), 0, PlayerTextureLayout::kSize);
    };
    return {p(x), p(y), p(x + w), p(y + h)};
}

}  // namespace

std::vector<engine::Rect> PlayerTextureLayout::AtlasCells() {
    std::vector<engine::Rect> cells;
    int hand = 0;
    // The counter tells pieces named MeshHand apart: the first asks for region 0, the next for
    // region 1.
    for (std::string_view name : BodyUVAtlas::PieceNames())
        cells.push_back(BodyUVAtlas::Region(name, name == "MeshHand" ? hand++ : 0));
    return cells;
}

std::shared_ptr<engine::Texture2D> PlayerTextureLayout::Draw(const std::vector<engine::Rect>& cells) {
    std::vector<engine::Color32> pixels(size_t(kSize) * kSize, engine::Color32(40, 42, 48, 255));
    auto fill = [&](const PixelRect& r, engine::Color32 c) {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) pixels[size_t(y) * kSize + size_t(x)] = c;
    };
    auto frame = [&](const PixelRect& r, int width, engine::Color32 c) {
        // The min and max stop a band at the far edge when the rectangle is thinner than the
        // outline.
        fill({r.x0, r.y0, r.x1, std::min(r.y0 + width, r.y1)}, c);
        fill({r.x0, std::max(r.y1 - width, r.y0), r.x1, r.y1}, c);
        fill({r.x0, r.y0, std::min(r.x0 + width, r.x1), r.y1}, c);
        fill({std::max(r.x1 - width, r.x0), r.y0, r.x1, r.y1}, c);
    };
    const float m = BodyUVAtlas::kMargin;
    for (size_t i = 0; i < cells.size(); ++i) {
        const engine::Rect& cell = cells[i];
        frame(ToPixels(cell.x, cell.y, cell.width, cell.height), 1, engine::Color32(110, 112, 120, 255));
        // A cell narrower than two margins gives an empty island, for which nothing is painted.
        const PixelRect island = ToPixels(cell.x + m, cell.y + m, std::max(cell.width - 2 * m, 0.0f),
                                          std::max(cell.height - 2 * m, 0.0f));
        fill(island, Tint(i));
        // Comes after the fill, which would otherwise cover it.
        frame(island, kOutline, engine::Color32(255, 255, 255, 255));
    }
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize, engine::TextureFormat::RGBA32, false);
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

bool PlayerTextureLayout::Matches(const engine::Texture2D& image, const std::vector<engine::Rect>& cells) {
    // Tested first, as it spares drawing over a million pixels.
    if (image.width() != kSize || image.height() != kSize) return false;
    const std::vector<engine::Color32> expected = Draw(cells)->GetPixels32();
    const std::vector<engine::Color32> actual = image.GetPixels32();
    return expected.size() == actual.size() && std::equal(expected.begin(), expected.end(), actual.begin(),
                                                          [](engine::Color32 a, engine::Color32 b) {
                                                              return a.r == b.r && a.g == b.g && a.b == b.b &&
                                                                     a.a == b.a;
                                                          });
}

}  // namespace bw
