#include "src/modes/low_res_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/core/preference_store.h"

namespace bw {

int LowResCamera::MultiplierFromPreference(int stored) {
    return stored >= 1 && stored <= kMaxMultiplier ? stored : kDefaultMultiplier;
}

int LowResCamera::AntiAliasingFromPreference(int stored) {
    return stored == 1 || stored == 2 || stored == 4 || stored == 8 ? stored : kDefaultAntiAliasing;
}

void LowResCamera::Awake() {
    if (PreferenceStore::GetString("LowRes", "0") != "1") return;
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Warning("LowResCamera on \"" + gameObject()->name() +
                             "\" without a camera: nothing to draw small");
        return;
    }
    settingsCamera = camera;
    const int m =
        MultiplierFromPreference(PreferenceStore::GetInt("RenderTextureMultiplier", kDefaultMultiplier));
    renderTexture = std::make_shared<engine::RenderTexture>(kBaseWidth * m, kBaseHeight * m, 32);
    renderTexture->SetWrapMode(engine::TextureWrapMode::Clamp);
    renderTexture->SetFilterMode(engine::FilterMode::Point);
    renderTexture->SetAntiAliasing(
        AntiAliasingFromPreference(PreferenceStore::GetInt("AntiAliasing", kDefaultAntiAliasing)));
    renderTexture->Create();
    camera->SetTargetTexture(renderTexture);

    engine::GameObject* canvasObject =
        engine::GameObject::Create("CameraCanvas(" + gameObject()->name() + ")");
    canvasObject->AddComponent<engine::RectTransform>();
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
    canvas->sortingOrder = -1;
    cameraCanvas = canvas;

    engine::GameObject* imageObject = engine::GameObject::Create("rawImage", canvasObject->transform());
    auto* rect = imageObject->AddComponent<engine::RectTransform>();
    imageObject->transform()->SetLocalPosition(engine::Vector3(0.0f, 0.0f, -100.0f));
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({1.0f, 1.0f});
    auto* image = imageObject->AddComponent<engine::RawImage>();
    image->texture = renderTexture;
    rawImage = image;
    LateUpdate();
}

void LowResCamera::LateUpdate() {
    engine::Camera* camera = settingsCamera.get();
    engine::RawImage* image = rawImage.get();
    if (!camera || !image) return;
    // The camera draws into its viewport's part of the texture; that part goes to the same part of the
    // screen.
    const engine::Rect view = camera->rect;
    image->uvRect = view;
    if (auto* rect = image->GetComponent<engine::RectTransform>()) {
        rect->anchorMin = {view.x, view.y};
        rect->anchorMax = {view.x + view.width, view.y + view.height};
    }
}

void LowResCamera::OnDestroy() {
    if (engine::Canvas* canvas = cameraCanvas.get()) engine::Destroy(canvas->gameObject());
}

}  // namespace bw
