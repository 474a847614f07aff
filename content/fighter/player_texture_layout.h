#pragma once
#include <memory>
#include <vector>

#include "engine/math/rect.h"

namespace engine {
class Texture2D;
}

namespace bw {

/// The custom player texture's layout template: where each body piece's UV island sits, so a player can
/// paint a texture that lands on the right pieces. Drawn from the atlas cells, no words: each island filled
/// in its own tint inside a white outline, the cell edges in grey.
struct PlayerTextureLayout {
    static constexpr int kSize = 1024;

    /// Every piece's cell in the atlas's order (the two hands each with their own).
    static std::vector<engine::Rect> AtlasCells();
    static std::shared_ptr<engine::Texture2D> Draw(const std::vector<engine::Rect>& cells);
    /// The image is exactly what Draw makes of the cells (size and every pixel).
    static bool Matches(const engine::Texture2D& image, const std::vector<engine::Rect>& cells);
};

}  // namespace bw
