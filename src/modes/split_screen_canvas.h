#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace bw {

/// The dividers between the players' views of a split screen. The three lines are hidden in the template.
class SplitScreenCanvas : public engine::Cloneable<SplitScreenCanvas> {
public:
    /// Full height at the middle of the screen.
    engine::Ref<engine::GameObject> verticalLine;
    /// Full width across the middle (four views).
    engine::Ref<engine::GameObject> horizontalLineFull;
    /// Across the right half only (three views: the left one is full height).
    engine::Ref<engine::GameObject> horizontalLineHalf;

    /// 1 or fewer: nothing; 2: the vertical line; 3: it and the half line; 4 or more: it and the full line.
    void SetPlayerCount(int count);

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
