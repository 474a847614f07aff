#pragma once
#include "engine/core/component.h"

namespace bw {

/// The blood vignette of one camera, on the camera's object: when that camera is about to render, its value
/// goes to the core manager's vignette, so each split-screen view shows its own fighter's blood loss.
class PlayerCameraEffects : public engine::Cloneable<PlayerCameraEffects> {
public:
    /// Strength of the vignette, 0..1.
    float vignetteValue = 0.0f;

    void Awake() override;
    void OnDestroy() override;

private:
    int subscription_ = 0;
};

}  // namespace bw
