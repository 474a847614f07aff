// The low-resolution camera output: switched on by "LowRes" "1" alone, sized by its multiplier.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/core/preference_store.h"
#include "src/modes/camera_settings.h"
#include "src/modes/low_res_camera.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::LowResCamera;
using bw::PreferenceStore::SetInt;
using bw::PreferenceStore::SetString;

// Preferences have to be written before Make is called: the first test checks the texture and
// canvas straight afterwards, without running a frame, so they are set up while the component is
// added.
class LowResCameraTest : public EngineTest {
protected:
    LowResCamera* Make() {
        // The object's name matters, because the canvas name is built from it: "Camera1" gives
        // "CameraCanvas(Camera1)".
        engine::GameObject* object = engine::GameObject::Create("Camera1");
        object->AddComponent<engine::Camera>();
        return object->AddComponent<LowResCamera>();
    }
};

TEST_F(LowResCameraTest, ThePreferencesSetTheTextureOrLeaveTheCameraAlone) {
    // An empty optional leaves that preference unset, which is a different input from a stored bad
    // value.
    struct Case {
        std::optional<std::string> lowRes;
        std::optional<int> multiplier;
        std::optional<int> samples;
        int width, height, expectedSamples;  // width 0: the mode stays off
    };
    // The size is 192 by 108 times the multiplier: 3 gives 576 by 324, and the default of 2 gives
    // 384 by 216. Sample counts 4 and 8 are kept, while 3 and 16 become 2. The two fallbacks are
    // independent: multiplier 100000 with 8 samples returns to the default size but keeps its 8
    // samples.
    const Case cases[] = {
        {"1", {}, {}, 384, 216, 2}, {"1", 3, {}, 576, 324, 2},     {"1", 1, 4, 192, 108, 4},
        {"1", 0, 3, 384, 216, 2},  // below 1 and an odd sample count fall back to the defaults
        {"1", -5, 16, 384, 216, 2}, {"1", 100000, 8, 384, 216, 8},  // not a low resolution
        {"true", {}, {}, 0, 0, 0},  {"01", {}, {}, 0, 0, 0},       {"0", {}, {}, 0, 0, 0},
        {{}, {}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Without this, a case that leaves a preference missing would read the value stored by the
        // case before it.
        bw::PreferenceStore::DeleteAll();
        if (c.lowRes) SetString("LowRes", *c.lowRes);
        if (c.multiplier) SetInt("RenderTextureMultiplier", *c.multiplier);
        if (c.samples) SetInt("AntiAliasing", *c.samples);
        const std::string what = "LowRes " + c.lowRes.value_or("(missing)") + ", multiplier " +
                                 (c.multiplier ? std::to_string(*c.multiplier) : "(missing)");
        LowResCamera* lowRes = Make();
        engine::Camera* camera = lowRes->GetComponent<engine::Camera>();
        if (c.width == 0) {
            EXPECT_EQ(lowRes->renderTexture, nullptr) << what;
            EXPECT_EQ(camera->targetTexture(), nullptr) << what;
            EXPECT_FALSE(lowRes->cameraCanvas) << what;
        } else {
            ASSERT_NE(lowRes->renderTexture, nullptr) << what;
            EXPECT_EQ(lowRes->renderTexture->width(), c.width) << what;
            EXPECT_EQ(lowRes->renderTexture->height(), c.height) << what;
            EXPECT_EQ(lowRes->renderTexture->antiAliasing(), c.expectedSamples) << what;
            EXPECT_EQ(lowRes->renderTexture->depth(), 32) << what;
            EXPECT_EQ(lowRes->renderTexture->filterMode(), engine::FilterMode::Point) << what;
            EXPECT_EQ(camera->targetTexture(), lowRes->renderTexture) << what;
            ASSERT_TRUE(lowRes->cameraCanvas) << what;
            EXPECT_EQ(lowRes->cameraCanvas->gameObject()->name(), "CameraCanvas(Camera1)");
            EXPECT_EQ(lowRes->cameraCanvas->sortingOrder, -1);
            EXPECT_EQ(lowRes->rawImage->texture, lowRes->renderTexture);
        }
        // Destruction is checked after a frame has run. Each case reuses the same object name, so
        // a canvas left behind would also be found by the next case's check.
        engine::Destroy(lowRes->gameObject());
        RunFrames(1);
        EXPECT_EQ(engine::GameObject::Find("CameraCanvas(Camera1)"), nullptr)
            << "the canvas goes with its camera";
    }
}

TEST_F(LowResCameraTest, CameraSettingsKeepsTheSmallTextureAndThePictureCoversItsOwnViewport) {
    SetString("LowRes", "1");
    // The low-resolution texture takes its samples from "AntiAliasing", so this setting must not
    // change them: the count stays at the default 2 even with CameraSettings on the same object.
    SetInt("MSAA", 8);
    LowResCamera* lowRes = Make();
    lowRes->gameObject()->AddComponent<bw::CameraSettings>();
    engine::Camera* camera = lowRes->GetComponent<engine::Camera>();
    // The viewport is changed after the component was set up, so the picture has to pick it up
    // during the next frame.
    camera->rect = {0.5f, 0.0f, 0.5f, 0.5f};
    RunFrames(1);
    EXPECT_EQ(camera->targetTexture(), lowRes->renderTexture);
    EXPECT_EQ(lowRes->renderTexture->width(), 384);
    EXPECT_EQ(lowRes->renderTexture->height(), 216);
    EXPECT_EQ(lowRes->renderTexture->antiAliasing(), 2);
    // Shows that CameraSettings really ran, so the unchanged texture above is not just the result
    // of it doing nothing.
    EXPECT_FLOAT_EQ(camera->nearClipPlane, bw::CameraSettings::kNearClipPlane);

    const engine::RawImage* image = lowRes->rawImage.get();
    const auto* rect = image->GetComponent<engine::RectTransform>();
    // The anchors are the viewport's corners: x runs from 0.5 to 0.5 + 0.5 = 1, and y from 0 to 0
    // + 0.5 = 0.5. The uvRect repeats the same region, so the image shows just the part of the
    // texture that the camera draws into.
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.5f);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.5f);
    EXPECT_FLOAT_EQ(image->uvRect.x, 0.5f);
    EXPECT_FLOAT_EQ(image->uvRect.width, 0.5f);
    EXPECT_FLOAT_EQ(image->uvRect.height, 0.5f);
}

}  // namespace
}  // namespace bwtest
