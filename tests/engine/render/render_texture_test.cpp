// Drawing into textures: camera targets with multisampling, command buffers, buffers bound by name, passes.
#include "engine/render/render_texture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/command_buffer.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

// Builds the small scenes of these tests: unlit cubes, whose pixels show exactly the material's
// colour, and a camera aimed at the origin over a black background.
class RenderTextureTest : public bwtest::RenderTest {
protected:
    GameObject* ColoredCube(const Color& c, const Vector3& pos = Vector3::zero) {
        GameObject* cube = Primitives::CreateObject(PrimitiveType::Cube);
        cube->transform()->SetPosition(pos);
        auto m = std::make_shared<Material>("Unlit/Color");
        m->SetColor(c);
        cube->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        return cube;
    }
    Camera* Cam(const Vector3& pos = {0, 0, -3}) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(pos);
        // The position must be set first, as the direction to the origin is worked out from it.
        go->transform()->LookAt(Vector3::zero);
        Camera* c = go->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color::black;
        return c;
    }
};

TEST_F(RenderTextureTest, MultisampledTargetReadsBackWhatWasDrawnAfterTheCameraRendered) {
    ColoredCube(Color(0.f, 1.f, 0.f));
    Camera* cam = Cam();
    auto target = std::make_shared<RenderTexture>(300, 200, 0);
    target->SetAntiAliasing(4);
    cam->SetTargetTexture(target);
    // As a preview-image generator does: copy the picture in the after-render notification.
    auto picture = std::make_shared<Texture2D>(300, 200);
    int copies = 0;
    // The copy is made while the camera's target is still the one to read from. With 4 samples per
    // pixel, the samples must already be resolved to one colour at this point for ReadPixels to
    // see the drawn picture.
    int sub = RenderPipeline::endCameraRendering().Subscribe([&](Camera* c) {
        if (c != cam) return;
        picture->ReadPixels(Rect(0, 0, 300, 200), 0, 0);
        picture->Apply();
        ++copies;
    });
    RunFrames(1);
    // The handler refers to locals of this test and must not outlive it.
    RenderPipeline::endCameraRendering().Unsubscribe(sub);
    ASSERT_EQ(copies, 1);
    const Color32 centre = picture->GetPixel32(150, 100);
    EXPECT_EQ(centre, Color32(0, 255, 0, 255));
    EXPECT_EQ(picture->GetPixel32(2, 2), Color32(0, 0, 0, 255));
    // The cube's edge is smoothed: some pixel on its silhouette lies between background and cube.
    bool blended = false;
    // Row 100 runs through the middle of the cube and so crosses its left and right edges; one
    // in-between green value is enough.
    for (int x = 0; x < 300 && !blended; ++x) {
        uint8_t g = picture->GetPixel32(x, 100).g;
        blended = g > 20 && g < 235;
    }
    EXPECT_TRUE(blended) << "4x multisampling resolves to intermediate colours on edges";
    // Nothing reached the screen: the camera drew only into its texture.
    EXPECT_EQ(Frame()->GetPixel32(kWidth / 2, kHeight / 2), Color32(0, 0, 0, 255));
}

// The shader maps uv 0..1 to clip space -1..1, so the mesh fills the target by its texture layout
// and no camera is involved. Culling and depth tests are off, because a layout in uv space may
// wind either way and has no depth.
TEST_F(RenderTextureTest, CommandBufferDrawsARendererInTextureSpaceIntoSingleChannelTarget) {
    // A paint-style shader: the mesh is drawn where its texture coordinates lie.
    auto uvShader =
        Shader::Create("Test/UVSpace", R"(
#ifdef BW_VERTEX
void main() { gl_Position = vec4(bw_UV0 * 2.0 - 1.0, 0.0, 1.0); }
#endif
#ifdef BW_FRAGMENT
uniform float _Value;
void main() { bw_FragColor = vec4(_Value, 0.0, 0.0, 1.0); }
#endif
)",
                       RenderState{BlendMode::Opaque, false, CompareFunction::Always, CullMode::Off});
    GameObject* quad = Primitives::CreateObject(PrimitiveType::Quad);
    auto paint = std::make_shared<Material>(uvShader);
    paint->SetFloat("_Value", 0.5f);
    auto mask = std::make_shared<RenderTexture>(64, 64, 0, RenderTextureFormat::R8);
    auto copy = std::make_shared<RenderTexture>(64, 64, 0);

    // The calls on the buffer record work in order: choose the target, clear it, draw with the
    // given material instead of the renderer's own, then copy. The drawing happens in
    // ExecuteCommandBuffer, so the pictures can be read after that.
    CommandBuffer cb("CommmandBuffer - Test");
    cb.SetRenderTarget(mask);
    cb.ClearRenderTarget(true, true, Color::clear);
    cb.DrawRenderer(quad->GetComponent<MeshRenderer>(), paint, 0);
    cb.Blit(mask, copy);
    Graphics::ExecuteCommandBuffer(cb);
    cb.Clear();
    EXPECT_EQ(cb.sizeInCommands(), 0);

    // ReadPixels takes its pixels from the active render texture, so the target is made active for
    // the read and released again afterwards.
    auto read = [](RenderTexture* rt) {
        auto t = std::make_shared<Texture2D>(rt->width(), rt->height());
        RenderTexture::SetActive(rt);
        t->ReadPixels(Rect(0, 0, float(rt->width()), float(rt->height())), 0, 0);
        RenderTexture::SetActive(nullptr);
        return t;
    };
    // The quad's uvs cover the whole texture; one channel reads back as (r, 0, 0, 1).
    EXPECT_NEAR(read(mask.get())->GetPixel32(32, 32).r, 128, 1);
    EXPECT_NEAR(read(copy.get())->GetPixel32(5, 60).r, 128, 1);
    EXPECT_EQ(read(copy.get())->GetPixel32(5, 60).g, 0);
}

TEST_F(RenderTextureTest, IndirectInstancedDrawReadsMatricesFromABufferBoundByName) {
    // A decal-style shader: one matrix per instance in a structured buffer of 64-byte elements.
    auto decal = Shader::Create("Test/Decals", R"(
#ifdef BW_VERTEX
uniform samplerBuffer position_buffer_1;
void main() {
    mat4 m = bw_FetchMatrix(position_buffer_1, gl_InstanceID);
    gl_Position = bw_MatrixVP * m * vec4(bw_Vertex, 1.0);
}
#endif
#ifdef BW_FRAGMENT
void main() { bw_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)");
    auto mesh = Primitives::Quad();
    auto material = std::make_shared<Material>(decal);
    // Two quads in view at x = -1.5 and 1.5, and a third far below the picture, which counts as an
    // instance but is not seen.
    std::vector<Matrix4x4> ring = {Matrix4x4::TRS({-1.5f, 0, 0}, Quaternion::identity, Vector3::one * 0.8f),
                                   Matrix4x4::TRS({1.5f, 0, 0}, Quaternion::identity, Vector3::one * 0.8f),
                                   Matrix4x4::TRS({0, -100, 0}, Quaternion::identity, Vector3::one * 0.1f)};
    // One element per matrix: 16 floats of 4 bytes make 64 bytes.
    auto positions = std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Structured, 3, 64);
    positions->SetData(ring);
    material->SetBuffer("position_buffer_1", positions);
    auto args = std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::IndirectArguments, 1, 20);
    // Five 32-bit values, 20 bytes, in the fixed order of an indirect draw: index count, instance
    // count, first index, base vertex, first instance. The 3 must match the matrices in the
    // buffer.
    std::vector<uint32_t> a = {uint32_t(mesh->GetIndexCount(0)), 3, uint32_t(mesh->GetIndexStart(0)),
                               uint32_t(mesh->GetBaseVertex(0)), 0};
    args->SetData(a);
    Cam({0, 0, -4});
    // This queues the draw for the next frame, so it has to come before Frame. The bounds reach
    // 100 in each direction to take in the far instance.
    Graphics::DrawMeshInstancedIndirect(mesh, 0, material, Bounds(Vector3::zero, Vector3::one * 200), args);
    auto shot = Frame();
    // A camera need not be the main one, so the first in the list serves when there is none.
    Camera* cam = Camera::main() ? Camera::main() : Camera::allCameras()[0];
    auto isMagenta = [](Color32 c) { return c.r > 200 && c.b > 200 && c.g < 50; };
    EXPECT_TRUE(isMagenta(bwtest::PixelOf(*shot, *cam, {-1.5f, 0, 0})));
    EXPECT_TRUE(isMagenta(bwtest::PixelOf(*shot, *cam, {1.5f, 0, 0})));
    // Quads 0.8 wide around -1.5 and 1.5 end at -1.1 and 1.1, so the origin shows background.
    EXPECT_FALSE(isMagenta(bwtest::PixelOf(*shot, *cam, {0, 0, 0})));
    // Queued draws last one frame.
    EXPECT_FALSE(isMagenta(bwtest::PixelOf(*Frame(), *cam, {1.5f, 0, 0})));
}

// A thousand vec4 of 16 bytes make 16000 bytes, which fits the 16384 that OpenGL guarantees for a
// uniform block. The array is set under the block's name, not under the name of the member inside
// it.
TEST_F(RenderTextureTest, LongVectorArraysGoThroughAUniformBlockOfTheirName) {
    auto shader = Shader::Create("Test/Block", R"(
#ifdef BW_VERTEX
void main() { gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0); }
#endif
#ifdef BW_FRAGMENT
layout(std140) uniform _PainterPositions { vec4 points[1000]; };
uniform int _PainterPositionCount;
void main() { bw_FragColor = vec4(points[_PainterPositionCount - 1].xyz, 1.0); }
#endif
)");
    GameObject* cube = Primitives::CreateObject(PrimitiveType::Cube);
    auto m = std::make_shared<Material>(shader);
    std::vector<Vector4> points(1000, Vector4(1, 0, 0, 0));
    // The shader reads index count - 1, and 999 - 1 = 998. The other entries are red, so a wrong
    // offset or count would show red instead of blue.
    points[998] = Vector4(0, 0, 1, 0);
    m->SetVectorArray("_PainterPositions", points);
    m->SetInt("_PainterPositionCount", 999);
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    Cam();
    EXPECT_EQ(Frame()->GetPixel32(kWidth / 2, kHeight / 2), Color32(0, 0, 255, 255));
    // A changed array is uploaded again.
    points[998] = Vector4(0, 1, 0, 0);
    m->SetVectorArray("_PainterPositions", points);
    EXPECT_EQ(Frame()->GetPixel32(kWidth / 2, kHeight / 2), Color32(0, 255, 0, 255));
}

TEST_F(RenderTextureTest, FullScreenPassDrawsOverTheCameraPicture) {
    ColoredCube(Color::white);
    Cam();
    auto vignette = std::make_shared<Material>("FullScreen/Vignette");
    vignette->SetColor(Color::red);
    vignette->SetFloat("_Active", 0.f);
    vignette->SetFloat("_Intensity", 1.f);
    // The pass stays registered for both frames; changing _Active on the shared material is enough
    // to switch its effect.
    RenderPipeline::AddFullScreenPass(vignette);
    auto off = Frame();
    vignette->SetFloat("_Active", 1.f);
    auto on = Frame();
    // The pass list belongs to the pipeline, not to the scene, so a pass left in it would draw
    // over later tests. The checks on the first picture come after the second capture, so each
    // capture must be a texture of its own.
    RenderPipeline::RemoveFullScreenPass(vignette);
    EXPECT_EQ(off->GetPixel32(2, 2), Color32(0, 0, 0, 255));
    EXPECT_GT(on->GetPixel32(2, 2).r, 150) << "the corners turn red";
    EXPECT_EQ(on->GetPixel32(kWidth / 2, kHeight / 2), Color32(255, 255, 255, 255))
        << "the centre stays clear";
}

TEST_F(RenderTextureTest, InstancedDrawPlacesEveryCopy) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(Color::green);
    std::vector<Matrix4x4> at;
    // Boxes of half size at x = -1.5, 0 and 1.5, each reaching 0.25 to either side of its centre.
    for (float x : {-1.5f, 0.f, 1.5f})
        at.push_back(Matrix4x4::TRS({x, 0, 0}, Quaternion::identity, Vector3::one * 0.5f));
    Camera* cam = Cam({0, 0, -4});
    Graphics::DrawMeshInstanced(Primitives::Box(), 0, m, at);
    auto shot = Frame();
    for (float x : {-1.5f, 0.f, 1.5f})
        EXPECT_EQ(bwtest::Hue(bwtest::PixelOf(*shot, *cam, {x, 0, 0})), 'g') << x;
    // 0.75 lies in the gap between the middle box, ending at 0.25, and the right one, starting at
    // 1.25; this rules out one wide shape covering all three points.
    EXPECT_NE(bwtest::Hue(bwtest::PixelOf(*shot, *cam, {0.75f, 0, 0})), 'g');
}

}  // namespace
