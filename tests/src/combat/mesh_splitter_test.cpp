// The mesh splitter's halves and caps: closed halves whose volumes add up, caps that cover the section once,
// refusals that leave the object whole, and the small rules a cut relies on.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/combat/section_tessellator.h"
#include "src/combat/splitter_helper.h"
#include "tests/src/combat/mesh_cut_fixture.h"

namespace bwtest {
namespace {

using bw::PlaneMath;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

class MeshSplitterTest : public EngineTest {};

// Lets a test run the same cut through both builders, whose results must meet the same checks.
std::vector<Builder> Both() {
    return {Builder::Concave, Builder::Convex};
}

// --- Closed halves
// ---------------------------------------------------------------------------------------------

struct ClosedCase {
    const char* name;
    // A function, not a mesh, so each run of each builder starts from a newly built one.
    std::function<std::shared_ptr<Mesh>()> mesh;
    PlaneMath plane;
    double sectionArea;  // < 0: not checked
};

TEST_F(MeshSplitterTest, ClosedHalvesAddUpToTheWhole) {
    // The area of the cut through a corner can be worked by hand. The plane is 3x + y - 2z = 1;
    // seen along x, its section covers 0.75 of the unit square, and dividing by the normal's share
    // along x gives 0.75 x sqrt(14) / 3, about 0.935. The cut through two opposite edges is a
    // rectangle of 1 by sqrt(2).
    const std::vector<ClosedCase> cases = {
        {"cube, oblique", [] { return Cube(); }, PlaneMath({0.1f, 0.05f, -0.02f}, {0.3f, 1, 0.2f}), -1},
        {"cube, mid-height", [] { return Cube(); }, PlaneMath({0, 0, 0}, {0, 1, 0}), 1},
        {"cube, through two opposite edges", [] { return Cube(); }, PlaneMath({0, 0, 0}, {1, -1, 0}),
         std::sqrt(2.0)},
        {"cube, through one corner", [] { return Cube(); }, PlaneMath({0.5f, 0.5f, 0.5f}, {3, 1, -2}), 0.935},
        {"sphere, equator in the plane", [] { return engine::Primitives::Sphere(0.5f, 32, 32); },
         PlaneMath({0, 0, 0}, {0, 1, 0}), -1},
        {"L prism, in the plane of an inner face", [] { return Prism(LOutline(), 1); },
         PlaneMath({0, 0, 1}, {0, 0, 1}), 1},
    };
    for (const auto& c : cases)
        for (Builder b : Both()) {
            SCOPED_TRACE(std::string(c.name) + ", " + BuilderName(b));
            const auto mesh = c.mesh();
            CutOptions options;
            options.builder = b;
            const CutOutcome cut = CutMesh(mesh, c.plane, options);
            // The whole is measured on the same mesh, since a faceted sphere holds less than the
            // ideal one.
            ExpectClosedHalves(cut, Volume(*mesh));
            // A failed ASSERT inside ExpectClosedHalves returns from that helper alone, so the
            // upper half is checked again before it is used.
            if (c.sectionArea > 0 && cut.up) {
                double area = 0;
                // The projection does not affect the area, which CapTriangles takes from the 3D
                // corners. Tilted planes therefore need no correction here.
                for (const auto& t : CapTriangles(*cut.up, c.plane, [](Vector3 p) {
                         return Vector2{p.x, p.z};
                     }))
                    area += t.area;
                EXPECT_NEAR(area, c.sectionArea, 1e-3);
            }
        }
}

TEST_F(MeshSplitterTest, SphereFarFromTheOriginStaysClosedUnderSeededPlanes) {
    const auto sphere = engine::Primitives::Sphere(0.5f, 32, 32);
    const double whole = Volume(*sphere);
    // At 130 a float's steps are about 1.5e-5, coarser than the 1e-5 threshold the cut compares
    // with. World positions round visibly here, which would open gaps if the halves depended on
    // them matching exactly.
    const Vector3 at{130, 0, 0};
    // A fixed seed gives the same planes on every run of the test, so a failure can be repeated by
    // its plane number.
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<float> u(-1, 1);
    int split = 0;
    for (int i = 0; i < 50; ++i) {
        // Each offset reaches 0.35 along an axis, so the point can be up to about 0.61 from the
        // centre, outside the sphere's radius of 0.5. Some planes may therefore miss.
        const Vector3 point = at + Vector3{u(rng), u(rng), u(rng)} * 0.35f;
        Vector3 normal{u(rng), u(rng), u(rng)};
        // Replaces a very short normal, whose direction would be poorly defined.
        if (normal.magnitude() < 0.1f) normal = Vector3::up;
        for (Builder b : Both()) {
            SCOPED_TRACE("plane " + std::to_string(i) + ", " + BuilderName(b));
            CutOptions options;
            options.builder = b;
            options.objectPosition = at;
            const CutOutcome cut = CutMesh(sphere, PlaneMath(point, normal), options);
            if (!cut.split) {
                // A miss is a fair result, but it has to come from a split that ran to its end
                // without a refusal.
                EXPECT_TRUE(cut.splitRan && cut.refusal.empty()) << cut.refusal;
                continue;
            }
            ++split;
            ExpectClosedHalves(cut, whole);
        }
    }
    // Guards against a test that passes because nearly everything missed: 50 planes with two
    // builders make 100 tries, and at least 80 must cut.
    EXPECT_GE(split, 80);
}

// --- Caps of concave sections
// -------------------------------------------------------------------------------------

struct CapCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> mesh;
    PlaneMath plane;
    std::function<Vector2(Vector3)> project;
    // The loops that bound the section, in the coordinates project gives. They are read by the
    // even-odd rule, so a loop inside another is a hole and a third inside that is solid again.
    std::vector<Outline> section;
    double area;
};

double Area(const Outline& o) {
    return std::fabs(SignedArea(o));
}

TEST_F(MeshSplitterTest, ConcaveCapsCoverTheSectionOnceFacingOut) {
    // Both projections drop the axis the plane's normal lies along, so shapes and areas come
    // through unchanged.
    auto xz = [](Vector3 p) { return Vector2{p.x, p.z}; };
    auto zy = [](Vector3 p) { return Vector2{p.z, p.y}; };
    // The pipe's wall runs from radius 0.6 to 1 and is 1 high. A plane along the axis meets it
    // twice, each time in a rectangle of 0.4 by 1, which makes the expected area 0.8.
    const Outline rectA = {{0.6f, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0.6f, 0.5f}};
    const Outline rectB = {{-1, -0.5f}, {-0.6f, -0.5f}, {-0.6f, 0.5f}, {-1, 0.5f}};
    const std::vector<CapCase> cases = {
        {"L across",
         [] { return Prism(LOutline(), 1); },
         PlaneMath({0, 0, 0}, {0, 1, 0}),
         xz,
         {LOutline()},
         3},
        {"pipe across, hole open",
         [] { return Pipe(1, 0.6f, 1, 64); },
         PlaneMath({0, 0.1f, 0}, {0, 1, 0}),
         xz,
         {Circle(1, 64), Circle(0.6f, 64)},
         Area(Circle(1, 64)) - Area(Circle(0.6f, 64))},
        {"pipe along, two caps per half",
         [] { return Pipe(1, 0.6f, 1, 64); },
         PlaneMath({0, 0, 0}, {1, 0, 0}),
         zy,
         {rectA, rectB},
         0.8},
        {"ten-pointed star",
         [] { return Prism(StarOutline(), 1, true); },
         PlaneMath({0, 0.1f, 0}, {0, 1, 0}),
         xz,
         {StarOutline()},
         Area(StarOutline())},
        {"ring with an island",
         [] { return RingWithIsland(48); },
         PlaneMath({0, -0.2f, 0}, {0, 1, 0}),
         xz,
         {Circle(1, 48), Circle(0.6f, 48), Circle(0.3f, 48)},
         Area(Circle(1, 48)) - Area(Circle(0.6f, 48)) + Area(Circle(0.3f, 48))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.mesh();
        const CutOutcome cut = CutMesh(mesh, c.plane);
        ExpectClosedHalves(cut, Volume(*mesh));
        // The checks before this do not stop the loop when they fail, so a missing half is skipped
        // here.
        if (!cut.up || !cut.down) continue;
        // The upper half lies on the side the normal points to, so its cap faces outward against
        // the normal. The lower half's cap faces along it.
        ExpectCapCovers(CapTriangles(*cut.up, c.plane, c.project), c.section, c.area, -1);
        ExpectCapCovers(CapTriangles(*cut.down, c.plane, c.project), c.section, c.area, +1);
    }
}

TEST_F(MeshSplitterTest, PipeAlongGetsTwoBordersPerHalf) {
    // Starts at -1 so that a callback that never ran cannot be taken for a cut without borders.
    int borders = -1;
    CutOptions options;
    options.inspect = [&](bw::MeshContainer&, bw::IMeshSplitter& s) {
        // The cast holds because the options leave the builder at its default, Concave.
        borders = int(static_cast<bw::MeshSplitterConcave&>(s).borders().size());
    };
    const CutOutcome cut = CutMesh(Pipe(1, 0.6f, 1, 64), PlaneMath({0, 0, 0}, {1, 0, 0}), options);
    ASSERT_TRUE(cut.split);
    // The plane crosses the wall on both sides of the hollow, and the two outlines do not touch.
    // Linking them into one border would lay a cap across the hole.
    EXPECT_EQ(borders, 2);
}

// --- Repeated cuts
// ---------------------------------------------------------------------------------------------

TEST_F(MeshSplitterTest, RepeatedCutsKeepEveryPieceClosed) {
    const auto sphere = engine::Primitives::Sphere(0.5f, 24, 16);
    const double whole = Volume(*sphere);
    for (Builder b : Both()) {
        SCOPED_TRACE(BuilderName(b));
        // Seeded anew for each builder, so both face the same six planes.
        std::mt19937 rng(6);
        std::uniform_real_distribution<float> u(-1, 1);
        std::vector<std::shared_ptr<Mesh>> pieces = {sphere};
        for (int plane = 0; plane < 6; ++plane) {
            Vector3 normal{u(rng), u(rng), u(rng)};
            if (normal.magnitude() < 0.1f) normal = Vector3::right;
            const PlaneMath p(Vector3{u(rng), u(rng), u(rng)} * 0.25f, normal);
            std::vector<std::shared_ptr<Mesh>> next;
            // Each plane is applied to all the pieces so far, so caps made by earlier cuts are cut
            // again. An uneven edge left by one cut would show up as a refusal or an open piece in
            // a later one.
            for (const auto& piece : pieces) {
                CutOptions options;
                options.builder = b;
                const CutOutcome cut = CutMesh(piece, p, options);
                ASSERT_TRUE(cut.initialized && cut.splitRan) << cut.refusal;
                if (!cut.split) {
                    // A piece the plane misses goes on whole; dropping it would lose its volume
                    // from the final sum.
                    next.push_back(piece);
                    continue;
                }
                ASSERT_TRUE(cut.capsRan) << "plane " << plane << ": " << cut.refusal;
                next.push_back(cut.up);
                next.push_back(cut.down);
            }
            pieces = std::move(next);
        }
        // Six planes can give at most 64 pieces, since each at most doubles the number. More than
        // 20 shows that the planes really crossed earlier cuts.
        EXPECT_GT(pieces.size(), 20u);
        double sum = 0;
        for (const auto& piece : pieces) {
            EXPECT_TRUE(Watertight(*piece));
            sum += Volume(*piece);
        }
        EXPECT_NEAR(sum, whole, 1e-4);
    }
}

// --- Bad input
// -----------------------------------------------------------------------------------------------

struct BadCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> mesh;
    PlaneMath plane;
    bool caps;
    // The stage at which a case must stop. The first three name a refusal in the order the stages
    // run. NotSplit ran without error but found nothing on one of the sides, and Cut gave two
    // halves.
    enum Expect { RefusedAtInitialize, RefusedAtSplit, RefusedAtCaps, NotSplit, Cut } expect;
};

std::shared_ptr<Mesh> WithNaN() {
    auto m = Cube();
    auto v = m->vertices();
    v[3].y = std::nanf("");
    auto tris = m->triangles();
    m->SetVertices(v);
    m->SetTriangles(tris);
    return m;
}

// Three points in a row on the y axis, joined in both directions. The plane in the test passes
// through them, yet neither triangle has any surface to cut.
std::shared_ptr<Mesh> ZeroAreaOnly() {
    MeshBuilder b;
    const int a = b.Add({0, -1, 0}), c = b.Add({0, 0, 0}), d = b.Add({0, 1, 0});
    b.tri = {a, c, d, d, c, a};
    return b.Build();
}

TEST_F(MeshSplitterTest, BadInputIsRefusedAndLeavesTheSourceWhole) {
    const float nan = std::nanf("");
    // The open box appears twice because an open mesh may be cut, but cannot be capped: with caps
    // on it is refused at that stage, with caps off it gives two halves. A box that merely touches
    // the plane with a face counts as not split, so no flat sliver is made.
    const std::vector<BadCase> cases = {
        {"NaN position", WithNaN, PlaneMath({0, 0, 0}, {0, 1, 0}), true, BadCase::RefusedAtInitialize},
        {"NaN plane point", [] { return Cube(); }, PlaneMath({nan, 0, 0}, {0, 1, 0}), true,
         BadCase::RefusedAtSplit},
        {"zero normal", [] { return Cube(); }, PlaneMath({0, 0, 0}, {0, 0, 0}), true,
         BadCase::RefusedAtSplit},
        {"infinite normal", [] { return Cube(); }, PlaneMath({0, 0, 0}, {0, INFINITY, 0}), true,
         BadCase::RefusedAtSplit},
        {"empty mesh", [] { return std::make_shared<Mesh>(); }, PlaneMath({0, 0, 0}, {0, 1, 0}), true,
         BadCase::RefusedAtInitialize},
        {"zero-area triangles only", ZeroAreaOnly, PlaneMath({0, 0, 0}, {0, 1, 0}), true,
         BadCase::RefusedAtInitialize},
        {"open box, caps on", [] { return Cube(true); }, PlaneMath({0, 0, 0}, {0, 1, 0}), true,
         BadCase::RefusedAtCaps},
        {"fin, caps on", Fin, PlaneMath({0.5f, 0.5f, 0}, {0, 1, 0}), true, BadCase::RefusedAtCaps},
        {"plane missing", [] { return Cube(); }, PlaneMath({0, 5, 0}, {0, 1, 0}), true, BadCase::NotSplit},
        {"box standing on the plane", [] { return Cube(); }, PlaneMath({0, -0.5f, 0}, {0, 1, 0}), true,
         BadCase::NotSplit},
        {"box hanging from the plane", [] { return Cube(); }, PlaneMath({0, 0.5f, 0}, {0, 1, 0}), true,
         BadCase::NotSplit},
        {"open box, caps off", [] { return Cube(true); }, PlaneMath({0, 0, 0}, {0, 1, 0}), false,
         BadCase::Cut},
    };
    for (const auto& c : cases)
        for (Builder b : Both()) {
            SCOPED_TRACE(std::string(c.name) + ", " + BuilderName(b));
            const auto mesh = c.mesh();
            const auto before = mesh->vertices();
            const auto beforeTris = mesh->triangles();
            CutOptions options;
            options.builder = b;
            options.caps = c.caps;
            const CutOutcome cut = CutMesh(mesh, c.plane, options);
            // Compares just the number of vertices, because one case holds a NaN, which is unequal
            // even to itself and would fail a comparison of positions.
            EXPECT_EQ(mesh->vertices().size(), before.size());
            EXPECT_EQ(mesh->triangles(), beforeTris);
            switch (c.expect) {
                case BadCase::RefusedAtInitialize:
                    EXPECT_FALSE(cut.initialized);
                    EXPECT_FALSE(cut.refusal.empty());
                    break;
                case BadCase::RefusedAtSplit:
                    EXPECT_TRUE(cut.initialized);
                    EXPECT_FALSE(cut.splitRan);
                    EXPECT_FALSE(cut.refusal.empty());
                    break;
                case BadCase::RefusedAtCaps:
                    // The split has already been recorded when the caps are refused, so split is
                    // true here though no halves are built.
                    EXPECT_TRUE(cut.split);
                    EXPECT_FALSE(cut.capsRan);
                    EXPECT_NE(cut.refusal.find("closed"), std::string::npos) << cut.refusal;
                    break;
                case BadCase::NotSplit:
                    EXPECT_TRUE(cut.splitRan) << cut.refusal;
                    EXPECT_FALSE(cut.split);
                    // A cut that gives nothing must not leave interpolated vertices behind.
                    EXPECT_EQ(cut.verticesAdded, 0);
                    break;
                case BadCase::Cut:
                    EXPECT_TRUE(cut.split) << cut.refusal;
                    ASSERT_TRUE(cut.up && cut.down);
                    EXPECT_GT(cut.verticesAdded, 0);
                    break;
            }
            // The halves are null in the refused and unsplit cases, so this check applies where a
            // cut was made.
            for (const auto& half : {cut.up, cut.down})
                if (half) {
                    EXPECT_TRUE(AllFinite(*half));
                }
        }
}

TEST_F(MeshSplitterTest, SkinnedMeshWithoutWhatSkinningNeedsIsRefused) {
    struct Case {
        const char* name;
        std::function<void(Mesh&, std::vector<engine::Transform*>&)> spoil;
    };
    // Each case breaks one thing in a mesh that uses two bones. One bind pose is too few, and bone
    // index 7 is beyond the list. The destroyed bone is still in the list the renderer was given,
    // so the count alone would not reveal it.
    const std::vector<Case> cases = {
        {"no bone weights", [](Mesh& m, auto&) { m.SetBoneWeights({}); }},
        {"a bind pose short", [](Mesh& m, auto&) { m.SetBindposes({engine::Matrix4x4::identity}); }},
        {"a bone index out of range",
         [](Mesh& m, auto&) {
             auto w = m.boneWeights();
             w[0].boneIndex2 = 7;
             m.SetBoneWeights(w);
         }},
        {"a bone destroyed", [](Mesh&, auto& bones) { engine::DestroyImmediate(bones[1]->gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = SkinnedBar();
        // Valid bind poses are set first, so that what the case spoils is the one reason for the
        // refusal.
        mesh->SetBindposes({engine::Matrix4x4::identity, engine::Matrix4x4::identity});
        engine::GameObject* go = engine::GameObject::Create("skinned");
        std::vector<engine::Transform*> bones = {engine::GameObject::Create("b0")->transform(),
                                                 engine::GameObject::Create("b1")->transform()};
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        r->SetSharedMesh(mesh);
        r->SetBones(bones);
        c.spoil(*mesh, bones);
        // Made after the damage is done, so that initialization has to find it.
        bw::MeshContainer container(*r);
        EXPECT_FALSE(container.MeshInitialize());
        EXPECT_FALSE(container.refusal.empty());
    }
}

// --- Edge cases of the cut rules
// ----------------------------------------------------------------------------

TEST_F(MeshSplitterTest, MissingAttributesStayMissingInTheHalves) {
    // The outline yields positions and triangles without other attributes. Caps are on here, so
    // cap vertices must not bring in normals or UVs either, as the arrays would then be shorter
    // than the vertex list.
    const auto bare = Prism({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 1);
    const CutOutcome cut = CutMesh(bare, PlaneMath({0.2f, 0, 0}, {1, 0.3f, 0}));
    ASSERT_TRUE(cut.up && cut.down) << cut.refusal;
    for (const auto& half : {cut.up, cut.down}) {
        EXPECT_TRUE(half->normals().empty());
        EXPECT_TRUE(half->tangents().empty());
        EXPECT_TRUE(half->uv(0).empty());
        EXPECT_TRUE(half->uv(1).empty());
        EXPECT_TRUE(half->colors().empty());
        EXPECT_TRUE(half->boneWeights().empty());
    }
    // The opposite case: attributes the source has must cover every vertex of the half,
    // interpolated and cap vertices included.
    const CutOutcome full = CutMesh(Cube(), PlaneMath({0.2f, 0, 0}, {1, 0.3f, 0}));
    ASSERT_TRUE(full.up);
    EXPECT_EQ(full.up->normals().size(), full.up->vertices().size());
    EXPECT_EQ(full.up->tangents().size(), full.up->vertices().size());
    EXPECT_EQ(full.up->uv(0).size(), full.up->vertices().size());
}

TEST_F(MeshSplitterTest, LerpVertexClampsAndTakesTheNearerBoneWeight) {
    MeshBuilder b;
    b.Add({0, 0, 0});
    b.Add({2, 0, 0});
    b.Add({0, 2, 0});
    b.tri = {0, 1, 2};
    auto mesh = b.Build();
    std::vector<engine::BoneWeight> w(3);
    // Ties each vertex to the bone of its own number, so the index on a new vertex tells which end
    // it was taken from.
    for (int i = 0; i < 3; ++i) {
        w[size_t(i)].boneIndex0 = i;
        w[size_t(i)].weight0 = 1;
    }
    mesh->SetBoneWeights(w);
    engine::GameObject* go = engine::GameObject::Create("lerp");
    auto* f = go->AddComponent<engine::MeshFilter>();
    f->SetSharedMesh(mesh);
    bw::MeshContainer c(*f);
    ASSERT_TRUE(c.MeshInitialize());
    c.CalculateWorldSpace();
    struct Row {
        float t;
        Vector3 at;
        int bone;
    };
    // The edge runs from (0, 0, 0) to (2, 0, 0). A t of 1.2 is held to 1 and lands on (2, 0, 0);
    // -0.1 is held to 0. Bone weights are copied from one end and not blended: 0.49 still takes
    // the first end's bone, and the tie at 0.5 goes to the second.
    for (const Row& row : {Row{1.2f, {2, 0, 0}, 1}, Row{-0.1f, {0, 0, 0}, 0}, Row{0.5f, {1, 0, 0}, 1},
                           Row{0.49f, {0.98f, 0, 0}, 0}}) {
        SCOPED_TRACE(row.t);
        const int i = c.AddLerpVertex(0, 1, row.t);
        EXPECT_TRUE(engine::Vector3::Distance(c.Position(i), row.at) < 1e-6f);
        EXPECT_EQ(c.boneWeightsNew.back().boneIndex0, row.bone);
    }
}

TEST_F(MeshSplitterTest, CapVertexTangentFollowsItsNormal) {
    engine::GameObject* go = engine::GameObject::Create("tangent");
    auto* f = go->AddComponent<engine::MeshFilter>();
    f->SetSharedMesh(Cube());
    bw::MeshContainer c(*f);
    ASSERT_TRUE(c.MeshInitialize());
    struct Row {
        Vector3 normal;
        engine::Vector4 tangent;
    };
    // Each non-zero normal gets a unit tangent at right angles to it, whatever the normal's
    // length: (0, 0, -3) gives (1, 0, 0). The two normals along z point opposite ways and so do
    // their tangents. A zero normal gives a zero tangent, not a NaN from dividing by its length.
    for (const Row& row : {Row{{0, 0, 1}, {-1, 0, 0, 0}}, Row{{0, 0, 0}, {0, 0, 0, 0}},
                           Row{{0, 1, 0}, {1, 0, 0, 0}}, Row{{0, 0, -3}, {1, 0, 0, 0}}}) {
        c.AddCapVertex(0, row.normal);
        const engine::Vector4 t = c.tangentsNew.back();
        EXPECT_NEAR(t.x, row.tangent.x, 1e-6f);
        EXPECT_NEAR(t.y, row.tangent.y, 1e-6f);
        EXPECT_NEAR(t.z, row.tangent.z, 1e-6f);
        EXPECT_EQ(t.w, 0.f);
        // The normal is stored as given, so the one of length 3 is not shortened.
        EXPECT_EQ(c.normalsNew.back(), row.normal);
        // The UV comes from source vertex 0, the one the cap vertex was made from.
        EXPECT_EQ(c.uvNew.back(), c.uv[0]);
    }
}

TEST_F(MeshSplitterTest, HalfNumbersItsVerticesInOrderOfFirstUse) {
    engine::GameObject* go = engine::GameObject::Create("numbering");
    auto* f = go->AddComponent<engine::MeshFilter>();
    f->SetSharedMesh(Cube());
    bw::MeshContainer c(*f);
    ASSERT_TRUE(c.MeshInitialize());
    // Indices are renumbered as they are met: 5 becomes 0, 3 becomes 1, 7 becomes 2, then 3 and 7
    // are reused and 9 becomes 3. The half holds four vertices, not six, and carries none that its
    // triangles do not use.
    const auto half = c.CreateMesh({5, 3, 7, 3, 7, 9}, {0, 0});
    ASSERT_EQ(half->vertexCount(), 4);
    EXPECT_EQ(half->vertices()[0], c.vertices[5]);
    EXPECT_EQ(half->vertices()[1], c.vertices[3]);
    EXPECT_EQ(half->vertices()[2], c.vertices[7]);
    EXPECT_EQ(half->vertices()[3], c.vertices[9]);
    EXPECT_EQ(half->triangles(), (std::vector<int>{0, 1, 2, 1, 2, 3}));
}

TEST_F(MeshSplitterTest, PosedSkinnedBarIsCutAsPosed) {
    auto mesh = SkinnedBar();
    engine::GameObject* go = engine::GameObject::Create("bar");
    engine::Transform* b0 = engine::GameObject::Create("b0")->transform();
    engine::Transform* b1 = engine::GameObject::Create("b1", b0)->transform();
    b1->SetPosition({1, 0, 0});
    // Taken while both bones are still at rest. Once b1 has been turned, the matrices would
    // describe the raised pose and the mesh would look undeformed.
    mesh->SetBindposes({b0->worldToLocalMatrix(), b1->worldToLocalMatrix()});
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    r->SetBones({b0, b1});
    // Raised: the bar beyond x = 1 now points up, to y = 2.
    b1->SetPositionAndRotation({1, 0, 0}, Quaternion::AngleAxis(90, {0, 0, 1}));

    bw::MeshContainer c(*r);
    ASSERT_TRUE(c.MeshInitialize()) << c.refusal;
    c.CalculateWorldSpace();
    // Beyond the joint a point at x in the bind pose now stands at height x - 1. The plane at y =
    // 1.5 therefore meets the bar where x = 2.5, which is the bound checked below. Cutting the
    // unposed mesh would miss it there.
    bw::MeshSplitterConcave s(c, PlaneMath({0, 1.5f, 0}, {0, 1, 0}), Quaternion::identity);
    ASSERT_TRUE(s.MeshSplit());
    ASSERT_TRUE(c.IsMeshSplit());
    ASSERT_TRUE(s.MeshCreateCaps()) << c.refusal;
    const auto up = c.CreateMeshUpper();
    // In bind pose the upper half is the bar's far end, from x = 2.5 on, and keeps the skinning data.
    for (const Vector3& v : up->vertices()) EXPECT_GT(v.x, 2.5f - 1e-4f);
    EXPECT_EQ(up->boneWeights().size(), up->vertices().size());
    EXPECT_EQ(up->bindposes().size(), 2u);
    EXPECT_TRUE(Watertight(*up));
    EXPECT_TRUE(Watertight(*c.CreateMeshLower()));
}

TEST_F(MeshSplitterTest, EndsWithinTheToleranceLinkIntoOneBorder) {
    auto mesh = Cube();
    auto v = mesh->vertices();
    const auto tris = mesh->triangles();
    // One face's copy of a top corner sits 4 micrometres off the others.
    for (auto& p : v)
        if (p.x > 0.4f && p.y > 0.4f && p.z > 0.4f) {
            // The shift is under the 1e-5 within which positions count as equal. If the moved copy
            // belongs to a side face, the crossing at y = 0.1 lies 0.6 of the way up the edge, so
            // the ends there differ by 0.6 x 4 = 2.4 micrometres.
            p.z += 4e-6f;
            // Stops after one copy. Moving all the copies of the corner alike would leave no
            // mismatch to link across.
            break;
        }
    mesh->SetVertices(v);
    mesh->SetTriangles(tris);
    int borders = -1;
    CutOptions options;
    options.inspect = [&](bw::MeshContainer&, bw::IMeshSplitter& s) {
        borders = int(static_cast<bw::MeshSplitterConcave&>(s).borders().size());
    };
    const CutOutcome cut = CutMesh(mesh, PlaneMath({0, 0.1f, 0}, {0, 1, 0}), options);
    ASSERT_TRUE(cut.capsRan) << cut.refusal;
    // A gap taken for a real one would leave the chain of edges open, and the caps would be
    // refused.
    EXPECT_EQ(borders, 1);
    ExpectClosedHalves(cut, Volume(*mesh));
}

TEST_F(MeshSplitterTest, EdgeWithCoincidingEndsIsDropped) {
    engine::GameObject* go = engine::GameObject::Create("edge");
    auto* f = go->AddComponent<engine::MeshFilter>();
    f->SetSharedMesh(Cube());
    bw::MeshContainer c(*f);
    ASSERT_TRUE(c.MeshInitialize());
    c.CalculateWorldSpace();
    bw::MeshSplitterConcave s(c, PlaneMath(), Quaternion::identity);
    int a = -1, b = -1, other = -1;
    for (int i = 0; i < c.vertexCount; ++i)
        for (int j = i + 1; j < c.vertexCount; ++j) {
            // Each face of the cube has its own copies of its corners, so there are different
            // indices with the same position. The first such pair is kept.
            if (c.vertices[size_t(i)] == c.vertices[size_t(j)] && a < 0) a = i, b = j;
            if (c.vertices[size_t(i)] != c.vertices[size_t(j)] && other < 0 && i == 0) other = j;
        }
    ASSERT_GE(a, 0);
    // The indices differ, so it is the positions that make this edge empty. An edge without length
    // has no direction and would disturb the linking of its neighbours.
    s.AddEdge(a, b);
    EXPECT_TRUE(s.edges().empty());
    // Shows that an edge with some length is stored, so the empty list above is not due to AddEdge
    // doing nothing.
    s.AddEdge(0, other);
    EXPECT_EQ(s.edges().size(), 1u);
}

TEST_F(MeshSplitterTest, CustomCapUVsStayInTheirRegion) {
    for (Builder b : Both()) {
        SCOPED_TRACE(BuilderName(b));
        CutOptions options;
        options.builder = b;
        options.useCapUV = options.customUV = true;
        // Asks for the lower right quarter of the texture: u from 0.5 to 1 and v from 0 to 0.5.
        options.uvMin = {0.5f, 0};
        options.uvMax = {1, 0.5f};
        const CutOutcome cut = CutMesh(Cube(), PlaneMath({0.1f, 0, 0}, {0.2f, 1, 0.4f}), options);
        ASSERT_TRUE(cut.capsRan) << cut.refusal;
        // With no UVs the bounds would keep their starting values of 9 and -9, and the failures
        // below would say nothing useful.
        ASSERT_FALSE(cut.capUVs.empty());
        Vector2 lo{9, 9}, hi{-9, -9};
        for (const Vector2& t : cut.capUVs) {
            lo = Vector2::Min(lo, t);
            hi = Vector2::Max(hi, t);
        }
        // The bounds must be reached, not just kept: the cap is stretched until it fills the
        // region on both axes.
        EXPECT_NEAR(lo.x, 0.5f, 1e-5f);
        EXPECT_NEAR(lo.y, 0.f, 1e-5f);
        EXPECT_NEAR(hi.x, 1.f, 1e-5f);
        EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    }
}

TEST_F(MeshSplitterTest, BorderOfZeroWidthGetsFiniteUVs) {
    engine::GameObject* go = engine::GameObject::Create("flat");
    auto* f = go->AddComponent<engine::MeshFilter>();
    f->SetSharedMesh(Cube());
    bw::MeshContainer c(*f);
    ASSERT_TRUE(c.MeshInitialize());
    c.CalculateWorldSpace();
    int a = -1, b = -1;
    for (int i = 0; i < c.vertexCount; ++i) {
        const Vector3 p = c.vertices[size_t(i)];
        // Several vertices share this corner, and it does not matter which is taken, because the
        // test depends on the position alone.
        if (p == Vector3{-0.5f, 0.5f, -0.5f}) a = i;
        if (p == Vector3{0.5f, 0.5f, -0.5f}) b = i;
    }
    ASSERT_TRUE(a >= 0 && b >= 0);
    const PlaneMath plane({0, 0.5f, 0}, {0, 1, 0});

    bw::MeshSplitterConcave concave(c, plane, Quaternion::identity);
    concave.SetCapUV(true, false, {0, 0}, {1, 1});
    // There and back between the same two points makes a closed border with length along x and no
    // extent along z. Scaling v by that extent would divide zero by zero, so v is expected to be
    // 0.
    concave.AddEdge(a, b);
    concave.AddEdge(b, a);
    // The stages are run by hand in order: the edges are turned into the plane, linked into
    // borders, and then given UVs from those borders.
    concave.CalculateRotatedEdges();
    ASSERT_TRUE(concave.LinkEdges());
    concave.CreateUVs();
    for (const auto& e : concave.edges()) {
        EXPECT_TRUE(std::isfinite(e.UVLeft.x) && std::isfinite(e.UVLeft.y));
        EXPECT_TRUE(std::isfinite(e.UVRight.x) && std::isfinite(e.UVRight.y));
        EXPECT_EQ(e.UVLeft.y, 0.f);
    }

    bw::MeshSplitterConvex convex(c, plane, Quaternion::identity);
    convex.SetCapUV(true, false, {0, 0}, {1, 1});
    // The same flat shape for the other builder, which collects single points instead of edges.
    convex.AddCapIndex(a);
    convex.AddCapIndex(b);
    convex.CreateCap();
    ASSERT_EQ(convex.sortedCapUVs().size(), 2u);
    for (const Vector2& t : convex.sortedCapUVs()) EXPECT_TRUE(std::isfinite(t.x) && t.y == 0.f);
}

TEST_F(MeshSplitterTest, BoxAcrossFourFacesGetsAFanFromItsLowestCorner) {
    // The container and the splitter live only inside CutMesh, so the callback copies out what is
    // checked later.
    std::vector<int> capPoints, sorted;
    Vector3 first;
    CutOptions options;
    options.builder = Builder::Convex;
    options.inspect = [&](bw::MeshContainer& c, bw::IMeshSplitter& s) {
        auto& convex = static_cast<bw::MeshSplitterConvex&>(s);
        capPoints = convex.capPoints();
        sorted = convex.sortedCaps();
        if (!sorted.empty()) first = c.Position(sorted[0]);
    };
    const CutOutcome cut = CutMesh(Cube(), PlaneMath({0, 0.1f, 0}, {0, 1, 0}), options);
    ASSERT_TRUE(cut.capsRan) << cut.refusal;
    EXPECT_EQ(capPoints.size(),
              8u);                 // four corners and four points mid-side, where the faces' diagonals cross
    // Left in, the points on straight runs would add fan triangles without area.
    EXPECT_EQ(sorted.size(), 4u);  // the mid-side points lie on straight runs
    // Two corners share the lowest place in the plane, at z = -0.5. The one with the smaller x
    // comes first, which makes it the point the fan starts from.
    EXPECT_EQ(first, (Vector3{-0.5f, 0.1f, -0.5f}));
    ExpectClosedHalves(cut, 1);
}

TEST_F(MeshSplitterTest, FanOverManyPointsOrdersByExactDirection) {
    // With a vertex lowest, directions from it differ by less than a 900th of the key range past 96 points.
    for (int n : {96, 128, 200}) {
        SCOPED_TRACE(n);
        const auto mesh = Prism(Circle(1, n, -3.14159265358979f / 2), 1, true);
        CutOptions options;
        options.builder = Builder::Convex;
        const PlaneMath plane({0, 0.05f, 0}, {0, 1, 0});
        const CutOutcome cut = CutMesh(mesh, plane, options);
        // The section is convex, so a correct fan covers it exactly. A folded or skipped triangle
        // shows up in the closed check here or in the coverage check below.
        ExpectClosedHalves(cut, Volume(*mesh));
        if (!cut.up) continue;
        const auto cap = CapTriangles(*cut.up, plane, [](Vector3 p) { return Vector2{p.x, p.z}; });
        ExpectCapCovers(cap, {Circle(1, n, -3.14159265358979f / 2)},
                        std::fabs(SignedArea(Circle(1, n, -3.14159265358979f / 2))), -1);
    }
}

TEST_F(MeshSplitterTest, TiedDirectionsAreOrderedNearFirstAtTheStartAndHighFirstAtTheEnd) {
    // Pivot 0; 1 and 2 lie on the ray straight right, 3 and 4 on the last ray.
    const std::vector<Vector2> local = {{0, 0}, {2, 0}, {1, 0}, {-1, 1}, {-2, 2}};
    const std::vector<int> keys = {-1, 0, 0, 5, 5};
    std::vector<int> order = {0, 1, 2, 3, 4};
    // The keys are looked up by point number, not by place in the order. The pivot's key of -1
    // keeps it in front.
    bw::MeshSplitterConvex::GnomeSort(order, keys);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));  // equal keys keep their order
    // Points 2 and 1 share the first ray at distances 1 and 2. The outline leaves the pivot along
    // this ray, so the near one has to come first.
    bw::MeshSplitterConvex::SortEvenStart(order, keys, local);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3, 4}));
    // On the last ray the outline returns to the pivot, so the farther, higher point 4 comes
    // before point 3.
    bw::MeshSplitterConvex::SortEvenEnd(order, keys, local);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 4, 3}));

    // By point number the keys are 2, 0, 1, 2, so point 1 goes first, then 2. Points 3 and 0 tie
    // with key 2 and stay in the order they came in.
    std::vector<int> shuffled = {3, 0, 2, 1};
    bw::MeshSplitterConvex::GnomeSort(shuffled, {2, 0, 1, 2});
    EXPECT_EQ(shuffled, (std::vector<int>{1, 2, 3, 0}));
    // Lower y wins, then lower x, and a point does not come before itself.
    EXPECT_TRUE(bw::MeshSplitterConvex::SortLowY({5, 0}, {0, 1}));
    EXPECT_TRUE(bw::MeshSplitterConvex::SortLowY({0, 1}, {1, 1}));
    EXPECT_FALSE(bw::MeshSplitterConvex::SortLowY({1, 1}, {1, 1}));
}

TEST_F(MeshSplitterTest, TriangleThroughAVertexIsSplitInTwoAndLoggedOnce) {
    int logged = 0;
    // Counts log lines that match this text exactly, one for each triangle the plane enters
    // through a corner.
    const int sub = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType) { logged += m == "alt tri split"; });
    CutOptions options;
    options.builder = Builder::Convex;
    // The fin is an open sheet, and caps on it would be refused.
    options.caps = false;
    // x + y = 1 runs through the fin's corners (1, 0) and (0, 1): both triangles are crossed at one edge.
    const CutOutcome cut = CutMesh(Fin(), PlaneMath({0.5f, 0.5f, 0}, {1, 1, 0}), options);
    ASSERT_TRUE(cut.split);
    EXPECT_EQ(logged, 2);
    // Each of the two triangles gives one piece to either side, so each half has two triangles, or
    // six indices.
    EXPECT_EQ(cut.up->triangles().size(), 6u);
    EXPECT_EQ(cut.down->triangles().size(), 6u);
    EXPECT_EQ(cut.verticesAdded, 1);  // both triangles share the crossed diagonal's one crossing point
    engine::Log::messageReceived().Unsubscribe(sub);
}

TEST_F(MeshSplitterTest, HalvesKeepTheSourceSubmeshesWithCapsInTheFirst) {
    auto mesh = Cube();
    std::vector<int> top, rest;
    const auto tris = mesh->triangles();
    for (size_t t = 0; t < tris.size(); t += 3) {
        bool isTop = true;
        for (int k = 0; k < 3; ++k) isTop = isTop && mesh->vertices()[size_t(tris[t + size_t(k)])].y > 0.49f;
        (isTop ? top : rest)
            .insert((isTop ? top : rest).end(), tris.begin() + long(t), tris.begin() + long(t) + 3);
    }
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles(rest, 0);
    // An empty submesh in the middle. If a half dropped it, the top face would move from slot 2 to
    // slot 1 and be drawn with the wrong material.
    mesh->SetTriangles({}, 1);
    mesh->SetTriangles(top, 2);
    for (Builder b : Both()) {
        SCOPED_TRACE(BuilderName(b));
        CutOptions options;
        options.builder = b;
        const CutOutcome cut = CutMesh(mesh, PlaneMath(), options);
        ASSERT_TRUE(cut.up && cut.down) << cut.refusal;
        EXPECT_EQ(cut.up->subMeshCount(), 3);
        EXPECT_EQ(cut.down->subMeshCount(), 3);
        EXPECT_TRUE(cut.up->GetTriangles(1).empty());
        // The cut at y = 0 leaves the top face untouched, so its two triangles go to the upper
        // half as they were, and the lower half's slot is empty.
        EXPECT_EQ(cut.up->GetTriangles(2).size(), 6u);
        EXPECT_TRUE(cut.down->GetTriangles(2).empty());
        EXPECT_GT(cut.up->GetTriangles(0).size(), rest.size() / 2);
        ExpectClosedHalves(cut, 1);
    }
    const CutOutcome three = CutMesh(CubeInThreeSubmeshes(), PlaneMath());
    ASSERT_TRUE(three.up && three.down);
    EXPECT_EQ(three.up->subMeshCount(), 3);
    EXPECT_EQ(three.down->subMeshCount(), 3);
}

// --- Small rules
// ---------------------------------------------------------------------------------------------

TEST(SplitterHelper, ComparesStrictlyWithinTheThreshold) {
    using H = bw::SplitterHelper;
    // The threshold is 1e-5 on each axis: 9e-6 passes on both, while 2e-5 is too far.
    EXPECT_TRUE(H::CompareVector2(Vector2{0, 0}, Vector2{9e-6f, -9e-6f}));
    EXPECT_FALSE(H::CompareVector2(Vector2{0, 0}, Vector2{2e-5f, 0}));
    const Vector2 a{1, 1}, b{1, 1.00002f};
    EXPECT_FALSE(H::CompareVector2(&a, &b));
    EXPECT_TRUE(H::CompareVector3({1, 2, 3}, {1, 2, 3.000005f}));
    const PlaneMath plane;
    // The first corner is within the tolerance of the plane and tells nothing about the side, so
    // the next one decides with its distance of -2. The third, at +3 on the other side, is not
    // consulted.
    const Vector3 firstInPlane[3] = {{0, 0.000001f, 0}, {0, -2, 0}, {0, 3, 0}};
    EXPECT_EQ(H::GetPlaneSide(plane, firstInPlane), -2.f);
    EXPECT_EQ(plane.PointSideNormalized({0, 0.000001f, 0}), 0.f);
    // The point's offset is scaled to unit length before the test: (0, 3, 4) has length 5, and 3 /
    // 5 = 0.6.
    EXPECT_FLOAT_EQ(plane.PointSideNormalized({0, 3, 4}), 0.6f);
    // From y = -1 to y = 3 the plane is met after 1 of 4 units.
    EXPECT_FLOAT_EQ(plane.LineIntersect({0, -1, 0}, {0, 3, 0}), 0.25f);
}

TEST(MeshSolid, WatertightCatchesHolesFoldsAndReversedFaces) {
    auto cube = Cube();
    const auto v = cube->vertices();
    const auto t = cube->triangles();
    // Applies each change to a copy, so every check starts from the same closed cube.
    auto modified = [&](auto change) {
        auto tris = t;
        change(tris);
        return bw::MeshSolid::IsWatertight(v, tris);
    };
    EXPECT_TRUE(bw::MeshSolid::IsWatertight(v, t));
    // Its neighbours are left with edges that have no partner running the other way.
    EXPECT_FALSE(modified([](auto& x) { x.resize(x.size() - 3); })) << "a missing triangle";
    // Swapping two corners turns the triangle round, so its edges run the same way as its
    // neighbours' instead of opposite.
    EXPECT_FALSE(modified([](auto& x) { std::swap(x[1], x[2]); })) << "a reversed triangle";
    // The first triangle is added a second time, so its edges are used twice in the same
    // direction.
    EXPECT_FALSE(modified([](auto& x) { x.insert(x.end(), x.begin(), x.begin() + 3); })) << "a fold";
    // The corners a, b, a give the edges a to b and b to a, which cancel each other and leave the
    // surface as closed as before.
    EXPECT_TRUE(modified([](auto& x) { x.insert(x.end(), {x[0], x[1], x[0]}); })) << "a collapsed triangle";

    // A T-junction: one face split at the middle of an edge it shares with an unsplit neighbour.
    MeshBuilder b;
    AddPrism(b, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    auto tj = b.v;
    std::vector<int> tris;
    const int mid = int(tj.size());
    tj.push_back({0.5f, 0.5f, 0});  // middle of the top face's edge from (0, 0.5, 0) to (1, 0.5, 0)
    for (size_t k = 0; k < b.tri.size(); k += 3) {
        const Vector3 &p = b.v[size_t(b.tri[k])], &q = b.v[size_t(b.tri[k + 1])],
                      &r = b.v[size_t(b.tri[k + 2])];
        // The side face shares the edge at z = 0, so the test for the top face comes first;
        // otherwise both faces would be split and there would be no T-junction.
        const bool top = p.y > 0.4f && q.y > 0.4f && r.y > 0.4f;
        int onEdge = -1;
        for (int e = 0; e < 3 && top; ++e) {
            const Vector3 &s = b.v[size_t(b.tri[k + size_t(e)])],
                          &u = b.v[size_t(b.tri[k + size_t((e + 1) % 3)])];
            if (s.z == 0 && u.z == 0) onEdge = e;
        }
        if (onEdge < 0) {
            tris.insert(tris.end(), {b.tri[k], b.tri[k + 1], b.tri[k + 2]});
            continue;
        }
        // s and u are the ends of the shared edge and w is the corner opposite. Both new triangles
        // keep the old winding.
        const int s = b.tri[k + size_t(onEdge)], u = b.tri[k + size_t((onEdge + 1) % 3)],
                  w = b.tri[k + size_t((onEdge + 2) % 3)];
        tris.insert(tris.end(), {s, mid, w, mid, u, w});
    }
    // The side face still has one edge from s to u, and the top now has two halves of it. They
    // cover the same line in opposite directions, so the surface counts as closed.
    EXPECT_TRUE(bw::MeshSolid::IsWatertight(tj, tris));
}

TEST(MeshSolid, VolumeAndCentroidHoldFarFromTheOrigin) {
    auto cube = Cube();
    auto v = cube->vertices();
    Vector3 centroid;
    EXPECT_NEAR(bw::MeshSolid::EnclosedVolume(v, cube->triangles(), &centroid), 1.0, 1e-9);
    EXPECT_LT(centroid.magnitude(), 1e-6f);
    for (auto& p : v) p += Vector3{130, -40, 7};
    // Moving the cube must not change its volume, but large coordinates cost precision, so the
    // allowance grows from 1e-9 to 1e-5.
    EXPECT_NEAR(bw::MeshSolid::EnclosedVolume(v, cube->triangles(), &centroid), 1.0, 1e-5);
    EXPECT_LT(Vector3::Distance(centroid, {130, -40, 7}), 1e-4f);
    auto l = Prism(LOutline(), 1);
    EXPECT_NEAR(bw::MeshSolid::EnclosedVolume(l->vertices(), l->triangles(), &centroid), 3.0, 1e-6);
    // The shape has the volume and centre of three unit blocks with middles at 0.5, 0.5 and 1.5:
    // 2.5 / 3 = 5/6, the same on both axes.
    EXPECT_NEAR(centroid.x, 5.f / 6.f, 1e-5f);
    EXPECT_NEAR(centroid.z, 5.f / 6.f, 1e-5f);
}

TEST(SectionTessellator, CrossingLoopsGetBlendedPoints) {
    // Two squares overlapping in a corner: odd winding fills both but not their overlap.
    const std::vector<bw::SectionTessellator::Point> p = {{0, 0}, {2, 0}, {2, 2}, {0, 2},
                                                          {1, 1}, {3, 1}, {3, 3}, {1, 3}};
    const auto r = bw::SectionTessellator::Tessellate(p, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The outlines cross at (2, 1) and (1, 2), which are not among the input points and have to be
    // made.
    EXPECT_EQ(r.added.size(), 2u);
    double area = 0;
    // Indices past the input points refer to the added ones, counted on from the end of the input.
    auto at = [&](int i) { return size_t(i) < p.size() ? p[size_t(i)] : r.added[size_t(i) - p.size()].at; };
    for (size_t k = 0; k < r.triangles.size(); k += 3) {
        const auto a = at(r.triangles[k]), b = at(r.triangles[k + 1]), c = at(r.triangles[k + 2]);
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // No triangle may be turned the other way, so the sum below cannot come out right by
        // overlaps cancelling.
        EXPECT_GE(twice, 0);
        area += twice / 2;
    }
    // Each square has area 4 and they share a 1 by 1 corner, which is left out of both: 4 + 4 - 2
    // = 6.
    EXPECT_NEAR(area, 6.0, 1e-9);
    const auto bad = bw::SectionTessellator::Tessellate({{0, 0}, {1, std::nan("")}, {0, 1}}, {{0, 1, 2}});
    // Bad coordinates are reported through the error text, which the caller has to check before
    // using the triangles.
    EXPECT_FALSE(bad.error.empty());
}

}  // namespace
}  // namespace bwtest
