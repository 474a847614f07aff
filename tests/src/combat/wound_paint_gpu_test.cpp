// The paint passes on the GL renderer (Xvfb in CI); skipped without a display.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/paint_manager.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "tests/engine/render/render_fixture.h"

namespace bwtest {
namespace {

using engine::Vector3;
using engine::Vector4;

std::shared_ptr<engine::Texture2D> Read(engine::RenderTexture& rt) {
    auto t = std::make_shared<engine::Texture2D>(rt.width(), rt.height());
    engine::RenderTexture::SetActive(&rt);
    t->ReadPixels(engine::Rect(0, 0, float(rt.width()), float(rt.height())), 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    return t;
}

int Texel(float uv) { return int(uv * bw::Paintable::TEXTURE_SIZE); }

/// A body piece with a paintable on the given mesh (at the world origin, no rotation).
class WoundPaintGpuTest : public RenderTest {
protected:
    bw::Paintable* Body(std::shared_ptr<engine::Mesh> mesh) {
        engine::GameObject* go = engine::GameObject::Create("Body");
        go->SetActive(false);
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        bw::RegisterPaintShaders();
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            std::make_shared<engine::Material>(bw::kWoundedBodyShader));
        auto* p = go->AddComponent<bw::Paintable>();
        go->SetActive(true);
        RunFrames(1);
        return p;
    }
    /// The left half of the UV square holds the whole quad: the right half is outside every island.
    static std::shared_ptr<engine::Mesh> HalfUVQuad() {
        auto m = std::make_shared<engine::Mesh>();
        m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
        m->SetUVs(0, {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}});
        m->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
        m->RecalculateNormals();
        return m;
    }
};

TEST_F(WoundPaintGpuTest, OneTrianglePaintsInsideItsUVsOnly) {
    bw::Paintable* p = Body(engine::Primitives::Quad());
    ASSERT_TRUE(p->initiated);
    // The quad's uv is its position + 0.5: this triangle covers the lower-left corner of the UV square.
    Vector4 corners[3] = {{-0.5f, -0.5f, 0, 0}, {0.1f, -0.5f, 0, 0}, {-0.5f, 0.1f, 0, 0}};
    bw::PaintManager::instance()->paintTriangles(*p, corners, 3, 0.01f, 0.5f, 1.0f, engine::Color(1, 0, 0, 1));
    auto mask = Read(*p->maskRenderTexture);
    EXPECT_GT(mask->GetPixel32(Texel(0.1f), Texel(0.1f)).r, 200);
    EXPECT_EQ(mask->GetPixel32(Texel(0.9f), Texel(0.9f)).r, 0);
    EXPECT_EQ(mask->GetPixel32(Texel(0.7f), Texel(0.2f)).r, 0);
    auto support = Read(*p->supportTexture);
    EXPECT_GT(support->GetPixel32(Texel(0.1f), Texel(0.1f)).r, 200) << "the support keeps the last mask";

    // The next pass starts from that mask: an empty pass keeps the wound.
    bw::PaintManager::instance()->paintTriangles(*p, corners, 0, 0.01f, 0.5f, 1.0f);
    EXPECT_GT(Read(*p->maskRenderTexture)->GetPixel32(Texel(0.1f), Texel(0.1f)).r, 200);
}

TEST_F(WoundPaintGpuTest, UVIslandsCoverTheMeshAndTheExtendPassCrossesTheSeam) {
    bw::Paintable* p = Body(HalfUVQuad());
    p->SetExtendsIslandOffset(6);
    auto islands = Read(*p->uvIslandsRenderTexture);
    EXPECT_GT(islands->GetPixel32(Texel(0.25f), Texel(0.5f)).r, 200);
    EXPECT_EQ(islands->GetPixel32(Texel(0.75f), Texel(0.5f)).r, 0);

    Vector4 corners[6] = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}};
    bw::PaintManager::instance()->paintTriangles(*p, corners, 6, 0.01f, 0.5f, 1.0f);
    auto mask = Read(*p->maskRenderTexture);
    auto extend = Read(*p->extendIslandsRenderTexture);
    const int seam = Texel(0.5f), row = Texel(0.5f);
    EXPECT_EQ(mask->GetPixel32(seam + 3, row).r, 0) << "the mask stops at the island";
    EXPECT_GT(extend->GetPixel32(seam + 3, row).r, 200) << "grown across the seam";
    EXPECT_EQ(extend->GetPixel32(seam + 20, row).r, 0) << "by the offset only";
    EXPECT_EQ(p->rend->material()->GetTexture("_MaskTexture"), p->extendIslandsRenderTexture);
}

TEST_F(WoundPaintGpuTest, DestroyedPaintableReleasesItsFourTexturesOnce) {
    bw::Paintable* p = Body(engine::Primitives::Quad());
    const int before = bw::Paintable::releasedTextureCount();
    std::weak_ptr<engine::RenderTexture> mask = p->maskRenderTexture;
    engine::DestroyImmediate(p->gameObject());
    EXPECT_EQ(bw::Paintable::releasedTextureCount(), before + 4);
    EXPECT_TRUE(mask.expired());
}

}  // namespace
}  // namespace bwtest
