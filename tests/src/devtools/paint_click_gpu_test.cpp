// The paint test on the GL renderer (Xvfb in CI): a held left button paints the quad under the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/mouse.h"
#include "engine/math/rect.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "src/devtools/simple_paint_test.h"
#include "tests/engine/render/render_fixture.h"

namespace bwtest {
namespace {

using engine::Vector3;

using PaintClickGpuTest = RenderTest;

TEST_F(PaintClickGpuTest, AHeldClickPaintsThePaintableUnderTheMouse) {
    std::vector<std::string> lines;
    // The callback writes into the local `lines`, so it has to be unsubscribed before the test
    // ends.
    const int sub = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType) { lines.emplace_back(m); });
    engine::Log::SetStderrMinimum(engine::LogType::Error);
    engine::InputSystem::Reset();
    engine::InputSystem::Initialize({});

    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // The camera sits two units in front of the quad, which stays at the origin.
    cam->transform()->SetPosition({0, 0, -2});
    auto* camera = cam->AddComponent<engine::Camera>();

    bw::RegisterPaintShaders();
    engine::GameObject* quad = engine::Primitives::CreateObject(engine::PrimitiveType::Quad, "Quad");
    // The quad is inactive while its material, collider and paintable are put together, so that
    // the paintable comes to life with everything in place.
    quad->SetActive(false);
    auto texture = std::make_shared<engine::Texture2D>(512, 256, engine::TextureFormat::RGBA32, true);
    texture->Fill(engine::Color(0.8f, 0.8f, 0.8f, 1));
    texture->Apply();
    auto material = std::make_shared<engine::Material>(bw::kWoundedBodyShader);
    material->SetMainTexture(texture);
    auto* renderer = quad->GetComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    // The collider is a thin slab around the flat quad and gives the mouse ray something to hit.
    quad->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 0.02f});
    auto* paintable = quad->AddComponent<bw::Paintable>();
    quad->SetActive(true);
    auto* paint = engine::GameObject::Create("Brush")->AddComponent<bw::SimplePaintTest>();
    paint->startRenderer = renderer;
    paint->startMeshFilter = quad->GetComponent<engine::MeshFilter>();
    paint->paintColor = engine::Color(1, 0, 0, 1);
    paint->radius = 0.05f;
    RunFrames(1);
    ASSERT_TRUE(paintable->initiated);
    ASSERT_TRUE(paint->outTex);
    // From 512 down to 1 takes nine halvings, which with the full size makes ten levels.
    EXPECT_EQ(paint->outTex->mipmapCount(), 10);
    EXPECT_NE(paint->outTex->GetNativeTexture(), 0u);

    // Projecting the quad's centre to the screen keeps the test independent of the window size.
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    engine::InputSystem::QueueMouseMove({centre.x, centre.y}, {0, 0});
    engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", true);
    // The button is down for exactly two frames, and holding it repeats the paint, so two of each
    // message are expected. The release is queued before the third frame, which therefore adds
    // none.
    RunFrames(2);
    engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", false);
    RunFrames(1);

    EXPECT_NEAR(paint->transform()->position().x, 0, 0.02f) << "moved to the hit point";
    int clicks = 0, hits = 0, paints = 0;
    for (const auto& l : lines) {
        // Whole messages are compared, so longer lines that merely contain one of these words are
        // not counted.
        clicks += l == "click";
        hits += l == "hit";
        paints += l == "paint";
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(paints, 2);
    auto mask = std::make_shared<engine::Texture2D>(paintable->maskRenderTexture->width(),
                                                    paintable->maskRenderTexture->height());
    // ReadPixels reads from the active render target, so the mask has to be made active first and
    // released afterwards.
    engine::RenderTexture::SetActive(paintable->maskRenderTexture.get());
    mask->ReadPixels(engine::Rect(0, 0, float(mask->width()), float(mask->height())), 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    // The brush radius is 0.05 of a quad one unit wide. The centre is covered, while the point a
    // tenth in from the corner is over half a unit away and must stay untouched.
    EXPECT_GT(mask->GetPixel32(mask->width() / 2, mask->height() / 2).r, 200);
    EXPECT_EQ(mask->GetPixel32(mask->width() / 10, mask->height() / 10).r, 0);
    // Ends the subscription while `lines` still exists.
    engine::Log::messageReceived().Unsubscribe(sub);
    engine::InputSystem::Reset();
}

}  // namespace
}  // namespace bwtest
