#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/ui/event_system.h"

namespace engine {
class RectTransform;
}

namespace bw {

class PlayerInputManager;

/// The on-screen movement joystick: the base jumps under the finger (staying wholly inside the drag area),
/// the knob follows the finger up to the base's edge, and inputVector is the knob's offset with the edge at
/// length 1. The base is placed relative to the drag area's centre, the knob relative to the base's. Hidden
/// or disabled, it lets go (output (0, 0)).
class SimpleJoystick : public engine::Cloneable<SimpleJoystick>,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerDownHandler {
public:
    engine::Ref<engine::RectTransform> dragArea;
    engine::Ref<engine::RectTransform> joystickBG;
    engine::Ref<engine::RectTransform> joystickHandle;
    /// Length at most 1.
    engine::Vector2 inputVector;
    engine::Ref<PlayerInputManager> playerInputManager;

    void Start() override;
    void OnDisable() override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;

    /// The finger lands at screen position p: the base moves there, then a drag step.
    void PressAt(engine::Vector2 p);
    /// The finger is at screen position p.
    void DragTo(engine::Vector2 p);
    void Release();

    float Horizontal() const { return inputVector.x; }
    float Vertical() const { return inputVector.y; }
    engine::Vector2 Direction() const { return inputVector; }
};

}  // namespace bw
