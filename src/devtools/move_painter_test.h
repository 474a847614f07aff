#pragma once
#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace bw {

/// Moves a test object by keyboard, read from the keyboard device itself: D, A, W and S nudge it 0.01 along
/// world x or y and remember the direction, Space jumps 0.75 along the last one. At start it lifts the
/// frame-rate cap and vsync (given back when it goes), activates its first child and makes the first rigid
/// body at or below it kinematic.
class MovePainterTest : public engine::Cloneable<MovePainterTest> {
public:
    engine::Vector3 moveVector{1, 0, 0};
    /// Written, never read.
    bool move = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool changedScreen_ = false;
    int targetFrameRate_ = -1, vSyncCount_ = 0;
};

}  // namespace bw
