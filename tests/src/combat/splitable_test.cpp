// Splittable objects: halves that share the mass and motion of the whole, splits that are all or nothing,
// and splitter triggers that cut what enters them once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "src/combat/mesh_solid.h"
#include "src/combat/splitable.h"
#include "tests/support/cut_meshes.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;

// Used both as frame time and as fixed time step, so at normal time scale one frame runs one
// physics step.
constexpr float kStep = 0.02f;

struct Warnings {
    int count = 0;
    std::string last;
};

class SplitableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Refused splits log warnings on purpose. This keeps them off stderr, while subscribers to
        // the log still receive them and can count them.
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        // Without gravity the pieces stay where they were cut, and their velocities come from the
        // split alone. Tests that call Engine::Reset set it again.
        engine::Physics::SetGravity(Vector3::zero);
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Time::SetTimeScale(1.0f);
    }
    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kStep);
    }

    /// A splittable body: mesh, renderer, convex mesh collider, rigid body without gravity.
    static GameObject* Object(const std::string& name, std::shared_ptr<engine::Mesh> mesh, float mass = 1,
                              Vector3 position = Vector3::zero, engine::Transform* parent = nullptr) {
        GameObject* g = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
        g->transform()->SetPosition(position);
        auto shape = std::make_shared<engine::CollisionMesh>();
        // The collision shape takes its vertices and triangles before the mesh is moved into the
        // filter below; after the move the pointer is empty.
        shape->vertices = mesh->vertices();
        shape->triangles = mesh->triangles();
        g->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        g->AddComponent<engine::MeshRenderer>();
        auto* collider = g->AddComponent<engine::MeshCollider>();
        collider->SetSharedMesh(std::move(shape));
        collider->SetConvex(true);
        auto* body = g->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        g->AddComponent<bw::Splitable>();
        return g;
    }

    /// A transform whose position and up direction make the plane.
    static engine::Transform* Plane(Vector3 point, Vector3 normal) {
        // The plane object is left in the scene, since Split is a request carried out in the next
        // frame and its transform has to be there until then.
        GameObject* g = GameObject::Create("plane");
        g->transform()->SetPositionAndRotation(point,
                                               Quaternion::FromToRotation(Vector3::up, normal.normalized()));
        return g->transform();
    }

    // Split does not cut at once, so one frame is run to carry it out. Tests that need several
    // requests in the same frame call Split themselves.
    static void Cut(GameObject* g, Vector3 point, Vector3 normal) {
        g->GetComponent<bw::Splitable>()->Split(Plane(point, normal));
        Frames(1);
    }

    /// Every live body named name.
    static std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        // Searching by rigid body leaves out planes, splitters and child meshes. Objects already
        // marked for destruction are skipped too, because they can still be found until they are
        // really gone.
        for (auto* s : engine::FindObjectsOfType<Rigidbody>())
            if (s->gameObject()->name() == name && !s->gameObject()->isDestroyRequested())
                out.push_back(s->gameObject());
        return out;
    }

    // The subscription captures this fixture, so it must end before the fixture does. A value of 0
    // means that no subscription was made.
    void TearDown() override {
        if (subscription_) engine::Log::messageReceived().Unsubscribe(subscription_);
        EngineTest::TearDown();
    }

    /// Warnings from now on.
    Warnings* CountWarnings() {
        // Each call starts the count afresh but subscribes once per test, so a loop over cases
        // does not count a warning twice. The returned pointer refers to the fixture's own counter
        // and shows warnings that arrive later.
        warnings_ = {};
        if (!subscription_)
            subscription_ = engine::Log::messageReceived().Subscribe(
                [this](std::string_view m, std::string_view, engine::LogType t) {
                    if (t != engine::LogType::Warning) return;
                    ++warnings_.count;
                    warnings_.last = std::string(m);
                });
        return &warnings_;
    }

private:
    Warnings warnings_;
    int subscription_ = 0;
};

// Measured in the mesh's own space, so the object's scale does not enter. An object without a mesh
// counts as 0.
double VolumeOf(GameObject* g) {
    const auto mesh = bw::Splitable::GetMeshOnGameObject(g);
    return mesh ? bw::MeshSolid::EnclosedVolume(mesh->vertices(), mesh->triangles()) : 0;
}

// --- Halves
// ----------------------------------------------------------------------------------------------------

TEST_F(SplitableTest, CubeThroughTwoOppositeEdgesGivesTwoHalvesOfHalfTheMass) {
    // The plane x = y runs through two opposite edges and leaves two triangular prisms of volume
    // 0.5. The bounding box of each is still the full unit cube, so this cut tells a share by real
    // volume from one by bounds.
    GameObject* cube = Object("cube", Cube());
    Cut(cube, Vector3::zero, {1, -1, 0});
    const auto cubes = Named("cube");
    ASSERT_EQ(cubes.size(), 2u) << "the copy keeps the object's exact name";
    GameObject* holder = GameObject::Find("Parent: cube");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform()->position(), Vector3::zero);
    double total = 0;
    for (GameObject* g : cubes) {
        EXPECT_EQ(g->transform()->parent(), holder->transform());
        const float m = g->GetComponent<Rigidbody>()->mass();
        EXPECT_NEAR(m, 0.5f, 1e-4f) << "bounds volumes would give 1 each";
        total += m;
        EXPECT_NEAR(VolumeOf(g), 0.5, 1e-4);
        EXPECT_TRUE(g->GetComponent<engine::MeshCollider>()->convex());
    }
    EXPECT_NEAR(total, 1.0, 1e-5);
}

// A flat sheet encloses no volume, so a share by volume would be 0 / 0. The mass is halved
// instead: the cut at 0.1 leaves areas of 0.4 and 0.6, yet each piece gets 1 of the 2. Caps have
// to be off, because an open mesh with caps on is refused.
TEST_F(SplitableTest, FlatSheetWithCapsOffGivesHalfTheMassEach) {
    GameObject* sheet = Object("sheet", engine::Primitives::Plane(1, 1, 4), 2);
    sheet->GetComponent<bw::Splitable>()->CreateCap = false;
    Cut(sheet, {0.1f, 0, 0}, {1, 0, 0});
    const auto halves = Named("sheet");
    ASSERT_EQ(halves.size(), 2u);
    for (GameObject* g : halves) {
        const float m = g->GetComponent<Rigidbody>()->mass();
        EXPECT_TRUE(std::isfinite(m));
        EXPECT_FLOAT_EQ(m, 1.0f);
    }
}

// A thin slice off the +X end: its centre of mass lies in it, also when the object is stretched (the centroid
// in the object's scaled space, as the demo's scaled bar is).
TEST_F(SplitableTest, SliceCentreOfMassLiesInsideIt) {
    // With scale 1 the cube spans 2.5 to 3.5 and is cut at 3.4, so the slice is centred at 3.45
    // and the rest at 2.95. With scale 2 it spans 2 to 4 and is cut at 3.8, giving 3.9 and 2.9.
    // The slice has a tenth of the mass in both cases, since stretching leaves the proportions
    // alone.
    for (const float sx : {1.0f, 2.0f}) {
        SCOPED_TRACE(sx);
        const std::string name = "cube" + std::to_string(int(sx));
        const float z = sx * 3.0f;  // apart from the other case's pieces
        GameObject* cube = Object(name, Cube(), 1, {3, 0, z});
        cube->transform()->SetLocalScale({sx, 1, 1});
        Cut(cube, {3 + 0.4f * sx, 0, z}, {1, 0, 0});
        const auto halves = Named(name);
        ASSERT_EQ(halves.size(), 2u);
        for (GameObject* g : halves) {
            Rigidbody* body = g->GetComponent<Rigidbody>();
            const float world = body->worldCenterOfMass().x;
            const bool slice = body->mass() < 0.5f;
            if (slice) {
                EXPECT_NEAR(body->mass(), 0.1f, 1e-4f);
                EXPECT_NEAR(world, 3 + 0.45f * sx, 1e-3f);
            } else {
                EXPECT_NEAR(world, 3 - 0.05f * sx, 1e-3f);
            }
        }
    }
}

// Rounding errors and lost slivers would add up over repeated cuts, so the masses are summed after
// five rounds. A plane may miss some pieces; those must keep their mass unchanged.
TEST_F(SplitableTest, CubeCutFiveTimesKeepsItsMass) {
    Object("cube", Cube(), 1.0f);
    const Vector3 normals[] = {{1, 0.2f, 0}, {0, 1, 0.3f}, {0.3f, 0, 1}, {1, 1, 0}, {0, 1, -1}};
    for (const Vector3& n : normals) {
        // Named returns a finished list and Split merely files a request, so the set of pieces
        // does not change while it is walked. All the cuts of a round then happen in the one frame
        // that follows.
        for (GameObject* g : Named("cube"))
            g->GetComponent<bw::Splitable>()->Split(Plane({0.05f, 0.03f, 0.02f}, n));
        Frames(1);
    }
    double total = 0;
    const auto pieces = Named("cube");
    EXPECT_GT(pieces.size(), 10u);
    for (GameObject* g : pieces) {
        const float m = g->GetComponent<Rigidbody>()->mass();
        ASSERT_TRUE(std::isfinite(m));
        total += m;
    }
    EXPECT_NEAR(total, 1.0, 1e-4);
}

TEST_F(SplitableTest, SplitForceCarriesMotionAndPushesAlongTheNormal) {
    struct Case {
        float force;
    };
    for (const Case c : {Case{0}, Case{2}}) {
        SCOPED_TRACE("SplitForce " + std::to_string(c.force));
        // Clears the cube of the previous case, which has the same name and would otherwise be
        // counted among the halves.
        engine::Engine::Reset();
        engine::Physics::SetGravity(Vector3::zero);
        GameObject* cube = Object("cube", Cube(), 1);
        cube->GetComponent<bw::Splitable>()->SplitForce = c.force;
        cube->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
        cube->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0.5f, 0});
        Frames(1);
        cube->GetComponent<bw::Splitable>()->Split(Plane({0, 0, 0}, {1, 0, 0}));
        Frames(2);
        for (GameObject* g : Named("cube")) {
            Rigidbody* body = g->GetComponent<Rigidbody>();
            // The copy takes the side the normal points to, and the original keeps the other. With
            // a force of 2 the copy therefore leaves at +2 along x and the original at -2.
            const bool upper = g != cube;
            const float push = c.force * (upper ? 1.f : -1.f);  // impulse / mass = force
            EXPECT_NEAR(body->velocity().x, push, 0.05f);
            // Both halves take over the velocity of the whole unchanged. The spin would add about
            // 0.125 at a half's centre, 0.25 off the axis, which is more than the tolerance
            // allows.
            EXPECT_NEAR(body->velocity().z, 1, 0.05f);
            EXPECT_NEAR(body->angularVelocity().y, 0.5f, 0.05f);
        }
    }
}

// The child cube spans 1.5 to 2.5 along x, while the plane passes close to x = 0 and crosses the
// root's cube alone. Both halves keep the child object, but its mesh has to stay with one of them,
// or the uncut cube would appear twice.
TEST_F(SplitableTest, TwoFiltersOnlyTheCrossedOneIsCut) {
    GameObject* root = Object("pair", Cube());
    GameObject* child = GameObject::Create("side", root->transform());
    child->transform()->SetLocalPosition({2, 0, 0});
    child->AddComponent<engine::MeshFilter>()->SetSharedMesh(Cube());
    child->AddComponent<engine::MeshRenderer>();
    Cut(root, Vector3::zero, {1, 0, 0.1f});
    const auto halves = Named("pair");
    ASSERT_EQ(halves.size(), 2u);
    int kept = 0;
    for (GameObject* h : halves) {
        ASSERT_EQ(h->transform()->childCount(), 1);
        GameObject* side = h->transform()->GetChild(0)->gameObject();
        // The half on the far side keeps an empty child object, so owning the cube means having
        // both the filter and the renderer.
        const bool has =
            side->GetComponent<engine::MeshFilter>() && side->GetComponent<engine::MeshRenderer>();
        if (has) {
            ++kept;
            EXPECT_NEAR(VolumeOf(side), 1.0, 1e-5) << "the uncrossed cube stays whole";
        }
        EXPECT_NEAR(VolumeOf(h), 0.5, 0.06);
    }
    EXPECT_EQ(kept, 1) << "the whole cube sits in exactly one half";
}

// The halves get convex colliders even when the object's own collider was set to be concave.
TEST_F(SplitableTest, ConvexFalseStillGivesConvexColliders) {
    GameObject* l = Object("L", Prism(LOutline(), 1));
    l->GetComponent<engine::MeshCollider>()->SetConvex(false);
    Cut(l, {0.1f, 0, 0}, {1, 0.1f, 0});
    const auto halves = Named("L");
    ASSERT_EQ(halves.size(), 2u);
    for (GameObject* h : halves) EXPECT_TRUE(h->GetComponent<engine::MeshCollider>()->convex());
}

// --- All or nothing
// ----------------------------------------------------------------------------------------------

TEST_F(SplitableTest, RefusedOrEmptySplitsLeaveTheObjectAsItWas) {
    // Two kinds of failed split are told apart. One that cannot be carried out, such as an open
    // mesh or a NaN, warns once; a plane that has nothing to cut stays quiet. The mesh is given as
    // a function so that each case builds a fresh one after the engine reset.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<engine::Mesh>()> mesh;
        Vector3 point, normal;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"open mesh with caps on", [] { return Cube(true); }, {0.1f, 0, 0}, {1, 0, 0}, true},
        {"plane touching a face", [] { return Cube(); }, {0.5f, 0, 0}, {1, 0, 0}, false},
        {"plane missing the object", [] { return Cube(); }, {5, 0, 0}, {1, 0, 0}, false},
        {"plane at a non-finite point", [] { return Cube(); }, {std::nanf(""), 0, 0}, {1, 0, 0}, true},
        {"NaN vertex",
         [] {
             auto m = Cube();
             auto v = m->vertices();
             v[0].x = std::nanf("");
             m->SetVertices(v);
             return m;
         },
         {0.1f, 0, 0},
         {1, 0, 0},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        Warnings* w = CountWarnings();
        GameObject* g = Object("thing", c.mesh(), 3);
        const auto before = bw::Splitable::GetMeshOnGameObject(g);
        // These are copies, so a change made to the mesh in place would show up in the comparison,
        // which the pointer check alone would miss.
        const auto vertices = before->vertices();
        const auto triangles = before->triangles();
        auto* splitable = g->GetComponent<bw::Splitable>();
        engine::Transform* plane = GameObject::Create("plane")->transform();
        plane->SetPosition(c.point);
        plane->SetRotation(Quaternion::FromToRotation(Vector3::up, c.normal));
        splitable->Split(plane);
        Frames(1);
        EXPECT_EQ(Named("thing").size(), 1u);
        // The holder for the halves must not be left behind empty when a split is refused.
        EXPECT_EQ(GameObject::Find("Parent: thing"), nullptr);
        EXPECT_EQ(bw::Splitable::GetMeshOnGameObject(g), before);
        EXPECT_EQ(before->triangles(), triangles);
        // The vertices are compared by number and not by value, because a NaN is not equal to
        // itself and the case with a NaN vertex would fail even when nothing had changed.
        EXPECT_EQ(before->vertices().size(), vertices.size());
        EXPECT_FLOAT_EQ(g->GetComponent<Rigidbody>()->mass(), 3);
        EXPECT_EQ(w->count, c.warns ? 1 : 0) << w->last;
        if (c.warns) {
            // The warning has to name the object, so that a reader of the log can find it.
            EXPECT_NE(w->last.find("thing"), std::string::npos) << w->last;
        }
        EXPECT_FALSE(splitable->isSplitting()) << "ready for the next request at once";
    }
}

// Both parts use the gap between a request and the frame that carries it out: in the first the
// mesh disappears in that gap, in the second another request arrives.
TEST_F(SplitableTest, RequestIsDroppedWhenItsMeshGoesAwayAndSecondRequestIsIgnored) {
    GameObject* g = Object("cube", Cube());
    auto* s = g->GetComponent<bw::Splitable>();
    s->Split(Plane(Vector3::zero, {1, 0, 0}));
    // DestroyImmediate takes effect at once, so the coming frame finds a pending request without a
    // mesh to cut. The request is then dropped and the object stays in one piece.
    engine::DestroyImmediate(g->GetComponent<engine::MeshRenderer>());
    engine::DestroyImmediate(g->GetComponent<engine::MeshFilter>());
    Frames(1);
    EXPECT_EQ(Named("cube").size(), 1u);

    GameObject* h = Object("box", Cube());
    auto* t = h->GetComponent<bw::Splitable>();
    t->Split(Plane({0.3f, 0, 0}, {1, 0, 0}));
    t->Split(Plane({0, 0, 0}, {0, 1, 0}));  // ignored: the first plane cuts
    Frames(1);
    const auto halves = Named("box");
    ASSERT_EQ(halves.size(), 2u);
    for (GameObject* b : halves) {
        const float m = b->GetComponent<Rigidbody>()->mass();
        // The first plane, at 0.3, leaves 0.8 and 0.2 of the unit cube. Had the second request
        // won, both masses would be 0.5.
        EXPECT_TRUE(std::fabs(m - 0.8f) < 1e-3f || std::fabs(m - 0.2f) < 1e-3f) << m;
    }
}

// The copy is made while the original is in the middle of a split. If it took over that state, it
// would count as busy and ignore every later request.
TEST_F(SplitableTest, CopyStartsIdleAndSplitsAgain) {
    GameObject* cube = Object("cube", Cube());
    Cut(cube, Vector3::zero, {1, 0, 0});
    GameObject* copy = nullptr;
    for (GameObject* g : Named("cube"))
        if (g != cube) copy = g;
    ASSERT_NE(copy, nullptr);
    auto* s = copy->GetComponent<bw::Splitable>();
    EXPECT_FALSE(s->isSplitting());
    EXPECT_FALSE(s->splitPending());
    Cut(copy, {0.25f, 0, 0}, {0, 0, 1});
    // Three bodies: the original half, and the copy divided in two by the second cut.
    EXPECT_EQ(Named("cube").size(), 3u);
}

// With a template set, the halves are two new instances of it and the original goes away. Their
// mass comes from the object, 4 / 2 = 2, and not from the template's own mass of 1.
TEST_F(SplitableTest, TemplateHalvesReplaceTheObject) {
    engine::Templates::Register("Splittable/Crate", [] {
        GameObject* g = Object("Crate", Cube(), 1);
        return g;
    });
    GameObject* g = Object("box", Cube(), 4, {0, 0, 2});
    g->GetComponent<bw::Splitable>()->OptionalTargetObject = "Splittable/Crate";
    Cut(g, {0, 0, 2}, {1, 0, 0});
    Frames(1);
    EXPECT_TRUE(Named("box").empty()) << "the object is destroyed once both halves exist";
    const auto halves = Named("Crate(Clone)");
    ASSERT_EQ(halves.size(), 2u);
    for (GameObject* h : halves) {
        EXPECT_NEAR(h->GetComponent<Rigidbody>()->mass(), 2, 1e-4f);
        EXPECT_NEAR(VolumeOf(h), 0.5, 1e-4);
    }

    // This template has no mesh to receive a half, so the split must be refused before the object
    // is touched.
    engine::Templates::Register("Splittable/Empty", [] { return GameObject::Create("Empty"); });
    GameObject* other = Object("other", Cube(), 4);
    other->GetComponent<bw::Splitable>()->OptionalTargetObject = "Splittable/Empty";
    Cut(other, Vector3::zero, {1, 0, 0});
    EXPECT_EQ(Named("other").size(), 1u) << "a template without the object's meshes refuses";
    EXPECT_TRUE(Named("Empty(Clone)").empty());
    EXPECT_NEAR(VolumeOf(other), 1.0, 1e-5);
}

// --- Splitters
// ---------------------------------------------------------------------------------------------------

GameObject* SplitterBox(bool single, Vector3 at, Vector3 normal) {
    GameObject* g = GameObject::Create("splitter");
    g->transform()->SetPositionAndRotation(at, Quaternion::FromToRotation(Vector3::up, normal));
    // The box is thin along its local Y, which the rotation turns onto the normal, so it lies in
    // the cutting plane and reaches 2 units to each side. It is not made a trigger here; adding
    // the splitter component does that.
    g->AddComponent<engine::BoxCollider>()->SetSize({4, 0.02f, 4});
    if (single)
        g->AddComponent<bw::SplitterSingleCut>();
    else
        g->AddComponent<bw::Splitter>();
    return g;
}

// The cubes span -0.5 to 0.5 and 1 to 2 along z, so the blade reaches both in the same step. The
// splitter has to last until all objects entering in that step are cut; going at the first contact
// would leave one cube whole.
TEST_F(SplitableTest, SingleCutSplitsEverythingThatEntersInOneStepThenGoes) {
    Object("a", Cube(), 1, {0, 0, 0});
    Object("b", Cube(), 1, {0, 0, 1.5f});
    GameObject* splitter = SplitterBox(true, Vector3::zero, {1, 0, 0});
    // The reference turns false once the object is destroyed, where a plain pointer would be left
    // dangling.
    engine::Ref<GameObject> alive(splitter);
    EXPECT_TRUE(splitter->GetComponent<engine::BoxCollider>()->isTrigger());
    Frames(3);
    EXPECT_EQ(Named("a").size(), 2u);
    EXPECT_EQ(Named("b").size(), 2u);
    EXPECT_FALSE(alive) << "gone after the frame of its first cut";
}

// The blade stands far from anything it could cut. Four frames are 0.08 s, within its lifetime of
// a tenth of a second; two more make 0.12 s, past it.
TEST_F(SplitableTest, SingleCutDiesAfterATenthOfASecondWithoutCutting) {
    engine::Ref<GameObject> alive(SplitterBox(true, {20, 0, 0}, {1, 0, 0}));
    Frames(4);
    EXPECT_TRUE(alive);
    Frames(2);
    EXPECT_FALSE(alive);
}

// A standing splitter stays in place, and the new halves begin inside its trigger. Without a rule
// for that, they would be reported as entering and be cut again and again. At 8 rad/s they turn
// 0.16 rad in each step.
TEST_F(SplitableTest, FreshHalvesInsideAStandingSplitterAreNotCutAgain) {
    // Spinning, so the copy's cut face has turned out of the plane by the step that reports it inside.
    Object("cube", Cube())->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 8});
    SplitterBox(false, Vector3::zero, {1, 0, 0.2f});
    Frames(20);
    EXPECT_EQ(Named("cube").size(), 2u);
}

// A sleeping body does not move into the trigger; the trigger appears around it. The cut must
// still happen, so the test first makes sure that the body really sleeps.
TEST_F(SplitableTest, SleepingObjectIsCutByANewSingleCut) {
    GameObject* cube = Object("cube", Cube());
    Frames(2);
    cube->GetComponent<Rigidbody>()->Sleep();
    Frames(2);
    ASSERT_TRUE(cube->GetComponent<Rigidbody>()->IsSleeping());
    SplitterBox(true, Vector3::zero, {1, 0, 0});
    Frames(3);
    EXPECT_EQ(Named("cube").size(), 2u);
}

TEST_F(SplitableTest, PiecesRestOnTheFloorWithoutFallingThroughOrNaN) {
    engine::Physics::SetGravity({0, -9.81f, 0});
    GameObject* floor = GameObject::Create("floor");
    // A box 1 high with its centre at -0.5 puts the top of the floor at y = 0, the height the last
    // checks compare against.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    GameObject* cube = Object("cube", Cube(), 1, {0, 0.6f, 0});
    GameObject* l = Object("L", Prism(LOutline(), 1), 1, {3, 0.6f, 0});
    GameObject* pipe = Object("pipe", Pipe(0.5f, 0.3f, 1, 24), 1, {-3, 0.6f, 0});
    for (GameObject* g : {cube, l, pipe}) {
        g->GetComponent<Rigidbody>()->SetUseGravity(true);
        g->GetComponent<bw::Splitable>()->SplitForce = 1;
    }
    // The cube starts 0.1 above the floor and needs about 0.14 s to fall that far, so after these
    // 0.2 s it is cut while touching the floor.
    Frames(10);
    for (GameObject* g : {cube, l, pipe})
        g->GetComponent<bw::Splitable>()->Split(Plane(g->transform()->position(), {1, 0.3f, 0.1f}));
    Frames(150);
    int pieces = 0;
    for (const char* name : {"cube", "L", "pipe"})
        for (GameObject* g : Named(name)) {
            ++pieces;
            const Vector3 p = g->transform()->position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << name;
            // The centre of mass is checked and not the transform, because a piece's origin need
            // not lie inside the piece.
            EXPECT_GT(g->GetComponent<Rigidbody>()->worldCenterOfMass().y, 0.0f) << name << " fell through";
        }
    EXPECT_EQ(pieces, 6);
}

// A NaN would get past a check such as mass <= 0, since that comparison is false for it. The
// setter has to ignore the value and keep the earlier mass, or the NaN would spread into the
// physics.
TEST_F(SplitableTest, RigidbodyRefusesANaNMass) {
    GameObject* g = GameObject::Create("body");
    auto* body = g->AddComponent<Rigidbody>();
    body->SetMass(2);
    body->SetMass(std::nanf(""));
    EXPECT_FLOAT_EQ(body->mass(), 2);
}

}  // namespace
}  // namespace bwtest
