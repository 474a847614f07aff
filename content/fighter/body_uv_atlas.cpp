/*
 * Maps each body piece to one cell of a 5 by 4 grid and squeezes a mesh's UVs into such a cell.
 * The order of the name list is the layout: a name's index gives column and row, so moving an
 * entry moves its texture.
 */
#include "content/fighter/body_uv_atlas.h"

#include <algorithm>

#include "engine/render/mesh.h"

namespace bw {

const std::vector<std::string_view>& BodyUVAtlas::PieceNames() {
    static const std::vector<std::string_view> names = {
        "MeshHip",          "MeshSpine1",       "MeshSpine2",       "MeshNeck",          "MeshHead",
        "MeshScapulaLeft",  "MeshScapulaRight", "MeshUpperArmLeft", "MeshUpperArmRight", "MeshForearmLeft",
        "MeshForearmRight", "MeshThighLeft",    "MeshThighRight",   "MeshShinLeft",      "MeshShinRight",
        "MeshFootLeft",     "MeshFootRight",    "MeshHand",         "MeshHand",
    };
    return names;
}

engine::Rect BodyUVAtlas::Region(std::string_view pieceName, int handIndex) {
    const auto& names = PieceNames();
    auto it = std::find(names.begin(), names.end(), pieceName);
    if (it == names.end()) return engine::Rect();
    int index = int(it - names.begin());
    // The search stops at the first "MeshHand", index 17 (column 2, row 3); handIndex 1 makes it
    // 18, the next cell.
    if (pieceName == "MeshHand") index += std::clamp(handIndex, 0, 1);
    const float w = 1.0f / kColumns, h = 1.0f / kRows;
    return engine::Rect(float(index % kColumns) * w, float(index / kColumns) * h, w, h);
}

std::shared_ptr<engine::Mesh> BodyUVAtlas::Packed(const engine::Mesh& mesh, const engine::Rect& cell) {
    auto packed = std::make_shared<engine::Mesh>(mesh);
    std::vector<engine::Vector2> uvs = mesh.uv(0);
    const float x = cell.x + kMargin, y = cell.y + kMargin;
    // A cell of 0.2 by 0.25 leaves 0.184 by 0.234 for the piece.
    const float w = std::max(cell.width - 2 * kMargin, 0.0f), h = std::max(cell.height - 2 * kMargin, 0.0f);
    for (auto& uv : uvs)
        uv = engine::Vector2(x + std::clamp(uv.x, 0.0f, 1.0f) * w, y + std::clamp(uv.y, 0.0f, 1.0f) * h);
    packed->SetUVs(0, std::move(uvs));
    return packed;
}

}  // namespace bw
