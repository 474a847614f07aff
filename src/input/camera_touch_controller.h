#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/ui/event_system.h"

namespace bw {

class PlayerInputManager;

/// The touch drag area: a drag turns the follow camera by the raw movement and aims attacks along it. The
/// aiming direction is smoothed towards the unit drag direction of each step longer than directionThreshold
/// (and towards zero for shorter steps); it restarts at zero with each new touch.
class CameraTouchController : public engine::Cloneable<CameraTouchController>,
                              public engine::IPointerDownHandler,
                              public engine::IDragHandler {
public:
    engine::Ref<PlayerInputManager> playerInputManager;
    /// Camera degrees per pixel of drag.
    float touchSensitivity = 0.1f;
    /// Smoothing rate of the aiming direction, per second of game time.
    float directionSmoothSpeed = 8.0f;
    /// Drag step in pixels above which a step counts as a direction.
    float directionThreshold = 5.0f;
    engine::Vector2 lastTouchPos;
    engine::Vector2 currentDirection;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    /// One drag step to screen position p (pixels).
    void DragTo(engine::Vector2 p);
    engine::Vector2 GetTotalMouseDirection() const { return currentDirection; }
};

}  // namespace bw
