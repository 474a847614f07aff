#pragma once
#include <cstdint>

namespace bw {

/// The editor's menu level: the stance list, one stance's move list, one move's view.
enum class EditorMode { Stance = 0, Move = 1, SingleMove = 2 };

/// The combined state of the mouse's left button and every touch in one frame.
enum class PointerInputState : int32_t { None = 0, PressedThisFrame = 1, Pressed = 2, ReleasedThisFrame = 3 };

/// What the posing gizmo of the selected joint does: turn it or move its rig target.
enum class EditMode { Move = 0, Rotate = 1 };

}  // namespace bw
