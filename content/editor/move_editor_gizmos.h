#pragma once

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace bw {

/// The move-set editor's gizmos, scene objects on the rigs' handle layer (which collides with nothing, so a
/// gizmo inside a physical bone never shoves it):
///
///   "<name>"          the gizmo's root, placed on the selected joint or handle each frame
///     "X", "Y", "Z"   a ring about that axis (rotation gizmo) or an arrow along it (position gizmo), red,
///                     green, blue, each with its own collider for picking
///
/// Overlay cameras draw that layer alone over each viewport after clearing only depth, so the gizmos and
/// handles show through the body they sit in.
struct MoveEditorGizmos {
    /// Ring radius and arrow length, metres.
    static constexpr float kSize = 0.18f;

    static engine::GameObject* BuildRotationGizmo(const char* name);
    static engine::GameObject* BuildPositionGizmo(const char* name);
    /// A camera under viewport drawing only the handle layer over it; the viewport stops drawing that layer.
    static engine::Camera* AddOverlayCamera(engine::Camera& viewport);
};

}  // namespace bw
