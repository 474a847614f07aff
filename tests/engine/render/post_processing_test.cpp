/*
 * Checks bloom, depth of field and screen multisampling by reading single pixels near the edges of
 * a white cube on black. The fixture builds that scene and stores a screen point just beside the
 * cube. Each test then changes settings and compares newly drawn frames. Effect settings are
 * shared by the whole pipeline, while flags on the camera decide whether it takes part.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

class PostProcessingTest : public bwtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // GTEST_SKIP in the base returns from the base's SetUp alone, so without this check the
        // scene would be built with no renderer.
        if (IsSkipped()) return;
        GameObject* cube = Primitives::CreateObject(PrimitiveType::Cube);
        cube->transform()->SetPosition({0, 0, 6});
        auto m = std::make_shared<Material>("Unlit/Color");
        m->SetColor(Color::white);
        cube->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black;
        // Just beside the cube's right edge (the cube spans x -0.5..0.5 at z 5.5 in front).
        beside = camera->WorldToScreenPoint({0.62f, 0, 5.5f});
    }
    void TearDown() override {
        // These settings outlive the scene and would otherwise change the pictures of the next
        // test.
        RenderPipeline::postProcessing() = {};
        RenderPipeline::SetMsaaSampleCount(1);
        RenderTest::TearDown();
    }
    // The scene is black and white, so one channel tells the brightness.
    int BesideCube(const Texture2D& shot) { return shot.GetPixel32(int(beside.x), int(beside.y)).r; }
    Camera* camera = nullptr;
    Vector3 beside;
};

TEST_F(PostProcessingTest, BloomGlowsAroundBrightObjectsOnlyWhenSwitchedOn) {
    EXPECT_LT(BesideCube(*Frame()), 5);
    RenderPipeline::postProcessing().bloom = {true, 1.5f, 0.5f};
    EXPECT_LT(BesideCube(*Frame()), 5) << "a camera without post-processing is untouched";
    camera->renderPostProcessing = true;
    // Both switches are needed: the shared bloom setting and the camera's own flag.
    EXPECT_GT(BesideCube(*Frame()), 20);
    RenderPipeline::postProcessing().bloom.intensity = 0;
    EXPECT_LT(BesideCube(*Frame()), 5);
}

TEST_F(PostProcessingTest, DepthOfFieldBlursWhatIsOutOfFocus) {
    camera->renderPostProcessing = true;
    // Just inside the cube's edge: sharp while the cube is in focus, mixed with the background once it is
    // not.
    const Vector3 inside = camera->WorldToScreenPoint({0.44f, 0, 5.5f});
    auto insideEdge = [&](const Texture2D& shot) {
        return int(shot.GetPixel32(int(inside.x), int(inside.y)).r);
    };
    RenderPipeline::postProcessing().depthOfField = {true, 5.5f, 2.f, 1.f};
    EXPECT_EQ(insideEdge(*Frame()), 255) << "in focus at 5.5 m";
    RenderPipeline::postProcessing().depthOfField.focusDistance = 0.5f;
    RenderPipeline::postProcessing().depthOfField.focusRange = 0.5f;
    // The cube's face at 5.5 m now lies 5 m beyond the focus distance, far outside the range of
    // 0.5.
    EXPECT_LT(insideEdge(*Frame()), 235) << "out of focus, the edge softens";
    RenderPipeline::postProcessing().depthOfField.enabled = false;
    EXPECT_EQ(insideEdge(*Frame()), 255);
}

TEST_F(PostProcessingTest, ScreenMultisamplingSmoothsEdges) {
    camera->transform()->SetEulerAngles({0, 0, 20});  // slanted edges
    auto countGrey = [&](const Texture2D& shot) {
        int grey = 0;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y) {
                int r = shot.GetPixel32(x, y).r;
                // Without multisampling a pixel is either cube or background, so values between 30
                // and 225 come from partly covered pixels on the edges.
                grey += r > 30 && r < 225;
            }
        return grey;
    };
    EXPECT_EQ(countGrey(*Frame()), 0);
    RenderPipeline::SetMsaaSampleCount(4);
    EXPECT_GT(countGrey(*Frame()), 20);
    // The camera's own flag overrides the pipeline's sample count.
    camera->allowMSAA = false;
    EXPECT_EQ(countGrey(*Frame()), 0);
}

}  // namespace
