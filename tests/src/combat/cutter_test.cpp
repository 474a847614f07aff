// The plane cutter on a jointed chain: pieces with caps, regrouping by the parent joint's side, joints
// rerouted to the new body, and cuts that change nothing when they cannot be made whole.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/combat/cutter.h"
#include "src/combat/mesh_solid.h"
#include "tests/support/cut_meshes.h"
#include "tests/support/physics_log_fixture.h"

namespace bwtest {
namespace {

using engine::ConfigurableJoint;
using engine::ConfigurableJointMotion;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

/// Anchor box A hangs from the world; B (the one cut) hangs from A, and its child C from B. Each box's mesh
/// and collider sit on its child "Mesh".
struct Chain {
    // Plain pointers into the scene, which owns the objects; they are not to be used after the
    // engine is reset.
    GameObject *a, *b, *c;
    bw::Cutter* cutter;
};

class CutterTest : public PhysicsLogTest {
protected:
    // With all six axes locked the joint acts as a weld, so a piece that moves relative to its
    // neighbour has lost its joint or the settings on it.
    static void Lock(ConfigurableJoint* j) {
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Locked);
        j->SetZMotion(ConfigurableJointMotion::Locked);
        j->SetAngularXMotion(ConfigurableJointMotion::Locked);
        j->SetAngularYMotion(ConfigurableJointMotion::Locked);
        j->SetAngularZMotion(ConfigurableJointMotion::Locked);
    }

    // The drag values, tag and layer are distinctive on purpose: the tests look for them again on
    // the new body and the pieces. The position is in world space even with a parent.
    static GameObject* Box(const char* name, float y, std::shared_ptr<engine::Mesh> mesh = Cube(),
                           engine::Transform* parent = nullptr) {
        GameObject* g = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
        g->transform()->SetPosition({0, y, 0});
        auto* body = g->AddComponent<Rigidbody>();
        body->SetMass(2);
        body->SetDrag(0.3f);
        body->SetAngularDrag(0.7f);
        // The mesh sits on a child, so the cutter can switch that child off and leave the body and
        // joints on the box itself active.
        GameObject* m = GameObject::Create("Mesh", g->transform());
        m->SetTag("Flesh");
        m->SetLayer(9);
        m->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        m->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Primitives::DefaultMaterial());
        m->AddComponent<engine::BoxCollider>();
        return g;
    }

    /// With parentJoint, B is a child of A and the joint between them sits on A.
    static Chain MakeChain(bool parentJoint = false, std::shared_ptr<engine::Mesh> middle = Cube()) {
        // With unit cubes A spans y from 1.5 to 2.5, B from 0.5 to 1.5 and C from -0.5 to 0.5. The
        // joints lie where the boxes meet, at 1.5 and 0.5.
        Chain ch{};
        ch.a = Box("A", 2.f);
        if (parentJoint) {
            // A is held in place; its one joint holds its child B.
            ch.a->GetComponent<Rigidbody>()->SetIsKinematic(true);
        } else {
            auto* top = ch.a->AddComponent<ConfigurableJoint>();
            // The top of A, at y = 2.5. No connected body is set, which ties the joint to the
            // world.
            top->SetAnchor({0, 0.5f, 0});
            Lock(top);
        }
        ch.b = Box("B", 1.f, std::move(middle), parentJoint ? ch.a->transform() : nullptr);
        // Both forms put the joint at the same place, y = 1.5, reached as 2 - 0.5 from A or as 1 +
        // 0.5 from B. Only the object that carries it differs.
        ConfigurableJoint* ab =
            parentJoint ? ch.a->AddComponent<ConfigurableJoint>() : ch.b->AddComponent<ConfigurableJoint>();
        if (parentJoint) {
            ab->SetAnchor({0, -0.5f, 0});
            ab->SetConnectedBody(ch.b->GetComponent<Rigidbody>());
        } else {
            ab->SetAnchor({0, 0.5f, 0});
            ab->SetConnectedBody(ch.a->GetComponent<Rigidbody>());
        }
        Lock(ab);
        ch.c = Box("C", 0.f, Cube(), ch.b->transform());
        auto* bc = ch.c->AddComponent<ConfigurableJoint>();
        bc->SetAnchor({0, 0.5f, 0});
        bc->SetConnectedBody(ch.b->GetComponent<Rigidbody>());
        Lock(bc);
        GameObject* cutterObject = GameObject::Create("Cutter");
        // The plane passes through this point, square to the cutter's up axis. At y = 1.1 it
        // leaves 0.4 of B above and 0.6 below, and misses A and C.
        cutterObject->transform()->SetPosition({0, 1.1f, 0});
        ch.cutter = cutterObject->AddComponent<bw::Cutter>();
        ch.cutter->objectToCut = engine::Ref<GameObject>(ch.b);
        // A copy, so that its pointer differs from the outer material; the tests compare pointers
        // to see that the cut face got this one.
        ch.cutter->innerMaterial = std::make_shared<engine::Material>(*engine::Primitives::DefaultMaterial());
        // A request flag: DoTheCut acts only while it is set, and clears it when the cut is made.
        ch.cutter->doCut = true;
        return ch;
    }
};

// Looks at direct children only, so a match also proves which object the piece hangs from. A
// deeper search could return the "Mesh" of a box further down.
GameObject* ChildNamed(GameObject* parent, const std::string& name) {
    for (engine::Transform* t : parent->transform()->children())
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

// The object must have a mesh filter. The volume means something only for a closed surface, so a
// piece without its cap would give a wrong number.
double PieceVolume(GameObject* g) {
    const auto& m = g->GetComponent<engine::MeshFilter>()->sharedMesh();
    return bw::MeshSolid::EnclosedVolume(m->vertices(), m->triangles());
}

// B carries the joint to A, and no joint on a parent holds B. The lower side therefore stays on B,
// and the upper side moves to a new object with its own body.
TEST_F(CutterTest, CutAcrossTheMiddleMeshMakesCappedPiecesAndReroutesTheJointBeyond) {
    Chain ch = MakeChain();
    GameObject* mesh = ChildNamed(ch.b, "Mesh");
    ch.cutter->DoTheCut();
    EXPECT_FALSE(ch.cutter->doCut);

    EXPECT_FALSE(mesh->activeSelf()) << "the cut mesh object is deactivated";
    GameObject* generated = GameObject::Find("generatedCutObject");
    ASSERT_NE(generated, nullptr);
    GameObject* down = ChildNamed(ch.b, "generatedMeshDown");
    GameObject* up = ChildNamed(generated, "generatedMeshUp");
    ASSERT_TRUE(down && up) << "without a parent joint the lower side stays on the object";
    for (GameObject* piece : {up, down}) {
        // The pieces keep the origin of the mesh they replace, so their vertices need no shift and
        // the halves still meet at the cut.
        EXPECT_EQ(piece->transform()->position(), mesh->transform()->position());
        EXPECT_EQ(piece->tag(), "Flesh");
        EXPECT_EQ(piece->layer(), 9);
        auto* collider = piece->GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr) << "the mesh it replaces had a collider";
        EXPECT_TRUE(collider->convex());
        const auto& m = piece->GetComponent<engine::MeshFilter>()->sharedMesh();
        std::string why;
        EXPECT_TRUE(bw::MeshSolid::IsWatertight(m->vertices(), m->triangles(), &why)) << why;
        // One submesh for the original surface and one for the cut face, matching the second
        // material slot checked below.
        EXPECT_EQ(m->subMeshCount(), 2);
        EXPECT_EQ(m->normals().size(), m->vertices().size());
        EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->sharedMaterials()[1],
                  ch.cutter->innerMaterial);
    }
    // B has a volume of 1 and a base of 1 by 1, so each volume equals the height on its side: 1.5
    // - 1.1 = 0.4 and 1.1 - 0.5 = 0.6.
    EXPECT_NEAR(PieceVolume(up), 0.4, 1e-4);
    EXPECT_NEAR(PieceVolume(down), 0.6, 1e-4);

    auto* body = generated->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The mass is copied whole and not shared out by volume: the smaller piece weighs 2, not 0.8.
    EXPECT_FLOAT_EQ(body->mass(), 2);
    EXPECT_FLOAT_EQ(body->drag(), 0.3f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.7f);
    EXPECT_EQ(generated->transform()->position(), ch.b->transform()->position());

    // B's joint to A lay above the cut: the new body takes it over, every setting included, and A moves under
    // it.
    Frames(1);
    // Looked up only after a frame has run, so a removal that is deferred to the end of the frame
    // has taken effect.
    EXPECT_EQ(ch.b->GetComponent<ConfigurableJoint>(), nullptr);
    auto* rerouted = generated->GetComponent<ConfigurableJoint>();
    ASSERT_NE(rerouted, nullptr);
    EXPECT_EQ(rerouted->connectedBody(), ch.a->GetComponent<Rigidbody>());
    EXPECT_EQ(rerouted->angularXMotion(), ConfigurableJointMotion::Locked);
    // Left on, the engine would work out the connected anchor anew from the current poses instead
    // of keeping the one carried over.
    EXPECT_FALSE(rerouted->autoConfigureConnectedAnchor());
    EXPECT_EQ(ch.a->transform()->parent(), generated->transform());
    EXPECT_EQ(ch.c->GetComponent<ConfigurableJoint>()->connectedBody(), ch.b->GetComponent<Rigidbody>())
        << "C's joint lies below the cut, on the object's side";
}

// With the joint on A, the side that holds it stays on B. That joint is at y = 1.5, above the
// plane at 1.1, so the upper piece stays and the lower one goes to the new body.
TEST_F(CutterTest, ParentJointSideKeepsItsPiecesAndTheJointBeyondIsReconnected) {
    Chain ch = MakeChain(true);
    ch.cutter->DoTheCut();
    GameObject* generated = GameObject::Find("generatedCutObject");
    ASSERT_NE(generated, nullptr);
    EXPECT_NE(ChildNamed(ch.b, "generatedMeshUp"), nullptr) << "the parent joint lies above the cut";
    EXPECT_NE(ChildNamed(generated, "generatedMeshDown"), nullptr);
    // C's joint, at y = 0.5, is on the side that left B, so it must now point at the new body.
    EXPECT_EQ(ch.c->GetComponent<ConfigurableJoint>()->connectedBody(), generated->GetComponent<Rigidbody>());
    // The connected object goes under the one that carries the joint. Here C carries it, so the
    // new object hangs from C; in the test above the new object carries it, so A hangs from that.
    EXPECT_EQ(generated->transform()->parent(), ch.c->transform());
}

TEST_F(CutterTest, LogsSixLinesPerCutTriangleAndOneVectorPerSourceCorner) {
    Chain ch = MakeChain();
    // Cleared after the chain is built, so that only lines from the cut are counted.
    ClearLog();
    ch.cutter->DoTheCut();
    // A unit cube cut across four sides: eight triangles crossed.
    EXPECT_EQ(Lines("VertCount: "), 1);
    // Each crossed triangle logs one first break, two second breaks and three alternatives. For 8
    // triangles that is 8 + 16 + 24 = 48 lines, six per triangle.
    EXPECT_EQ(Lines("First break: "), 8);
    EXPECT_EQ(Lines("Second break: "), 16);
    EXPECT_EQ(Lines(" OR: "), 24);
    EXPECT_GT(Lines("("), 0);
    // The crossed side triangles have edges along the plane: no crossing point, no NaN.
    EXPECT_GT(LinesContaining("edge along the plane"), 0);
    EXPECT_EQ(LinesContaining("nan"), 0);
}

// The section of an L is concave. A cap that simply joined its outer corners would close the notch
// as well, which the watertight and volume checks would show.
TEST_F(CutterTest, LShapedSectionIsCappedWithoutCoveringTheNotch) {
    Chain ch = MakeChain(false, Prism(LOutline(), 1));
    // The L's outline lies in x and z; the cutter's plane through y = 1.1 cuts across its height.
    ch.cutter->transform()->SetRotation(engine::Quaternion::FromToRotation(Vector3::up, {0.2f, 1, 0.1f}));
    ch.cutter->DoTheCut();
    GameObject* generated = GameObject::Find("generatedCutObject");
    ASSERT_NE(generated, nullptr);
    GameObject* up = ChildNamed(generated, "generatedMeshUp");
    GameObject* down = ChildNamed(ch.b, "generatedMeshDown");
    ASSERT_TRUE(up && down);
    for (GameObject* piece : {up, down}) {
        const auto& m = piece->GetComponent<engine::MeshFilter>()->sharedMesh();
        std::string why;
        EXPECT_TRUE(bw::MeshSolid::IsWatertight(m->vertices(), m->triangles(), &why)) << why;
    }
    // Built again for comparison, since the first prism was handed over to the chain. The sum is
    // compared because the share of each piece depends on the tilt of the plane.
    const auto whole = Prism(LOutline(), 1);
    EXPECT_NEAR(PieceVolume(up) + PieceVolume(down),
                bw::MeshSolid::EnclosedVolume(whole->vertices(), whole->triangles()), 1e-4);
}

// Each case spoils one condition of a chain that could otherwise be cut, then checks that meshes,
// joints and scene are as they were.
TEST_F(CutterTest, CutsThatCannotBeMadeChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> spoil;
        const char* logged;  // nullptr: no warning, only the plane missing
    };
    const std::vector<Case> cases = {
        {"plane between the meshes",
         [](Chain& ch) {
             // Exactly the face where A and B meet: the plane touches B's top without passing
             // through it.
             ch.cutter->transform()->SetPosition({0, 1.5f, 0});
         },
         nullptr},
        {"plane missing the chain",
         [](Chain& ch) {
             ch.cutter->transform()->SetPosition({0, 9, 0});
         },
         nullptr},
        {"open mesh crossed",
         [](Chain& ch) {
             // Placed inside B, so the plane crosses both this open mesh and B's own closed one.
             // The closed one could be cut alone, but one mesh that cannot be capped must stop the
             // whole cut.
             GameObject* extra = GameObject::Create("Open", ch.b->transform());
             extra->transform()->SetLocalPosition({0.2f, 0, 0});
             extra->AddComponent<engine::MeshFilter>()->SetSharedMesh(Cube(true));
             extra->AddComponent<engine::MeshRenderer>();
         },
         "cut refused (Open"},
        {"no objectToCut", [](Chain& ch) { ch.cutter->objectToCut = {}; }, "has no objectToCut"},
        {"no innerMaterial", [](Chain& ch) { ch.cutter->innerMaterial = nullptr; }, "has no innerMaterial"},
        {"doCut clear", [](Chain& ch) { ch.cutter->doCut = false; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Object lookup by name searches the whole scene, so the previous case's objects must be
        // gone before the next chain is built.
        engine::Engine::Reset();
        Chain ch = MakeChain();
        c.spoil(ch);
        ClearLog();
        GameObject* mesh = ChildNamed(ch.b, "Mesh");
        // A copy, not a reference, so that an index list changed in place would still differ from
        // it.
        const auto before = mesh->GetComponent<engine::MeshFilter>()->sharedMesh()->triangles();
        ch.cutter->DoTheCut();
        EXPECT_EQ(GameObject::Find("generatedCutObject"), nullptr);
        EXPECT_EQ(GameObject::Find("generatedMeshUp"), nullptr);
        EXPECT_TRUE(mesh->activeSelf());
        EXPECT_EQ(mesh->GetComponent<engine::MeshFilter>()->sharedMesh()->triangles(), before);
        // The joint must still be on B and still lead to A, which shows that rerouting had not
        // begun when the cut was given up.
        ASSERT_NE(ch.b->GetComponent<ConfigurableJoint>(), nullptr);
        EXPECT_EQ(ch.b->GetComponent<ConfigurableJoint>()->connectedBody(), ch.a->GetComponent<Rigidbody>());
        if (c.logged) {
            // The component and its object are both called Cutter, hence the doubled word. Exactly
            // one such line is expected, so a refused cut warns once and not for each mesh.
            EXPECT_EQ(Lines("Cutter Cutter"), 1) << c.logged;
        }
    }
}

TEST_F(CutterTest, MeshOnTheObjectItselfOnlyLosesItsRenderer) {
    Chain ch = MakeChain();
    // B now has two meshes in the same place, its own and the one on its child, and the plane
    // crosses both.
    ch.b->AddComponent<engine::MeshFilter>()->SetSharedMesh(Cube());
    ch.b->AddComponent<engine::MeshRenderer>();
    ch.cutter->DoTheCut();
    EXPECT_TRUE(ch.b->activeSelf()) << "it holds the body, the joints and the pieces";
    // Hiding the renderer is enough to make the uncut mesh disappear, while the body keeps
    // working.
    EXPECT_FALSE(ch.b->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_NE(ChildNamed(ch.b, "generatedMeshDown"), nullptr);
}

// Proves by simulation what the first test reads from the settings: the upper piece is held by the
// rerouted joint, while the rest has no support left.
TEST_F(CutterTest, LockedJointBeyondTheCutStillHoldsItsPieceUnderGravity) {
    Chain ch = MakeChain();
    ch.cutter->DoTheCut();
    // Switched on only after the cut, so both sides start from rest at their original places.
    engine::Physics::SetGravity({0, -9.81f, 0});
    GameObject* generated = GameObject::Find("generatedCutObject");
    ASSERT_NE(generated, nullptr);
    Frames(100);
    // The new object starts at B's position, y = 1, so staying within 0.05 of that means that the
    // chain from the world through A to the piece holds.
    const Vector3 p = generated->transform()->position();
    ASSERT_TRUE(std::isfinite(p.y));
    EXPECT_NEAR(p.y, 1.f, 0.05f) << "hangs from A";
    EXPECT_LT(engine::Quaternion::Angle(generated->transform()->rotation(), engine::Quaternion::identity),
              3.f)
        << "the angular locks came with the joint";
    // C started at y = 0 with no floor below it, so being under -1 means that it has dropped by
    // more than its own height.
    EXPECT_LT(ch.c->transform()->position().y, -1.f) << "B and C, cut free, fell";
}

}  // namespace
}  // namespace bwtest
