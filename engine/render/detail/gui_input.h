#pragma once
// The window feeds the immediate-mode GUI's pointer (GUI space: pixels, top-left origin).
namespace engine::detail {
void GuiPointerMoved(float x, float y);
void GuiPointerButton(bool down);
}  // namespace engine::detail
