#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Canvas;
class RawImage;
class RenderTexture;
}  // namespace engine

namespace bw {

/// A coarse, pixelated picture: with the preference "LowRes" exactly "1" the camera draws into a small
/// texture of 192 x 108 times "RenderTextureMultiplier" pixels, which a canvas behind every other canvas
/// shows stretched over the camera's own viewport (one quarter of a four-way split screen shows only its
/// quarter). Otherwise it creates nothing and the camera draws to the screen. Read once, when created.
class LowResCamera : public engine::Cloneable<LowResCamera> {
public:
    static constexpr int kBaseWidth = 192;
    static constexpr int kBaseHeight = 108;
    static constexpr int kDefaultMultiplier = 2;
    /// 20 already gives 3840 x 2160; a bigger stored value is not a low resolution.
    static constexpr int kMaxMultiplier = 20;
    static constexpr int kDefaultAntiAliasing = 2;

    engine::Ref<engine::Camera> settingsCamera;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    engine::Ref<engine::Canvas> cameraCanvas;
    engine::Ref<engine::RawImage> rawImage;

    void Awake() override;
    /// Keeps the picture on the camera's viewport (the fight set-up sets it after adding the component).
    void LateUpdate() override;
    void OnDestroy() override;

    /// The multiplier a stored value gives: below 1 or above kMaxMultiplier falls back to the default.
    static int MultiplierFromPreference(int stored);
    /// 1, 2, 4 or 8; anything else falls back to the default.
    static int AntiAliasingFromPreference(int stored);
};

}  // namespace bw
