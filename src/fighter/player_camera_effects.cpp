/*
 * Copies one camera's vignette strength to the core manager each time that camera is about to
 * render.
 */
#include "src/fighter/player_camera_effects.h"

#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "src/fighter/fighter_services.h"

namespace bw {

void PlayerCameraEffects::Awake() {
    subscription_ = engine::RenderPipeline::beginCameraRendering().Subscribe([this](engine::Camera* camera) {
        // The event fires for every camera, so others must be skipped.
        if (!camera || camera->gameObject() != gameObject()) return;
        if (FighterServices::coreManager)
            FighterServices::coreManager->SetVignetteValue(vignetteValue, false);
    });
}

void PlayerCameraEffects::OnDestroy() {
    // The callback captures this, so it must not outlive the component.
    if (subscription_) engine::RenderPipeline::beginCameraRendering().Unsubscribe(subscription_);
    subscription_ = 0;
}

}  // namespace bw
