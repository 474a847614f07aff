/*
 * Turns finger positions on the screen into a movement vector of length at most 1. A press first
 * moves the base and then runs the same drag step as later moves, so inputVector is set from the
 * first touch. Lifting the finger and being disabled both end in one release, which clears the
 * vector and recentres base and knob together.
 */
#include "src/input/simple_joystick.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "src/input/player_input_manager.h"

namespace bw {

namespace {

/// The camera a screen point goes through for this element (none for an overlay canvas).
const engine::Camera* PressCamera(const engine::RectTransform* rect) {
    const engine::Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    if (!canvas || canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceCamera) return nullptr;
    return canvas->worldCamera.get();
}

}  // namespace

void SimpleJoystick::Start() {
    playerInputManager = engine::FindObjectOfType<PlayerInputManager>();
    if (PlayerInputManager* manager = playerInputManager.get()) manager->leftJoystick = this;
}

void SimpleJoystick::OnDisable() {
    Release();
}

void SimpleJoystick::OnPointerDown(engine::PointerEventData& e) {
    PressAt(e.position);
}
void SimpleJoystick::OnDrag(engine::PointerEventData& e) {
    DragTo(e.position);
}
void SimpleJoystick::OnPointerUp(engine::PointerEventData&) {
    Release();
}

void SimpleJoystick::PressAt(engine::Vector2 p) {
    engine::RectTransform* area = dragArea.get();
    engine::RectTransform* base = joystickBG.get();
    engine::Vector2 q;
    if (area && base &&
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, p, PressCamera(area), q)) {
        // Half the size difference is how far the base may leave the centre: an area 400 wide and
        // a base 150 wide give 125, so a press at 180 puts the base at 125 with its edge on the
        // area's edge.
        const engine::Vector2 a = area->rect().size(), b = base->rect().size();
        // Clamp with the bounds in order even when the base is larger than the area.
        const float hx = std::abs(a.x - b.x) / 2.0f, hy = std::abs(a.y - b.y) / 2.0f;
        base->anchoredPosition = {std::clamp(q.x, -hx, hx), std::clamp(q.y, -hy, hy)};
    }
    // Runs after the move because it measures from the base's new place.
    DragTo(p);
}

void SimpleJoystick::DragTo(engine::Vector2 p) {
    engine::RectTransform* base = joystickBG.get();
    engine::Vector2 q;
    if (!base ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(base, p, PressCamera(base), q))
        return;
    const engine::Vector2 size = base->sizeDelta;
    // A base without size would divide by zero; the last vector stays.
    if (size.x == 0.0f || size.y == 0.0f) return;
    // Half the base counts as 1: on a base 200 wide, an offset of 50 gives 0.5, and (100, 100)
    // gives (1, 1), shortened to about (0.71, 0.71).
    engine::Vector2 v{2.0f * q.x / size.x, 2.0f * q.y / size.y};
    if (v.magnitude() > 1.0f) v = v.normalized();
    inputVector = v;
    if (engine::RectTransform* knob = joystickHandle.get())
        knob->anchoredPosition = {v.x * size.x / 2.0f, v.y * size.y / 2.0f};
}

void SimpleJoystick::Release() {
    inputVector = {};
    if (engine::RectTransform* knob = joystickHandle.get()) knob->anchoredPosition = {};
    if (engine::RectTransform* base = joystickBG.get()) base->anchoredPosition = {};
}

}  // namespace bw
