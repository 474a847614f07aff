/*
 * Orbits and zooms two cameras, each around its own target, from the mouse. Update applies the
 * wheel first, then picks a camera on a press, re-places both while the button is up, or orbits
 * the active one while it is held. activeZoomLevel is a working copy of the active camera's stored
 * level, so the two have to change together.
 */
#include "src/editor/move_editor_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_control.h"
#include "engine/input/mouse.h"
#include "engine/render/screen.h"

namespace bw {

// Zoom is a signed distance along the view direction: -3 puts the camera 3 units behind the
// target, looking at it.
void MoveEditorCamera::PlaceAtTarget(engine::Transform& camera, const engine::Transform& target, float zoom) {
    camera.SetPosition(target.position() + camera.forward() * zoom);
}

void MoveEditorCamera::Orbit(engine::Transform& camera, const engine::Transform& target, engine::Vector2 p,
                             engine::Vector2 c, float screenWidth, float screenHeight, float zoom) {
    camera.SetPosition(target.position());
    if (screenHeight > 0) camera.Rotate(engine::Vector3(1, 0, 0), (p.y - c.y) / screenHeight * 180.0f);
    // Yaw turns about the world's vertical, which keeps the horizon level whatever the pitch.
    // Dragging 480 pixels right on a width of 1920 turns by +45 degrees.
    if (screenWidth > 0)
        camera.Rotate(engine::Vector3(0, 1, 0), -(p.x - c.x) / screenWidth * 180.0f, engine::Space::World);
    PlaceAtTarget(camera, target, zoom);
}

void MoveEditorCamera::Start() {
    if (physicsCamera && physicsCameraTarget)
        PlaceAtTarget(*physicsCamera->transform(), *physicsCameraTarget, activeZoomLevel);
    if (animationCamera && animationCameraTarget)
        PlaceAtTarget(*animationCamera->transform(), *animationCameraTarget, activeZoomLevel);
}

void MoveEditorCamera::Update() {
    engine::Mouse* mouse = engine::Mouse::current();
    if (!mouse) return;
    const engine::InputControl* scroll = mouse->TryGetControl("scroll");
    const engine::InputControl* position = mouse->TryGetControl("position");
    const engine::InputControl* left = mouse->TryGetControl("leftButton");
    const engine::Vector2 pointer = position ? position->ReadVector2() : engine::Vector2{};
    const bool physicsActive = activeCamera && activeCamera == physicsCamera;
    if (const float w = scroll ? scroll->ReadVector2().y : 0.0f; w != 0) {
        // Capping at 0 keeps the camera from passing through its target: -0.2 plus a scroll of 1
        // gives 0, not 0.3.
        activeZoomLevel = std::min(0.0f, activeZoomLevel + w * 0.5f);
        (physicsActive ? physicsZoomLevel : animationZoomLevel) = activeZoomLevel;
    }
    // The wheel step was stored above under the previous camera, so loading another level here
    // loses nothing. The press only sets the starting point; orbiting begins on the next frame.
    if (left && left->wasPressedThisFrame()) {
        previousMousePosition = engine::Vector3(pointer.x, pointer.y, 0);
        const bool physics = pointer.x < float(engine::Screen::width()) * 0.5f;
        activeCamera = physics ? physicsCamera : animationCamera;
        activeCameraTarget = physics ? physicsCameraTarget : animationCameraTarget;
        activeZoomLevel = physics ? physicsZoomLevel : animationZoomLevel;
        return;
    }
    if (!left || !left->isPressed()) {
        // This runs even without input, so both cameras keep up with moving targets.
        if (physicsCamera && physicsCameraTarget)
            PlaceAtTarget(*physicsCamera->transform(), *physicsCameraTarget, physicsZoomLevel);
        if (animationCamera && animationCameraTarget)
            PlaceAtTarget(*animationCamera->transform(), *animationCameraTarget, animationZoomLevel);
        return;
    }
    if (activeCamera && activeCameraTarget)
        Orbit(*activeCamera->transform(), *activeCameraTarget,
              {previousMousePosition.x, previousMousePosition.y}, pointer, float(engine::Screen::width()),
              float(engine::Screen::height()), activeZoomLevel);
    // The next frame measures from here; otherwise the whole drag would be added again each frame.
    previousMousePosition = engine::Vector3(pointer.x, pointer.y, 0);
}

void MoveEditorCamera::OnCloned(const engine::CloneMap& map) {
    physicsCamera = map.Remap(physicsCamera);
    animationCamera = map.Remap(animationCamera);
    physicsCameraTarget = map.Remap(physicsCameraTarget);
    animationCameraTarget = map.Remap(animationCameraTarget);
    // The active pointers can alias the ones above and must go through the same map, or the
    // comparison with physicsCamera in Update would fail.
    activeCamera = map.Remap(activeCamera);
    activeCameraTarget = map.Remap(activeCameraTarget);
}

}  // namespace bw
