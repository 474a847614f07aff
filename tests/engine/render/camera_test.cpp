/*
 * Checks a camera's coordinate conversions and then what cameras put on the screen. The first
 * group is arithmetic on a screen of fixed size. The second renders a frame, reads single pixels
 * back and sorts them by hue, using unlit materials so that a colour does not depend on lighting.
 * MakeCamera serves both groups, and the cases then set viewport, clear mode, depth or layers on
 * the camera it returns.
 */
#include <SDL.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/window.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

// The position is set before LookAt because the direction is worked out from where the object
// stands. The two points must differ, or there is no direction to look in.
Camera* MakeCamera(const Vector3& pos, const Vector3& lookAt, const char* name = "Camera") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(lookAt);
    return go->AddComponent<Camera>();
}

// Conversions are pure math; they hold with or without a GPU.
class CameraMath : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The size fixes the numbers used below: an aspect of 4:3 and a centre at (400, 300).
        Screen::SetSize(800, 600);
    }
};

TEST_F(CameraMath, WorldScreenAndViewportConversionsRoundTrip) {
    // The cases cover the full screen, the right half, which is pixels 400 to 800 across, and an
    // orthographic band from 150 to 450 in height. An offset or scale left out of one conversion
    // shows up in the last two.
    struct Case {
        bool orthographic;
        Rect rect;
    };
    for (const Case& c :
         {Case{false, {0, 0, 1, 1}}, Case{false, {0.5f, 0, 0.5f, 1}}, Case{true, {0, 0.25f, 1, 0.5f}}}) {
        Camera* cam = MakeCamera({1, 2, -5}, {0, 0.5f, 0});
        cam->orthographic = c.orthographic;
        cam->rect = c.rect;
        const Vector3 world{0.4f, 1.1f, 0.7f};
        const Vector3 screen = cam->WorldToScreenPoint(world);
        const Rect px = cam->pixelRect();
        EXPECT_TRUE(px.Contains({screen.x, screen.y})) << "inside its own viewport";
        // The z of a screen point is the distance along the view direction, not the straight line
        // to the camera. ScreenToWorldPoint needs this same z to find the point again.
        EXPECT_NEAR(screen.z, Vector3::Dot(world - cam->transform()->position(), cam->transform()->forward()),
                    1e-3f);
        const Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR((back - world).magnitude(), 0.f, 1e-3f);
        // Viewport coordinates run from 0 to 1 within the camera's own rectangle, so converting
        // them to the screen has to bring in its offset and size again.
        const Vector3 vp = cam->WorldToViewportPoint(world);
        EXPECT_NEAR((cam->ViewportToScreenPoint(vp) - screen).magnitude(), 0.f, 1e-3f);

        const Ray ray = cam->ScreenPointToRay(screen);
        const Vector3 toPoint = world - ray.origin;
        // The cross product is zero when the ray and the line to the point are parallel. That
        // would also hold for a ray pointing the opposite way, which the dot product below rules
        // out.
        EXPECT_NEAR(Vector3::Cross(ray.direction, toPoint).magnitude(), 0.f, 1e-3f)
            << "the ray passes the point";
        EXPECT_GT(Vector3::Dot(ray.direction, toPoint), 0.f);
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraMath, ViewportCentreIsTheViewDirectionAndYRunsUp) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 10});
    const Vector3 centre = cam->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    // The middle of the screen is (400, 300). With a vertical field of view of 60 degrees, a point
    // 1 up at distance 10 lands near y = 352, and one 1 to the right near x = 452.
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 300.f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 400.f);
}

TEST_F(CameraMath, ForcedHorizontalFieldOfViewFollowsTheAspect) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    cam->SetForcedHorizontalFieldOfView(92);
    // The vertical angle is derived from the forced horizontal one: at 4:3, 92 degrees across give
    // about 75.7 degrees in height.
    EXPECT_NEAR(Camera::VerticalToHorizontalFieldOfView(cam->fieldOfView(), cam->aspect()), 92.f, 1e-3f);
    // Doubling the width must lower the vertical angle, to about 42.4 degrees, without another
    // call to the setter.
    Screen::SetSize(1600, 600);
    EXPECT_NEAR(Camera::VerticalToHorizontalFieldOfView(cam->fieldOfView(), cam->aspect()), 92.f, 1e-3f);
    EXPECT_LT(cam->fieldOfView(), 60.f);
    // Zero ends the forcing and brings back the vertical angle of 60 from before.
    cam->SetForcedHorizontalFieldOfView(0);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 60.f);
}

TEST_F(CameraMath, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 1}, "Other");
    // An enabled camera without the tag does not count as main.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* mainCam = MakeCamera({0, 0, 0}, {0, 0, 1}, "Main");
    mainCam->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), mainCam);
    mainCam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The other camera was made first, so creation order would put it in front; its greater depth
    // moves it to the back. The main camera is enabled again before the list is read, which gives
    // two entries.
    other->depth = 5;
    mainCam->SetEnabled(true);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.back(), other) << "depth order";
}

using CameraRender = bwtest::RenderTest;

TEST_F(CameraRender, TwoViewportsDrawSideBySide) {
    GameObject* cube = Primitives::CreateObject(PrimitiveType::Cube);
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(Color::green);
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    // Both cameras stand at the same place, so the cube appears in the middle of each half, at a
    // quarter and three quarters of the width.
    Camera* left = MakeCamera({0, 0, -3}, {0, 0, 0}, "Left");
    left->rect = {0, 0, 0.5f, 1};
    left->clearFlags = CameraClearFlags::SolidColor;
    left->backgroundColor = Color::red;
    Camera* right = MakeCamera({0, 0, -3}, {0, 0, 0}, "Right");
    right->rect = {0.5f, 0, 0.5f, 1};
    right->clearFlags = CameraClearFlags::SolidColor;
    right->backgroundColor = Color::blue;

    auto shot = Frame();
    // Each half shows its own background at the edges and the cube at its own centre.
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(5, kHeight / 2)), 'r');
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(kWidth - 5, kHeight / 2)), 'b');
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(kWidth / 4, kHeight / 2)), 'g');
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(3 * kWidth / 4, kHeight / 2)), 'g');
    // Two pixels either side of the seam show that clearing is confined to the viewport. If the
    // right camera cleared the whole target, this pixel would be blue.
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(kWidth / 2 - 2, kHeight / 2)), 'r')
        << "left view stops at the middle";
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(kWidth / 2 + 2, kHeight / 2)), 'b');
}

TEST_F(CameraRender, AShownWindowTakesTheFrameInItsOwnFramebufferWithDepth) {
    GameObject* cube = Primitives::CreateObject(PrimitiveType::Cube);
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(Color::green);
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    GameObject* behind = Primitives::CreateObject(PrimitiveType::Cube);
    // The far cube's front face is 4.5 away with a half width of 1.5, a ratio of 0.33; the near
    // one has 0.5 / 2.5 = 0.2. The far cube therefore shows as a blue border around the green one,
    // and the sample 45 pixels off centre falls on it.
    behind->transform()->SetPosition({0, 0, 2});
    behind->transform()->SetLocalScale({3, 3, 1});
    auto b = std::make_shared<Material>("Unlit/Color");
    b->SetColor(Color::blue);
    behind->GetComponent<MeshRenderer>()->SetSharedMaterial(b);
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::red;
    auto* window = static_cast<SDL_Window*>(Window::nativeHandle());
    EXPECT_FALSE(Window::drawsDirectly()) << "a hidden window draws off-screen";
    SDL_ShowWindow(window);
    // Read in the frame, before the window shows it: the window's own buffer is not kept after that.
    std::shared_ptr<Texture2D> shot;
    bool direct = false;
    // The callback writes to local variables by reference, so it has to be unsubscribed before
    // they go out of scope.
    const int id = RenderPipeline::overlayRendering().Subscribe([&] {
        direct = Window::drawsDirectly();
        shot = RenderPipeline::CaptureScreen();
    });
    RunFrames(1);
    RenderPipeline::overlayRendering().Unsubscribe(id);
    // The window is hidden before the checks, because a failing ASSERT leaves the function at once
    // and would keep it shown for later cases.
    SDL_HideWindow(window);
    EXPECT_TRUE(direct);
    ASSERT_TRUE(shot);
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(5, kHeight / 2)), 'r');
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(kWidth / 2, kHeight / 2)), 'g')
        << "the near cube hides the far one";
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(kWidth / 2 + 45, kHeight / 2)), 'b');
}

TEST_F(CameraRender, CullingMaskHidesOtherLayersAndLaterDepthDrawsOnTop) {
    GameObject* cube = Primitives::CreateObject(PrimitiveType::Cube);
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(Color::green);
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    cube->SetLayer(8);
    Camera* cam = MakeCamera({0, 0, -3}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    // Bit n of the mask stands for layer n. Inverting 1 << 8 leaves out layer 8 alone, and the
    // plain value below draws nothing but that layer.
    cam->cullingMask = ~(1u << 8);
    EXPECT_NE(bwtest::Hue(Frame()->GetPixel32(kWidth / 2, kHeight / 2)), 'g');
    cam->cullingMask = 1u << 8;
    EXPECT_EQ(bwtest::Hue(Frame()->GetPixel32(kWidth / 2, kHeight / 2)), 'g');

    // A second camera of greater depth clearing to blue covers the first.
    Camera* over = MakeCamera({0, 0, -3}, {0, 0, 0}, "Over");
    over->depth = 1;
    over->clearFlags = CameraClearFlags::SolidColor;
    over->backgroundColor = Color::blue;
    // An empty mask draws no objects, so whatever this camera changes on the screen comes from its
    // clear.
    over->cullingMask = 0;
    EXPECT_EQ(bwtest::Hue(Frame()->GetPixel32(kWidth / 2, kHeight / 2)), 'b');
    // With a depth-only clear it keeps what the first camera drew.
    over->clearFlags = CameraClearFlags::Depth;
    // The first camera still draws layer 8, so its green cube shows through once the second one
    // stops clearing colour.
    EXPECT_EQ(bwtest::Hue(Frame()->GetPixel32(kWidth / 2, kHeight / 2)), 'g');
}

}  // namespace
