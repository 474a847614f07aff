#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/flow/flow_services.h"

namespace engine {
class Camera;
}

namespace bw {

/// Applies the user's rendering preferences to its camera: near plane, post-processing and its
/// anti-aliasing ("PostProcessingAA"), an optional forced horizontal field of view, and, for a camera that
/// draws into a screen-sized texture, the texture's size and multisampling ("MSAA"). A low-resolution
/// camera's texture (LowResCamera) keeps its own size and samples.
class CameraSettings : public engine::Cloneable<CameraSettings>, public ICameraGraphicsSettings {
public:
    static constexpr float kNearClipPlane = 0.01f;

    engine::Ref<engine::Camera> settingsCamera;
    bool forceHorizontalFOV = false;
    /// Degrees.
    float forceHorizontalFovValue = 92.0f;

    void Start() override;
    // ICameraGraphicsSettings
    void LoadSettings() override;
};

/// Keeps an object at a constant apparent size: its uniform scale is its distance from the camera times
/// FixedSize times the camera's vertical field of view in degrees.
class AutoSize : public engine::Cloneable<AutoSize> {
public:
    float FixedSize = 0.005f;
    engine::Ref<engine::Camera> Camera;

    void LateUpdate() override;
};

}  // namespace bw
