#pragma once
#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace bw {

/// A stand-alone orbit camera pair for the editor's two viewports (independent of MoveSetEditor, active
/// only where a scene places it): the wheel zooms the viewport under the pointer, a held left button orbits
/// the one pressed.
class MoveEditorCamera : public engine::Cloneable<MoveEditorCamera> {
public:
    engine::Ref<engine::GameObject> physicsCamera, animationCamera;
    engine::Ref<engine::Transform> physicsCameraTarget, animationCameraTarget;
    engine::Ref<engine::GameObject> activeCamera;
    engine::Ref<engine::Transform> activeCameraTarget;
    engine::Vector3 previousMousePosition;
    float physicsZoomLevel = -5, animationZoomLevel = -5, activeZoomLevel = -5;

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

    /// The camera at its target, moved along its own viewing axis by zoom (never in front of it).
    static void PlaceAtTarget(engine::Transform& camera, const engine::Transform& target, float zoom);
    /// Orbit about the target by a pointer move from p to c on a screen of W x H pixels.
    static void Orbit(engine::Transform& camera, const engine::Transform& target, engine::Vector2 p,
                      engine::Vector2 c, float screenWidth, float screenHeight, float zoom);
};

}  // namespace bw
