/*
 * Shows the divider lines that fit a player count and points a cloned canvas at its own lines.
 */
#include "src/modes/split_screen_canvas.h"

#include "engine/core/game_object.h"

namespace bw {

void SplitScreenCanvas::SetPlayerCount(int count) {
    // Lines are only switched on here, so a smaller count in a later call hides none.
    if (count <= 1) return;
    if (engine::GameObject* line = verticalLine.get()) line->SetActive(true);
    if (count == 3) {
        if (engine::GameObject* line = horizontalLineHalf.get()) line->SetActive(true);
    } else if (count >= 4) {
        if (engine::GameObject* line = horizontalLineFull.get()) line->SetActive(true);
    }
}

void SplitScreenCanvas::OnCloned(const engine::CloneMap& map) {
    verticalLine = map.Remap(verticalLine);
    horizontalLineFull = map.Remap(horizontalLineFull);
    horizontalLineHalf = map.Remap(horizontalLineHalf);
}

}  // namespace bw
