#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"

namespace engine {
class Mesh;
}

namespace bw {

/// The fighter body's shared UV atlas: each body piece's UVs packed into a cell of its own, so one set of
/// wound textures serves the whole body and a custom player texture paints each piece separately. The
/// options menu's layout image is drawn from these cells.
///
///     row 0 (v 0.00-0.25): MeshHip        MeshSpine1      MeshSpine2      MeshNeck          MeshHead
///     row 1 (v 0.25-0.50): MeshScapulaL   MeshScapulaR    MeshUpperArmL   MeshUpperArmR     MeshForearmL
///     row 2 (v 0.50-0.75): MeshForearmR   MeshThighL      MeshThighR      MeshShinL         MeshShinR
///     row 3 (v 0.75-1.00): MeshFootL      MeshFootR       MeshHand (L)    MeshHand (R)      (free)
struct BodyUVAtlas {
    static constexpr int kColumns = 5;
    static constexpr int kRows = 4;
    /// Gap kept inside each cell (UV units) so bilinear sampling and the seam extension stay in the cell.
    static constexpr float kMargin = 0.008f;

    /// The pieces in cell order.
    static const std::vector<std::string_view>& PieceNames();
    /// The cell of a piece (x, y, width, height in UV); a zero rect for a name not in the atlas. Hands share
    /// one name, so handIndex (0 left, 1 right) picks the cell.
    static engine::Rect Region(std::string_view pieceName, int handIndex = 0);
    /// A copy of mesh with its UVs (0..1) squeezed into the cell, inside the margin.
    static std::shared_ptr<engine::Mesh> Packed(const engine::Mesh& mesh, const engine::Rect& cell);
};

}  // namespace bw
