/*
 * Keeps a list of living cameras and converts points between world, viewport and pixel space for
 * each. Going forward, a point passes through the view matrix, the projection and then the pixel
 * rectangle; the way back undoes these steps from the field of view rather than by inverting the
 * projection. In both directions z carries the distance along the view axis, so a converted point
 * can be converted back. Aspect, field of view and matrices are computed on demand, so they follow
 * target size and transform.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a camera constructed during static
// initialisation still finds a list to join.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> r;
    return r;
}
Camera* currentCamera = nullptr;
}  // namespace

namespace detail {
void SetCurrentCamera(Camera* camera) {
    currentCamera = camera;
}
}  // namespace detail

Camera::Camera() {
    Registry().push_back(this);
}

Camera::Camera(const Camera& other)
    : Cloneable(other),
      orthographic(other.orthographic),
      orthographicSize(other.orthographicSize),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      rect(other.rect),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      depth(other.depth),
      cullingMask(other.cullingMask),
      allowMSAA(other.allowMSAA),
      antialiasing(other.antialiasing),
      renderPostProcessing(other.renderPostProcessing),
      fieldOfView_(other.fieldOfView_),
      forcedHorizontalFov_(other.forcedHorizontalFov_),
      aspect_(other.aspect_),
      targetTexture_(other.targetTexture_) {
    // The default constructor doesn't run for a copy, so the copy must register itself. The
    // texture pointer is shared with the source camera, not duplicated.
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
    // Without this reset, current() would return a dangling pointer after the camera being drawn
    // was destroyed.
    if (currentCamera == this) currentCamera = nullptr;
}

const std::vector<Camera*>& Camera::registry() {
    // This is the live list: creating or destroying a camera while iterating over it invalidates
    // the iterators.
    return Registry();
}

float Camera::VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect) {
    return 2.f * std::atan(std::tan(verticalDegrees * Mathf::Deg2Rad * 0.5f) * aspect) * Mathf::Rad2Deg;
}

float Camera::HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspect) {
    return 2.f * std::atan(std::tan(horizontalDegrees * Mathf::Deg2Rad * 0.5f) / aspect) * Mathf::Rad2Deg;
}

float Camera::fieldOfView() const {
    // The angle is recomputed from the current aspect: 90 degrees forced at 16:9 gives tan(45) /
    // 1.778 = 0.5625, so about 58.7 degrees vertically.
    if (forcedHorizontalFov_ > 0) return HorizontalToVerticalFieldOfView(forcedHorizontalFov_, aspect());
    return fieldOfView_;
}

Rect Camera::pixelRect() const {
    float w = float(targetTexture_ ? targetTexture_->width() : Screen::width());
    float h = float(targetTexture_ ? targetTexture_->height() : Screen::height());
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    // Clamping the far edges, not the sizes, cuts off what lies outside the target: x = -0.25 with
    // width 0.5 on 800 pixels runs from 0 to 0.25, so it is 200 pixels wide.
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w), std::round((y1 - y0) * h));
}

int Camera::pixelWidth() const {
    return int(pixelRect().width);
}
int Camera::pixelHeight() const {
    return int(pixelRect().height);
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    // An empty viewport yields 1 so that the projection never divides by a zero height.
    return r.height > 0 ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // The scale is fixed at one, so a scaled object neither stretches the view nor alters depths
    // measured in world units.
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return cameraToWorldMatrix().inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView(), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.f);
    // A point in the camera's own plane has w = 0 in perspective; the tiny substitute avoids a
    // division by zero.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f, z = v.z;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    } else {
        const float t = std::tan(fieldOfView() * Mathf::Deg2Rad * 0.5f);
        // The visible half height grows with distance. At 60 degrees, aspect 2 and z = 10, the
        // right edge (nx = 1) lies at 10 * 0.577 * 2 = 11.5 units.
        view = {nx * z * t * aspect(), ny * z * t, z};
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector2& v) const {
    Vector3 a = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vector3 b = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.f});
    // Two depths on the same viewport point give the direction, which fans out in perspective and
    // stays parallel in orthographic mode.
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector2& s) const {
    Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

void Camera::Render() {
    RenderPipeline::RenderCamera(this);
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject() && c->isActiveAndEnabled() && !c->isDestroyRequested() &&
            c->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->gameObject() && c->isActiveAndEnabled() && !c->isDestroyRequested()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in registration order, so their drawing order
    // doesn't flicker between calls.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::current() {
    return currentCamera;
}

}  // namespace engine
