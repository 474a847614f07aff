/*
 * Brings a camera in line with the stored rendering preferences, at start and again whenever
 * LoadSettings is called. The second half touches only cameras that draw into a texture. AutoSize,
 * separate from this, rescales its object each frame to offset distance and field of view.
 */
#include "src/modes/camera_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "src/core/preference_store.h"
#include "src/modes/low_res_camera.h"

namespace bw {

namespace {
engine::AntialiasingMode AntialiasingFromPreference(int value) {
    // 1 and unknown values both give Fast, which matches the default of 1 used when reading the
    // preference.
    switch (value) {
        case 0:
            return engine::AntialiasingMode::None;
        case 2:
            return engine::AntialiasingMode::SubpixelMorphological;
        default:
            return engine::AntialiasingMode::Fast;
    }
}
int SamplesFromPreference(int value) {
    // Other counts, such as 0 or 3, fall back to one sample.
    return value == 1 || value == 2 || value == 4 || value == 8 ? value : 1;
}
}  // namespace

void CameraSettings::Start() {
    settingsCamera = GetComponent<engine::Camera>();
    LoadSettings();
}

void CameraSettings::LoadSettings() {
    engine::Camera* camera = settingsCamera.get();
    if (!camera) return;
    camera->nearClipPlane = kNearClipPlane;
    camera->renderPostProcessing = true;
    camera->antialiasing = AntialiasingFromPreference(PreferenceStore::GetInt("PostProcessingAA", 1));
    // The camera stores a vertical angle, so the forced one is converted by aspect: 92 degrees
    // across at 16:9 is about 60 degrees high.
    if (forceHorizontalFOV)
        camera->SetFieldOfView(
            engine::Camera::HorizontalToVerticalFieldOfView(forceHorizontalFovValue, camera->aspect()));
    const std::shared_ptr<engine::RenderTexture>& texture = camera->targetTexture();
    if (!texture) return;
    // The low-resolution picture is small on purpose.
    if (const LowResCamera* lowRes = GetComponent<LowResCamera>(); lowRes && lowRes->renderTexture == texture)
        return;
    texture->Release();
    texture->SetSize(engine::Screen::width(), engine::Screen::height());
    texture->SetAntiAliasing(SamplesFromPreference(PreferenceStore::GetInt("MSAA", 1)));
    camera->ResetAspect();
}

void AutoSize::LateUpdate() {
    const engine::Camera* camera = Camera.get();
    if (!camera) return;
    const float distance =
        engine::Vector3::Distance(camera->transform()->position(), transform()->position());
    // At distance 10, FixedSize 0.005 and 60 degrees the scale is 3; at distance 20 it is 6.
    const float s = distance * FixedSize * camera->fieldOfView();
    transform()->SetLocalScale(engine::Vector3(s, s, s));
}

}  // namespace bw
