/*
 * Measures each drag event as a step from the last touch position and sends it two ways:
 * unsmoothed to the follow camera, smoothed to the input manager as the aim. OnPointerDown must
 * come before the first drag, or that step would start from the previous touch.
 */
#include "src/input/camera_touch_controller.h"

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
    currentDirection = PlayerInputManager::StepAim(currentDirection, delta, directionThreshold,
                                                   directionSmoothSpeed, engine::Time::deltaTime());
    if (manager)
        if (ICameraSmoothFollowControllable* camera = manager->cameraSmoothFollowControllable.get()) {
            camera->TurnCameraHorizontal(delta.x * touchSensitivity);
            // The sign flips: a step of +20 pixels at sensitivity 0.1 turns the camera by -2
            // vertically.
            camera->TurnCameraVertical(-(delta.y * touchSensitivity));
        }
    lastTouchPos = p;
    if (manager) manager->totalMouseDirection = currentDirection;
}

}  // namespace bw
