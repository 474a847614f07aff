/*
 * Copies the parent camera's view onto the camera beside it in LateUpdate, after the frame's
 * ordinary updates, and switches it on and off with the parent; if either camera is missing,
 * nothing changes.
 */
#include "src/editor/overlay_camera.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace bw {

void OverlayCamera::LateUpdate() {
    auto* own = GetComponent<engine::Camera>();
    engine::Transform* parent = transform()->parent();
    auto* viewport = parent ? parent->GetComponent<engine::Camera>() : nullptr;
    if (!own || !viewport) return;
    own->rect = viewport->rect;
    own->SetFieldOfView(viewport->fieldOfView());
    own->nearClipPlane = viewport->nearClipPlane;
    own->farClipPlane = viewport->farClipPlane;
    if (own->enabled() != viewport->enabled()) own->SetEnabled(viewport->enabled());
}

}  // namespace bw
