// Headless: the same API with nothing drawn. A binary of its own, since a window never opens in it.
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Starts the pipeline without a device before each test. Here Initialize answers false although
// nothing failed, so isNull is what confirms the headless mode.
class NullBackend : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_FALSE(RenderPipeline::Initialize({true, {}}));
        ASSERT_TRUE(RenderPipeline::isNull());
    }
};

TEST_F(NullBackend, CamerasNotifyInDepthOrderAndReadBacksAreBlack) {
    std::vector<std::string> order;
    auto make = [&](const char* name, float depth) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->depth = depth;
        return c;
    };
    // Created in the reverse of their depth order, so creation order cannot pass for sorting.
    Camera* late = make("Late", 2);
    Camera* early = make("Early", -1);
    auto target = std::make_shared<RenderTexture>(30, 20, 0);
    early->SetTargetTexture(target);
    Primitives::CreateObject(PrimitiveType::Cube);
    auto picture = std::make_shared<Texture2D>(30, 20);
    // Starting from white proves that the read-back wrote the pixels; black alone could be a
    // texture left untouched.
    picture->Fill(Color::white);
    int b = RenderPipeline::beginCameraRendering().Subscribe(
        [&](Camera* c) { order.push_back("begin " + c->name()); });
    // The early camera's target is still the active render texture during this notification, which
    // is what lets ReadPixels take its picture here.
    int e = RenderPipeline::endCameraRendering().Subscribe([&](Camera* c) {
        order.push_back("end " + c->name());
        if (c == early) {
            EXPECT_EQ(RenderTexture::active(), target.get());
            picture->ReadPixels(Rect(0, 0, 30, 20), 0, 0);
        }
    });
    RunFrames(1);
    // Both handlers hold references to locals of this test, so they must be gone before it
    // returns.
    RenderPipeline::beginCameraRendering().Unsubscribe(b);
    RenderPipeline::endCameraRendering().Unsubscribe(e);
    EXPECT_EQ(order, (std::vector<std::string>{"begin Early", "end Early", "begin Late", "end Late"}));
    EXPECT_EQ(picture->GetPixel32(3, 3), Color32(0, 0, 0, 0));
    (void)late;
}

TEST_F(NullBackend, ScreenSizeIsSettableForLayout) {
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    Screen::SetResolution(800, 600, FullScreenMode::FullScreenWindow);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::FullScreenWindow);
    ASSERT_FALSE(Screen::resolutions().empty());
    EXPECT_EQ(Screen::resolutions().back().width, 800);
    // Zero is stored as -1, the same value for every reader of the setting.
    Screen::SetTargetFrameRate(0);
    EXPECT_EQ(Screen::targetFrameRate(), -1);
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->rect = {0.5f, 0, 0.5f, 1};
    // The right half of an 800 by 600 screen: x starts at 0.5 * 800 = 400 and the width is 0.5 *
    // 800 = 400.
    EXPECT_EQ(cam->pixelRect(), Rect(400, 0, 400, 600));
}

TEST_F(NullBackend, GuiQueuesAndEveryDrawingCallIsSafe) {
    // Counts the queue from inside OnGUI, after its own two calls. The start value -1 tells a
    // callback that did not run from an empty queue.
    struct Drawer : Cloneable<Drawer> {
        int quads = -1;
        void OnGUI() override {
            Gui::Label(Rect(0, 0, 200, 30), "剑刃");
            Gui::DrawTexture(Rect(0, 40, 10, 10), Texture2D::whiteTexture());
            quads = Gui::queuedQuadCount();
        }
    };
    auto* d = GameObject::Create("UI")->AddComponent<Drawer>();
    auto rt = std::make_shared<RenderTexture>(8, 8);
    rt->SetAntiAliasing(8);
    EXPECT_TRUE(rt->Create());
    RunFrames(2);
    // Still 3 after two frames: quads left over from the first frame would have raised a second
    // count to 6.
    EXPECT_EQ(d->quads, 3) << "two glyphs and the texture";
    EXPECT_EQ(Texture2D::whiteTexture()->GetNativeTexture(), 0u);
}

TEST_F(NullBackend, ScreenshotRequestEndsTheRunWithAnError) {
    // The request is timed to be pending after two frames and over after four. Without a picture
    // to save, it ends by asking the engine to quit, leaving screenshotTaken false and no file
    // behind.
    RenderPipeline::RequestScreenshot(dataDir() / "shot.png", 0.05);
    RunFrames(2);
    EXPECT_FALSE(Engine::quitRequested());
    RunFrames(2);
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_FALSE(RenderPipeline::screenshotTaken());
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "shot.png"));
}

}  // namespace
