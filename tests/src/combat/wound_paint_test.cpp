/*
 * Checks the CPU side of wound painting: how a moving blade edge becomes triangles, how these
 * gather in a paintable and reach the paint material, and how two triangles are cut against each
 * other. WoundPaintTest drives one painter by hand: Move shifts the edge, DoDraw appends the swept
 * quad as six corners to the paintable's trianglePoints, and DrawPoints passes them on and sets
 * the count back to zero. The old edge is remembered between draws, so the order of Start, Move
 * and DoDraw decides what a test sees. The triangle tests at the end need no scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "src/combat/blade.h"
#include "src/combat/blade_draw_points_job.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/blade_painter.h"
#include "src/combat/i_paintable.h"
#include "src/combat/paint_manager.h"
#include "src/combat/tri_tri_intersection.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Vector3;
using engine::Vector4;

// Corners lie one after another, three to a triangle, so corner i belongs to triangle i / 3. The
// fourth component is dropped.
Vector3 Corner(const bw::BladePaintable& p, int i) {
    const Vector4& v = p.trianglePoints[i];
    return Vector3(v.x, v.y, v.z);
}

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

/// Paints nothing itself: the paint service's material shows what a pass was given.
class FakePaintable : public engine::Component, public bw::IPaintable {
public:
    float offset = 1;
    float extendsIslandOffset() const override { return offset; }
    void SetExtendsIslandOffset(float o) override { offset = o; }
    // The textures and the renderer are null, so tests using this class look at the values set on
    // the material and not at pixels.
    std::shared_ptr<engine::RenderTexture> getMask() override { return nullptr; }
    std::shared_ptr<engine::RenderTexture> getUVIslands() override { return nullptr; }
    std::shared_ptr<engine::RenderTexture> getExtend() override { return nullptr; }
    std::shared_ptr<engine::RenderTexture> getSupport() override { return nullptr; }
    engine::Renderer* getRenderer() override { return nullptr; }
};

/// A painter whose edge runs from the object's origin along +z for one metre, edge points facing up, and one
/// paintable in its list. The painter is driven by hand (disabled for the frame loop).
class WoundPaintTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Painter");
        painter = go->AddComponent<bw::BladePainter>();
        // Disabled, so RunFrames does not draw in between and the corner counts come only from the
        // tests' own DoDraw calls.
        painter->SetEnabled(false);
        p0 = GameObject::Create("P0", go->transform())->transform();
        p1 = GameObject::Create("P1", go->transform())->transform();
        p1->SetLocalPosition(Vector3(0, 0, 1));
        painter->position0 = engine::Ref<engine::Transform>(p0);
        painter->position1 = engine::Ref<engine::Transform>(p1);
        GameObject* body = GameObject::Create("Body");
        paintable = body->AddComponent<bw::BladePaintable>();
        paintable->SetEnabled(false);
        painter->bladePaintables.push_back(engine::Ref<bw::BladePaintable>(paintable));
        // Start stores the present edge as the old one, so it comes after the points are placed. A
        // DoDraw straight after it sees an edge that has not moved.
        painter->Start();
    }
    void Move(const Vector3& by) { painter->transform()->SetPosition(painter->transform()->position() + by); }

    bw::BladePainter* painter = nullptr;
    bw::BladePaintable* paintable = nullptr;
    engine::Transform* p0 = nullptr;
    engine::Transform* p1 = nullptr;
};

TEST_F(WoundPaintTest, MovingEdgeTrianglesCoverTheSweptQuadExactly) {
    const float w = painter->drawerWidth;
    Move(Vector3(0, -0.1f, 0));  // a downward cut: the edge's up axis points back where it came from
    painter->DoDraw();
    ASSERT_EQ(paintable->trianglePointLength, 6);
    // a and b are the near and far ends of the new edge, lowered by the drawer width; c and d are
    // those of the old edge, raised by it. The quad is therefore 0.1 + 2w high, a little more than
    // the distance moved.
    const Vector3 a(0, -0.1f - w, 0), b(0, -0.1f - w, 1), c(0, w, 0), d(0, w, 1);
    // The six corners are A B C and then C D B.
    ExpectNear(Corner(*paintable, 0), a);
    ExpectNear(Corner(*paintable, 1), b);
    ExpectNear(Corner(*paintable, 2), c);
    ExpectNear(Corner(*paintable, 3), c);
    ExpectNear(Corner(*paintable, 4), d);
    ExpectNear(Corner(*paintable, 5), b);
    // The shared diagonal B-C splits the quad; the two areas add up to the quad's, so nothing overlaps.
    auto area = [](Vector3 x, Vector3 y, Vector3 z) {
        return 0.5f * Vector3::Cross(y - x, z - x).magnitude();
    };
    // The edge is 1 m long, so the quad's area is its height, 0.1 + 2w, times 1.
    EXPECT_NEAR(area(a, b, c) + area(c, d, b), (0.1f + 2 * w) * 1.0f, 1e-5f);
}

TEST_F(WoundPaintTest, OlderEdgeUsesEachPointsOwnUpAxis) {
    // Tilt only the far point: its older corner must follow its own up axis, not the near point's.
    p1->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    // Start runs again to store the tilted axis; the first one, in SetUp, saw the far point
    // upright.
    painter->Start();
    painter->DoDraw();
    // Corner 4 is D, the far end of the old edge. After the turn its up axis lies level, so using
    // the near point's axis would put the corner in a clearly different place.
    ExpectNear(Corner(*paintable, 4), p1->position() + painter->drawerWidth * p1->up());
}

TEST_F(WoundPaintTest, StillEdgePaintsBandTwiceTheDrawerWidth) {
    painter->DoDraw();
    ASSERT_EQ(paintable->trianglePointLength, 6);
    // Old and new edge coincide, so corner 0 lies one drawer width below the edge and corner 2 one
    // above it.
    EXPECT_NEAR(Vector3::Distance(Corner(*paintable, 0), Corner(*paintable, 2)), 2 * painter->drawerWidth,
                1e-6f);
    // A movement of zero length must not lead to a corner that is infinite or not a number.
    EXPECT_TRUE(std::isfinite(Corner(*paintable, 4).y));
}

TEST_F(WoundPaintTest, AsleepBladePaintsOnlyOnTriggerEntryOrAfterMoving) {
    GameObject* bladeObject = GameObject::Create("Blade");
    bw::Blade* blade = bladeObject->AddComponent<bw::Blade>();
    blade->SetEnabled(false);
    painter->blade = engine::Ref<bw::Blade>(blade);
    blade->SetAsleep(true);
    RunFrames(1);
    blade->BladeIsAwake();  // takes the resting position
    RunFrames(1);
    painter->DoDraw();
    EXPECT_EQ(paintable->trianglePointLength, 0) << "asleep and still";
    const Vector3 storedBefore = painter->oldPosition0;

    Move(Vector3(0, -0.005f, 0));
    // The blade's own distance from its resting position at the origin is what counts: 0.005 is
    // below the limit of 0.01, and the 0.02 set further down is above it.
    bladeObject->transform()->SetPosition(Vector3(0, 0.005f, 0));
    RunFrames(1);
    painter->DoDraw();
    EXPECT_EQ(paintable->trianglePointLength, 0) << "moved less than 0.01";
    EXPECT_EQ(painter->oldPosition0, storedBefore) << "stored positions advance only in painted steps";

    bladeObject->transform()->SetPosition(Vector3(0, 0.02f, 0));
    RunFrames(1);
    painter->DoDraw();
    EXPECT_EQ(paintable->trianglePointLength, 6) << "moved past 0.01";
    EXPECT_EQ(painter->oldPosition0, p0->position());
    // The old edge of this painted step is the one stored before the skipped step, so the 0.005
    // the painter moved in the meantime is part of the sweep and leaves no gap in the wound.
    EXPECT_EQ(painter->olderPosition0, storedBefore);

    RunFrames(1);
    blade->OnTriggerEnter(GameObject::Create("Skin")->AddComponent<engine::BoxCollider>());
    painter->DoDraw();
    // The paintable is disabled and nobody has called DrawPoints, so the six new corners follow
    // the six from the step before.
    EXPECT_EQ(paintable->trianglePointLength, 12) << "a trigger entry wakes it for that frame";
}

TEST_F(WoundPaintTest, IsTriangleFalseForCollinearPoints) {
    // Right after Start the old near point equals the present one, so the three points lie on one
    // line and span no area. The move by 0.1 across the edge makes them a triangle.
    EXPECT_FALSE(painter->IsTriangle()) << "old point on the edge";
    Move(Vector3(0, 0.1f, 0));
    EXPECT_TRUE(painter->IsTriangle());
}

TEST_F(WoundPaintTest, MeshTakesTheFirst332TrianglesAndReusesItsCorners) {
    FakePaintable* fake = GameObject::Create("Fake")->AddComponent<FakePaintable>();
    paintable->paintable = engine::Ref<bw::IPaintable>(fake);
    // The address is kept so that the test can tell later that the array was neither replaced nor
    // grown.
    const Vector4* storage = paintable->trianglePoints.data();
    for (int i = 0; i < 400; ++i)
        paintable->AddDrawableTriangle(
            {Vector3(float(i), 0, 0), Vector3(float(i), 1, 0), Vector3(float(i), 0, 1)});
    // 332 triangles of three corners make 996; the other 68 of the 400 are dropped. Corner 993 is
    // the first corner of triangle 331, the last one taken, which shows that the early ones are
    // kept and not overwritten.
    EXPECT_EQ(paintable->trianglePointLength, 996);
    ExpectNear(Corner(*paintable, 993), Vector3(331, 0, 0));
    paintable->DrawPoints();
    EXPECT_EQ(paintable->trianglePointLength, 0);
    auto& material = *bw::PaintManager::instance()->paintMaterial;
    EXPECT_EQ(material.GetInt("_PainterPositionCount"), 996);
    EXPECT_EQ(paintable->trianglePoints.data(), storage);
    EXPECT_EQ(material.GetColor("_PainterColor"), engine::Color(0.3294117f, 0, 0, 1));
    // A new frame starts from the front of the same array.
    paintable->AddDrawableTriangle({Vector3(7, 0, 0), Vector3(7, 1, 0), Vector3(7, 0, 1)});
    ExpectNear(Corner(*paintable, 0), Vector3(7, 0, 0));
}

TEST_F(WoundPaintTest, PaintWithoutColourIsOpaqueRedAndPointListIsCut) {
    FakePaintable* fake = GameObject::Create("Fake")->AddComponent<FakePaintable>();
    bw::PaintManager* manager = bw::PaintManager::instance();
    EXPECT_EQ(manager->command.name, "CommmandBuffer - " + manager->gameObject()->name());
    // Where the corners lie does not matter here; the test looks only at the settings that the
    // pass leaves behind.
    Vector4 corners[3] = {};
    manager->paintTriangles(*fake, corners, 3, 0.01f, 0.5f, 0.5f);
    EXPECT_EQ(manager->paintMaterial->GetColor("_PainterColor"), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(manager->paintMaterial->GetFloat("_PrepareUV"), 0.f);
    // Commands left in the buffer would run again with the next pass.
    EXPECT_EQ(manager->command.sizeInCommands(), 0) << "executed and cleared";

    manager->paint(*fake, std::vector<Vector3>(1200, Vector3(1, 2, 3)), 0.01f, 0.5f, 0.5f);
    // The list overload stops at 1000 points, so the last 200 of the 1200 are left out.
    EXPECT_EQ(manager->paintMaterial->GetInt("_PainterPositionCount"), 1000);
    manager->paint(*fake, Vector3(4, 5, 6), 0.01f, 0.5f, 0.5f, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(manager->paintMaterial->GetInt("_PainterPositionCount"), 1);
    EXPECT_EQ(manager->positions[0], Vector4(4, 5, 6, 0));
    manager->paint(*fake, std::vector<Vector3>{}, 0.01f, 0.5f, 0.5f);
    // An empty list must still write its count. Otherwise the 1 from the call before would stay
    // and the old point would be painted again.
    EXPECT_EQ(manager->paintMaterial->GetInt("_PainterPositionCount"), 0);
}

TEST_F(WoundPaintTest, PainterSkipsPaintablesThatAreGone) {
    GameObject* other = GameObject::Create("Other");
    painter->bladePaintables.push_back(
        engine::Ref<bw::BladePaintable>(other->AddComponent<bw::BladePaintable>()));
    // The entry stays in the painter's list, but its reference is now empty. DoDraw has to step
    // over it and still serve the live paintable.
    engine::DestroyImmediate(other);
    painter->DoDraw();
    EXPECT_EQ(paintable->trianglePointLength, 6);
}

struct TriCase {
    const char* name;
    Vector3 p[3], t[3];
    bool intersects;
    Vector3 a, b;  // the segment, either order; unchecked when a == b == zero
};

TEST(TriTriIntersection, CaseTable) {
    // In the first case one triangle lies in the plane y = 0 and the other in x = 0, so they can
    // meet only on the z axis. The first covers z from -1 to 1 there, the second from 0 to 1,
    // which gives the segment from (0, 0, 0) to (0, 0, 1). Overlapping triangles in one plane
    // share an area and not a single segment, so that case leaves its ends at zero and they go
    // unchecked.
    const TriCase cases[] = {
        {"crossing",
         {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}},
         {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}},
         true,
         {0, 0, 0},
         {0, 0, 1}},
        {"sharing an edge",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         true,
         {0, 0, 0},
         {1, 0, 0}},
        {"coplanar overlapping",
         {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}},
         {{0.5f, 0, 0.5f}, {3, 0, 0.5f}, {0.5f, 0, 3}},
         true,
         {},
         {}},
        {"coplanar apart",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {{5, 0, 5}, {6, 0, 5}, {5, 0, 6}},
         false,
         {},
         {}},
        {"disjoint", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{5, -1, 5}, {5, 1, 5}, {5, 1, 6}}, false, {}, {}},
        {"parallel planes",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}},
         false,
         {},
         {}},
    };
    for (const TriCase& c : cases) {
        SCOPED_TRACE(c.name);
        bw::IntersectionInfo hit =
            bw::TriTriIntersection::TrisIntersect(c.p[0], c.p[1], c.p[2], c.t[0], c.t[1], c.t[2]);
        EXPECT_EQ(hit.intersects, c.intersects);
        if (!c.intersects) {
            // A miss must report zero points, not leftovers of a calculation that was given up
            // halfway.
            EXPECT_EQ(hit.intersectionPoint1, Vector3::zero);
            EXPECT_EQ(hit.intersectionPoint2, Vector3::zero);
            continue;
        }
        if (c.a == Vector3::zero && c.b == Vector3::zero) continue;
        // The two ends may come in either order, so the expected end nearest to the first point
        // decides how they are paired.
        const bool forward = Vector3::Distance(hit.intersectionPoint1, c.a) < 1e-4f;
        ExpectNear(hit.intersectionPoint1, forward ? c.a : c.b);
        ExpectNear(hit.intersectionPoint2, forward ? c.b : c.a);
    }
}

TEST(BladeDrawPointsJob, PointsComeOutInWorldSpace) {
    const std::vector<Vector3> vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    // Index 7 is past the three vertices, so that triangle must be left out without reading beyond
    // the array; the first one alone yields the two points.
    const std::vector<int32_t> tris = {0, 1, 2, 0, 1, 7};  // the second triangle is malformed
    const std::vector<bw::BladeTriangle> blade = {{{0, -1, 0}, {0, 1, 0}, {0, 1, 2}}};
    std::vector<Vector3> out;
    // The triangles are those of the crossing case above and meet at x = 0. The matrix is applied
    // to the resulting points, which therefore come out at x = 10, still 1 apart in z.
    bw::BladeDrawPointsJob job(blade, tris, vertices, out, engine::Matrix4x4::Translate(Vector3(10, 0, 0)));
    job.Execute();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].x, 10, 1e-5f);
    EXPECT_NEAR(out[1].x, 10, 1e-5f);
    EXPECT_NEAR(std::fabs(out[0].z - out[1].z), 1, 1e-5f);
}

}  // namespace
}  // namespace bwtest
