// The paint passes on the GL renderer (Xvfb in CI); skipped without a display.
#include <gtest/gtest.h>

#include <memory>

#include "content/combat/combat_content.h"
#include "content/combat/fighter_wound_paint.h"
#include "content/composition_root.h"
#include "content/fighter/body_uv_atlas.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/blade_painter.h"
#include "src/combat/paint_manager.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "src/combat/paintable_child.h"
#include "src/combat/particle_displayer.h"
#include "src/core/generic.h"
#include "tests/engine/render/render_fixture.h"

namespace bwtest {
namespace {

using engine::Vector3;
using engine::Vector4;

// Copies a render texture into a texture whose pixels the test can look at. ReadPixels takes its
// data from the active render target, so the texture is made active first, and the target is reset
// afterwards so that later drawing does not land in it.
std::shared_ptr<engine::Texture2D> Read(engine::RenderTexture& rt) {
    auto t = std::make_shared<engine::Texture2D>(rt.width(), rt.height());
    engine::RenderTexture::SetActive(&rt);
    t->ReadPixels(engine::Rect(0, 0, float(rt.width()), float(rt.height())), 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    return t;
}

// Truncates to a texel index: a uv of 0.5 gives half of TEXTURE_SIZE. A uv of 1 would give
// TEXTURE_SIZE itself, one past the last texel, so callers pass values below 1.
int Texel(float uv) {
    return int(uv * bw::Paintable::TEXTURE_SIZE);
}

/// A body piece with a paintable on the given mesh (at the world origin, no rotation).
class WoundPaintGpuTest : public RenderTest {
protected:
    bw::Paintable* Body(std::shared_ptr<engine::Mesh> mesh) {
        engine::GameObject* go = engine::GameObject::Create("Body");
        // The object stays inactive while it is put together, so the paintable first wakes with
        // its mesh and material already in place.
        go->SetActive(false);
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        // The material below asks for its shader by name, so the paint shaders are registered
        // before it is made.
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
        // Position x from -0.5 to 0.5 maps to u from 0 to 0.5, while v still runs over the full 0
        // to 1.
        m->SetUVs(0, {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}});
        m->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
        m->RecalculateNormals();
        return m;
    }
};

TEST_F(WoundPaintGpuTest, OneTrianglePaintsInsideItsUVsOnly) {
    bw::Paintable* p = Body(engine::Primitives::Quad());
    // Body has already run one frame, and the paintable must have set up its textures by then; the
    // passes below draw into them.
    ASSERT_TRUE(p->initiated);
    // The quad's uv is its position + 0.5: this triangle covers the lower-left corner of the UV square.
    Vector4 corners[3] = {{-0.5f, -0.5f, 0, 0}, {0.1f, -0.5f, 0, 0}, {-0.5f, 0.1f, 0, 0}};
    // In uv the corners are (0, 0), (0.6, 0) and (0, 0.6), so the long side is the line u + v =
    // 0.6. The probe (0.1, 0.1) sums to 0.2 and is inside; (0.7, 0.2) sums to 0.9 and is outside,
    // as is (0.9, 0.9).
    bw::PaintManager::instance()->paintTriangles(*p, corners, 3, 0.01f, 0.5f, 1.0f,
                                                 engine::Color(1, 0, 0, 1));
    auto mask = Read(*p->maskRenderTexture);
    EXPECT_GT(mask->GetPixel32(Texel(0.1f), Texel(0.1f)).r, 200);
    EXPECT_EQ(mask->GetPixel32(Texel(0.9f), Texel(0.9f)).r, 0);
    EXPECT_EQ(mask->GetPixel32(Texel(0.7f), Texel(0.2f)).r, 0);
    auto support = Read(*p->supportTexture);
    EXPECT_GT(support->GetPixel32(Texel(0.1f), Texel(0.1f)).r, 200) << "the support keeps the last mask";

    // The next pass starts from that mask: an empty pass keeps the wound.
    bw::PaintManager::instance()->paintTriangles(*p, corners, 0, 0.01f, 0.5f, 1.0f);
    // The corner array is still passed, but with a count of 0, so the red found here can only come
    // from the earlier pass.
    EXPECT_GT(Read(*p->maskRenderTexture)->GetPixel32(Texel(0.1f), Texel(0.1f)).r, 200);
}

TEST_F(WoundPaintGpuTest, UVIslandsCoverTheMeshAndTheExtendPassCrossesTheSeam) {
    bw::Paintable* p = Body(HalfUVQuad());
    // The offset is counted in texels here: the probe 3 texels past the seam must be filled and
    // the one 20 texels past it must not.
    p->SetExtendsIslandOffset(6);
    auto islands = Read(*p->uvIslandsRenderTexture);
    EXPECT_GT(islands->GetPixel32(Texel(0.25f), Texel(0.5f)).r, 200);
    EXPECT_EQ(islands->GetPixel32(Texel(0.75f), Texel(0.5f)).r, 0);

    // Two triangles reaching from -1 to 1 cover the quad, which ends at 0.5, with room to spare.
    // The whole island is painted, so the edge of the mask at u = 0.5 comes from the island and
    // not from the triangles.
    Vector4 corners[6] = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0},
                          {-1, -1, 0, 0}, {1, 1, 0, 0},  {-1, 1, 0, 0}};
    bw::PaintManager::instance()->paintTriangles(*p, corners, 6, 0.01f, 0.5f, 1.0f);
    auto mask = Read(*p->maskRenderTexture);
    auto extend = Read(*p->extendIslandsRenderTexture);
    const int seam = Texel(0.5f), row = Texel(0.5f);
    EXPECT_EQ(mask->GetPixel32(seam + 3, row).r, 0) << "the mask stops at the island";
    EXPECT_GT(extend->GetPixel32(seam + 3, row).r, 200) << "grown across the seam";
    EXPECT_EQ(extend->GetPixel32(seam + 20, row).r, 0) << "by the offset only";
    // The body's material shows the grown texture and not the bare mask, so the painted colour
    // reaches past the seam when the surface is drawn.
    EXPECT_EQ(p->rend->material()->GetTexture("_MaskTexture"), p->extendIslandsRenderTexture);
}

TEST_F(WoundPaintGpuTest, DestroyedPaintableReleasesItsFourTexturesOnce) {
    bw::Paintable* p = Body(engine::Primitives::Quad());
    // The counter is static and may already hold releases from other paintables, so only the
    // difference is checked.
    const int before = bw::Paintable::releasedTextureCount();
    std::weak_ptr<engine::RenderTexture> mask = p->maskRenderTexture;
    engine::DestroyImmediate(p->gameObject());
    EXPECT_EQ(bw::Paintable::releasedTextureCount(), before + 4);
    // An expired weak pointer shows that nothing else, such as the paint service or a material,
    // still keeps the mask alive.
    EXPECT_TRUE(mask.expired());
}

TEST_F(WoundPaintGpuTest, StabIntoTheForearmPaintsOnlyItsAtlasCell) {
    // Content and templates are registered before Instantiate, which looks the fighter up by its
    // template name.
    bw::CompositionRoot::Install();
    bw::CombatContent::Register();
    bw::FighterTemplate::RegisterTemplates();
    engine::GameObject* fighter = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
    ASSERT_NE(fighter, nullptr);
    RunFrames(1);
    engine::GameObject* torso = bw::Generic::FindChildObject(fighter->transform(), "MeshSpine2");
    engine::GameObject* forearm = bw::Generic::FindChildObject(fighter->transform(), "MeshForearmLeft");
    ASSERT_TRUE(torso && forearm);
    // The paintable sits on the torso mesh, while the forearm carries a BladePaintable that refers
    // to a paintable. Cutting the forearm and then reading the torso's mask shows that the two
    // share one texture, in which each has its own cell.
    auto* paintable = torso->GetComponent<bw::Paintable>();
    ASSERT_TRUE(paintable && paintable->initiated);
    auto* target = forearm->GetComponent<bw::BladePaintable>();
    ASSERT_TRUE(target && target->paintable);

    // A blade edge 6 cm long, crossing the forearm, pushed down through it a centimetre per step.
    engine::GameObject* edge = engine::GameObject::Create("Edge");
    const Vector3 centre = forearm->transform()->position();
    // The edge starts 6 cm above the forearm's centre; the 12 steps of 1 cm below bring it to 6 cm
    // beneath the centre, so it passes right through.
    edge->transform()->SetPosition(centre + Vector3(0, 0.06f, 0));
    auto* painter = edge->AddComponent<bw::BladePainter>();
    painter->position0 =
        engine::Ref<engine::Transform>(engine::GameObject::Create("P0", edge->transform())->transform());
    painter->position1 =
        engine::Ref<engine::Transform>(engine::GameObject::Create("P1", edge->transform())->transform());
    painter->position0->SetLocalPosition(Vector3(0, 0, -0.03f));
    painter->position1->SetLocalPosition(Vector3(0, 0, 0.03f));
    painter->bladePaintables.push_back(engine::Ref<bw::BladePaintable>(target));
    // One frame at the starting position lets the painter start before the edge moves.
    RunFrames(1);
    for (int i = 0; i < 12; ++i) {
        edge->transform()->SetPosition(edge->transform()->position() - Vector3(0, 0.01f, 0));
        RunFrames(1);
    }

    auto mask = Read(*paintable->maskRenderTexture);
    const engine::Rect cell = bw::BodyUVAtlas::Region("MeshForearmLeft");
    int inside = 0, outside = 0;
    // Every second texel is taken in both directions, a quarter of the mask, which keeps the loop
    // short. Any alpha above zero counts as paint, so even a faint spill into a neighbouring cell
    // is found.
    for (int y = 0; y < mask->height(); y += 2)
        for (int x = 0; x < mask->width(); x += 2) {
            if (mask->GetPixel32(x, y).a == 0) continue;
            // Half a texel is added to get the uv of the texel's centre, which keeps texels at the
            // cell's border on the correct side.
            const float u = (float(x) + 0.5f) / float(mask->width()),
                        v = (float(y) + 0.5f) / float(mask->height());
            const bool in =
                u >= cell.x && u <= cell.x + cell.width && v >= cell.y && v <= cell.y + cell.height;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace bwtest

namespace bwtest {
namespace {

TEST_F(RenderTest, BloodDecalsAreDrawnWhereTheyLanded) {
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition(Vector3(0, 2, 0));
    // The camera looks straight down, so the usual up vector would be parallel to the view;
    // forward is given as up instead.
    cam->transform()->LookAt(Vector3::zero, Vector3::forward);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color::black;
    engine::GameObject* store = bw::FighterWoundPaint::CreateDecalStore();
    auto* decals = store->GetComponent<bw::ParticleDisplayer>();
    // Equal limits take the variation out of the decal's size: at 0.5 it reaches about 0.25 from
    // the origin, well short of the probe at (0.6, 0, 0.6).
    decals->minSize = decals->maxSize = 0.5f;
    decals->AddParticle(Vector3::zero, bw::ParticleDisplayer::RotationForNormal(Vector3::up), 0);
    auto screen = Frame(2);
    const engine::Color32 centre = PixelOf(*screen, *camera, Vector3::zero);
    EXPECT_EQ(Hue(centre), 'r') << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
    EXPECT_LT(Brightness(PixelOf(*screen, *camera, Vector3(0.6f, 0, 0.6f))), 5)
        << "a parked slot shows nothing";
}

}  // namespace
}  // namespace bwtest
