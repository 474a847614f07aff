#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/ray.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// Post-process anti-aliasing of a camera (multisampling is separate: RenderPipeline::msaaSampleCount).
enum class AntialiasingMode { None, Fast, SubpixelMorphological };

/// A view of the scene: where it looks from (its transform; +Z is the view direction), how it projects, which
/// layers it sees and where it draws (a normalised part of the screen or of its target texture).
/// Screen and pixel coordinates have their origin at the bottom left; viewport coordinates run 0..1.
class Camera : public Cloneable<Camera> {
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    /// Vertical field of view in degrees (perspective). With a forced horizontal field of view this reports
    /// the vertical angle that gives it at the current aspect.
    float fieldOfView() const;
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Keeps the horizontal field of view at this many degrees whatever the aspect; 0 switches it off.
    void SetForcedHorizontalFieldOfView(float degrees) { forcedHorizontalFov_ = degrees; }
    float forcedHorizontalFieldOfView() const { return forcedHorizontalFov_; }
    static float VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect);
    static float HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspect);

    bool orthographic = false;
    /// Half the vertical size of the view in world units (orthographic).
    float orthographicSize = 5.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;

    /// Width / height of what it draws; follows the viewport unless SetAspect fixed it.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0; }

    /// Normalised viewport within the target (x, y from the bottom left, width, height), e.g. (0, 0, 0.5, 1)
    /// for the left half of a split screen.
    Rect rect = {0, 0, 1, 1};
    /// The viewport in pixels of the target.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = {0.19f, 0.30f, 0.47f, 1.f};
    /// Cameras draw in ascending depth; later ones draw over earlier ones.
    float depth = 0;
    /// Bit per layer; a renderer is drawn when the bit of its object's layer is set.
    uint32_t cullingMask = 0xFFFFFFFFu;

    /// Where it draws; nullptr draws to the screen.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }

    /// Whether multisampling applies to this camera when it draws to the screen.
    bool allowMSAA = true;
    AntialiasingMode antialiasing = AntialiasingMode::None;
    /// Whether the post-processing effects (bloom, depth of field) apply to this camera.
    bool renderPostProcessing = false;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    /// World point to pixels (z: distance in front of the camera along its view direction).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// World point to viewport coordinates 0..1 (z as above).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// Pixels with z = distance in front of the camera to a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// The ray from the near plane through a pixel.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const {
        return ScreenPointToRay(Vector2{screen.x, screen.y});
    }
    Ray ViewportPointToRay(const Vector2& viewport) const;

    /// Draws this camera now (outside the frame's own pass), with the same notifications.
    void Render();

    /// The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();
    /// Enabled cameras on active objects, in depth order.
    static std::vector<Camera*> allCameras();
    /// The camera being drawn (during its notifications and drawing), else nullptr.
    static Camera* current();

    static const std::vector<Camera*>& registry();

private:
    float fieldOfView_ = 60.f;
    float forcedHorizontalFov_ = 0.f;
    float aspect_ = 0.f;
    std::shared_ptr<RenderTexture> targetTexture_;
};

}  // namespace engine
