#include "src/input/camera_touch_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "src/input/player_input_manager.h"

namespace bw {

void CameraTouchController::Start() {
    playerInputManager = engine::FindObjectOfType<PlayerInputManager>();
}

void CameraTouchController::OnPointerDown(engine::PointerEventData& e) {
    lastTouchPos = e.position;
    currentDirection = {};
}

void CameraTouchController::OnDrag(engine::PointerEventData& e) {
    DragTo(e.position);
}

void CameraTouchController::DragTo(engine::Vector2 p) {
    PlayerInputManager* manager = playerInputManager.get();
    // Game time, so the HUD's arrow shows for 5 s of the same clock.
    if (manager) manager->SetLastMouseActionTime(float(engine::Time::time()));
    const engine::Vector2 delta = p - lastTouchPos;
    engine::Vector2 target;
    if (delta.magnitude() > directionThreshold) target = delta.normalized();
    const float t = std::clamp(engine::Time::deltaTime() * directionSmoothSpeed, 0.0f, 1.0f);
    currentDirection = currentDirection + (target - currentDirection) * t;
    if (manager)
        if (ICameraSmoothFollowControllable* camera = manager->cameraSmoothFollowControllable.get()) {
            camera->TurnCameraHorizontal(delta.x * touchSensitivity);
            camera->TurnCameraVertical(-(delta.y * touchSensitivity));
        }
    lastTouchPos = p;
    if (manager) manager->totalMouseDirection = currentDirection;
}

}  // namespace bw
