/*
 * Steps small physics scenes and checks which contact and trigger calls reach which objects, and
 * with what values. A Recorder is attached before the steps that matter, turns each callback into
 * an entry, and is read back through Count and First once stepping is done. Tests of materials,
 * layers and disabling use no Recorder and judge by where the bodies end up or how fast they still
 * move. Many scenes change a filter, layer or pose between two runs of steps, so the order of
 * setup, Step and check is part of each test. The step counts assume 5 ms steps and a floor whose
 * top is at y = 0.
 */
#include <algorithm>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physic_material.h"
#include "physics_fixture.h"

namespace engine {
namespace {

/// Records every contact and trigger call its object receives.
class Recorder : public Component {
public:
    // One received call, with its values copied out of the Collision so that they can be read
    // after the callback has returned. The collider pointer is not owned and serves for identity
    // comparison.
    struct Entry {
        std::string kind;
        Collider* other;
        Vector3 relativeVelocity;
        Vector3 impulse;
        int contacts;
        Vector3 normal;
    };
    std::vector<Entry> entries;

    // A null other counts the kind against every collider. The kind must match the stored text
    // exactly, so a misspelt one gives 0 and would make a check for zero pass wrongly.
    int Count(const std::string& kind, const Collider* other = nullptr) const {
        int n = 0;
        for (auto& e : entries)
            if (e.kind == kind && (!other || e.other == other)) ++n;
        return n;
    }
    // Returns null if no such call came. The pointer leads into the entries vector, so a further
    // recorded call or a clear can invalidate it; read it before stepping again.
    const Entry* First(const std::string& kind) const {
        for (auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }
    void OnCollisionEnter(const Collision& c) override { Add("enter", c); }
    void OnCollisionStay(const Collision& c) override { Add("stay", c); }
    void OnCollisionExit(const Collision& c) override { Add("exit", c); }
    // Trigger calls bring only the other collider, so velocity, impulse, contact count and normal
    // stay zero in these entries.
    void OnTriggerEnter(Collider* other) override { entries.push_back({"tenter", other, {}, {}, 0, {}}); }
    void OnTriggerStay(Collider* other) override { entries.push_back({"tstay", other, {}, {}, 0, {}}); }
    void OnTriggerExit(Collider* other) override { entries.push_back({"texit", other, {}, {}, 0, {}}); }

private:
    // The first contact is read only if there is one; a collision without contacts is stored with
    // a zero normal.
    void Add(const char* kind, const Collision& c) {
        entries.push_back({kind, c.collider, c.relativeVelocity, c.impulse, c.contactCount(),
                           c.contactCount() ? c.GetContact(0).normal : Vector3::zero});
    }
};

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, BoxesMeetingReportTheirApproachSpeedToBothWithEnterStayExit) {
    Physics::SetGravity(Vector3::zero);
    GameObject* a = Box("A", {-1, 0, 0}, {1, 1, 1}, 1.f);
    GameObject* b = Box("B", {1, 0, 0}, {1, 1, 1}, 1.f);
    auto* ra = a->AddComponent<Recorder>();
    auto* rbRec = b->AddComponent<Recorder>();
    a->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    b->GetComponent<Rigidbody>()->SetVelocity({-2, 0, 0});
    // The facing sides start 1 m apart and close at 3 + 2 = 5 m/s, so they meet after about 0.2 s,
    // or 40 steps, which leaves some 160 for the stay calls.
    Step(200);
    ASSERT_EQ(ra->Count("enter"), 1);
    ASSERT_EQ(rbRec->Count("enter"), 1);
    const auto* ea = ra->First("enter");
    const auto* eb = rbRec->First("enter");
    EXPECT_EQ(ea->other, b->GetComponent<Collider>());
    EXPECT_EQ(eb->other, a->GetComponent<Collider>());
    // Seen from A the other body comes at it at 5 m/s.
    EXPECT_NEAR(ea->relativeVelocity.x, -5.f, 0.1f);
    // The sign flips with the receiver, being the other body's velocity less its own: -2 - 3 = -5
    // for A and 3 - (-2) = 5 for B.
    EXPECT_NEAR(eb->relativeVelocity.x, 5.f, 0.1f);
    EXPECT_GT(ea->contacts, 0);
    EXPECT_NEAR(ea->normal.x, -1.f, 1e-3f);  // from B towards A
    EXPECT_GT(ea->impulse.magnitude(), 0.f);
    // The impulse is the one acting on the receiver: A is pushed back towards -X and B towards +X.
    EXPECT_LT(ea->impulse.x, 0.f);
    EXPECT_GT(eb->impulse.x, 0.f);
    EXPECT_GT(ra->Count("stay"), 10);
    EXPECT_EQ(ra->Count("exit"), 0);
    // Moving B away by its transform must end the contact as well; the exit calls come from the
    // steps that follow, not from the move itself.
    b->transform()->SetPosition({10, 0, 0});
    Step(2);
    EXPECT_EQ(ra->Count("exit"), 1);
    EXPECT_EQ(rbRec->Count("exit"), 1);
}

TEST_F(ContactsTest, ChildColliderContactsReachTheBodysObjectToo) {
    Floor();
    GameObject* root = GameObject::Create("Body");
    root->transform()->SetPosition({0, 1, 0});
    root->AddComponent<Rigidbody>();
    // The root has the Rigidbody but no collider, so what its Recorder receives can only come from
    // the foot's collider.
    GameObject* foot = Box("Foot", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 0.f, false, root->transform());
    auto* atRoot = root->AddComponent<Recorder>();
    auto* atFoot = foot->AddComponent<Recorder>();
    Step(200);
    EXPECT_EQ(atRoot->Count("enter"), 1);
    EXPECT_EQ(atFoot->Count("enter"), 1);
}

// A body of a big box with a smaller one inside it: ignoring the big one against the floor lets the body sink
// until the small one, another collider of the same body, touches the floor and holds it.
TEST_F(ContactsTest, IgnoringOneColliderOfABodyKeepsItsOtherCollidersTouching) {
    GameObject* floor = Floor();
    auto* floorCollider = floor->GetComponent<Collider>();
    GameObject* body = Box("Body", {0, 0.5f, 0}, {1, 1, 1}, 2.f);
    auto* big = body->GetComponent<Collider>();
    auto* small = body->AddComponent<BoxCollider>();
    // Centred in the 1 m box, the small one ends 0.3 m below the body's centre, so it hangs 0.2 m
    // above the floor while the big box carries the body at y = 0.5.
    small->SetSize({0.6f, 0.6f, 0.6f});
    auto* floorRec = floor->AddComponent<Recorder>();
    Step(100);
    ASSERT_EQ(floorRec->Count("enter", big), 1);
    EXPECT_EQ(floorRec->Count("enter", small), 0);
    Physics::IgnoreCollision(big, floorCollider);
    // Asked with the arguments swapped, because the ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreCollision(floorCollider, big));
    // Cleared so that the counts below cover only what happens after the pair is ignored.
    floorRec->entries.clear();
    Step(200);
    EXPECT_EQ(floorRec->Count("exit", big), 1);
    EXPECT_EQ(floorRec->Count("stay", big), 0);
    EXPECT_EQ(floorRec->Count("enter", small), 1);
    EXPECT_EQ(floorRec->Count("exit", small), 0);
    // Sinking 0.2 m takes about 0.2 s, or 40 of the 200 steps, so well over 100 remain for the
    // small box to rest on the floor.
    EXPECT_GT(floorRec->Count("stay", small), 100);
    EXPECT_NEAR(body->transform()->position().y, 0.3f, 0.02f);
    // Switched back on, the big box meets the floor again and is pushed out of it.
    Physics::IgnoreCollision(big, floorCollider, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(big, floorCollider));
    Step(300);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(ContactsTest, TriggerOnAMovingBodyFiresEnterAndExitOnceEach) {
    Physics::SetGravity(Vector3::zero);
    GameObject* wall = Box("Wall", {0, 0, 0}, {0.2f, 2, 2});
    GameObject* mover = GameObject::Create("Mover");
    mover->transform()->SetPosition({-3, 0, 0});
    auto* rb = mover->AddComponent<Rigidbody>();
    GameObject* blade = Box("Blade", {-3, 0, 0}, {0.5f, 0.1f, 0.1f}, 0.f, false, mover->transform());
    blade->GetComponent<Collider>()->SetIsTrigger(true);
    auto* atWall = wall->AddComponent<Recorder>();
    auto* atBlade = blade->AddComponent<Recorder>();
    auto* atMover = mover->AddComponent<Recorder>();
    rb->SetVelocity({4, 0, 0});
    // In 2 s at 4 m/s the mover goes from x = -3 to about 5. Blade and wall overlap for 0.7 m of
    // that, about 35 steps of 2 cm, so the pass cannot fall between two steps.
    Step(400);
    EXPECT_GT(mover->transform()->position().x, 3.f);  // passed through: a trigger has no contact response
    // The mover has no collider of its own, yet as the blade's body it must get the same calls as
    // the blade.
    for (Recorder* r : {atWall, atBlade, atMover}) {
        EXPECT_EQ(r->Count("tenter"), 1);
        EXPECT_EQ(r->Count("texit"), 1);
        EXPECT_GT(r->Count("tstay"), 0);
        EXPECT_EQ(r->Count("enter"), 0);
    }
    EXPECT_EQ(atWall->First("tenter")->other, blade->GetComponent<Collider>());
    EXPECT_EQ(atBlade->First("tenter")->other, wall->GetComponent<Collider>());
}

TEST_F(ContactsTest, ContactKindsPairOnlyWhereBothMasksAgreeAndQueriesSeeEveryKind) {
    Physics::SetGravity(Vector3::zero);
    // Each kind is one bit, so kinds can be joined into masks. A pair meets only if each side's
    // group is in the other side's mask.
    constexpr uint32_t kOrgan = Collider::kFirstContactKind, kBlade = kOrgan << 1, kOther = kOrgan << 2;
    constexpr uint32_t kAll = Collider::kAllContacts;
    // A trigger on a body, like an organ on its bone, that meets blades only.
    GameObject* bone = Box("Bone", {0, 0, 0}, {0.05f, 0.05f, 0.05f}, 0.f, true);
    GameObject* organ = Box("Organ", {0, 0, 0}, {0.4f, 0.4f, 0.4f}, 0.f, false, bone->transform());
    Collider* organCollider = organ->GetComponent<Collider>();
    organCollider->SetIsTrigger(true);
    organCollider->SetContactFilter(kOrgan, kBlade);
    auto* atOrgan = organ->AddComponent<Recorder>();
    struct Case {
        const char* name;
        bool trigger, onBody;
        uint32_t group, mask;
        bool meets;
    };
    // The organ's mask holds only kBlade, so a partner needs that group and also a mask that
    // includes kOrgan. The sixth case has the right group but fails on its own mask.
    const Case cases[] = {
        {"static solid", false, false, 0, kAll, false},
        {"solid part of a body", false, true, 0, kAll, false},
        {"trigger of no kind", true, true, 0, kAll, false},
        {"blade on a body", true, true, kBlade, kAll, true},
        {"static blade", true, false, kBlade, kAll, true},
        {"blade that does not meet organs", true, true, kBlade, kAll & ~kOrgan, false},
        {"other kind", true, true, kOther, kAll, false},
    };
    std::vector<Collider*> partners;
    // Seven 4 cm boxes at 5 cm spacing run from x = -0.15 to 0.15: none touches its neighbour, and
    // all lie inside the organ, which reaches 0.2 m each way. Only the filters can then decide who
    // meets.
    float x = -0.15f;
    for (const Case& c : cases) {
        GameObject* g = Box(c.name, {x, 0, 0}, {0.04f, 0.04f, 0.04f}, 0.f, c.onBody);
        x += 0.05f;
        auto* collider = g->GetComponent<Collider>();
        collider->SetIsTrigger(c.trigger);
        collider->SetContactFilter(c.group, c.mask);
        partners.push_back(collider);
    }
    Step(2);
    for (size_t i = 0; i < partners.size(); ++i)
        EXPECT_EQ(atOrgan->Count("tenter", partners[i]), cases[i].meets ? 1 : 0) << cases[i].name;
    RaycastHit hit;
    // The ray comes down on the organ's top at y = 0.2 before it could reach the smaller boxes
    // inside. The organ's narrow contact mask must not hide it from the query.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, hit, 10.f, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, organCollider);
    // A filter changed on colliders already in the world counts from the next step, on either side.
    partners[5]->SetContactFilter(kBlade, kAll);
    // Partner 5 now meets through the change on its own side, partner 6 through this one on the
    // organ's side. Partner 2 still has no kind and must stay unmet.
    organCollider->SetContactFilter(kOrgan, kBlade | kOther);
    Step(2);
    EXPECT_EQ(atOrgan->Count("tenter", partners[5]), 1);
    EXPECT_EQ(atOrgan->Count("tenter", partners[6]), 1);
    EXPECT_EQ(atOrgan->Count("tenter", partners[2]), 0);
}

TEST_F(ContactsTest, MaterialsCombineBouncinessAndFriction) {
    Floor();
    auto bouncy = std::make_shared<PhysicMaterial>(0.6f, 0.6f, 0.9f);
    // Maximum keeps the ball's 0.9 whatever the floor's bounciness is. Its centre drops 1.5 m, so
    // the rebound is about 0.81 * 1.5 = 1.2 m, up to y = 1.7.
    bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->SetSharedMaterial(bouncy);
    ball->AddComponent<Rigidbody>();
    GameObject* dull = GameObject::Create("Dull");
    dull->transform()->SetPosition({3, 2, 0});
    dull->AddComponent<SphereCollider>();
    dull->AddComponent<Rigidbody>();
    float bounced = 0, dullBounced = 0;
    // Heights are sampled only after the landing; otherwise the starting height of 2 would count
    // as a bounce.
    Step(120);  // both land after about 0.55 s
    for (int i = 0; i < 200; ++i) {
        Step(1);
        bounced = std::max(bounced, ball->transform()->position().y);
        dullBounced = std::max(dullBounced, dull->transform()->position().y);
    }
    EXPECT_GT(bounced, 1.2f);
    EXPECT_LT(dullBounced, 0.6f);
    // When the two modes differ, one of them wins: Multiply over Average gives 0.2 * 0.6 = 0.12,
    // not 0.4, and below Minimum over Average gives 0.2. The winner stands second here and first
    // there, so argument order does not matter.
    EXPECT_FLOAT_EQ(
        PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Average, 0.6f, PhysicMaterialCombine::Multiply),
        0.12f);
    EXPECT_FLOAT_EQ(
        PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Minimum, 0.6f, PhysicMaterialCombine::Average),
        0.2f);
}

TEST_F(ContactsTest, FrictionlessBoxSlidesOnWhileAGrippyOneStops) {
    Physics::SetGravity({0, -9.81f, 0});
    Floor();
    auto ice = std::make_shared<PhysicMaterial>(0.f, 0.f, 0.f);
    // Minimum makes the pair's friction 0 even though the floor has its own material.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    GameObject* slider = Box("Slider", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
    slider->GetComponent<Collider>()->SetSharedMaterial(ice);
    GameObject* sticker = Box("Sticker", {0, 0.5f, 5}, {1, 1, 1}, 1.f);
    // Lets both boxes settle on the floor before they are given their speed.
    Step(20);
    slider->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    sticker->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    Step(200);
    EXPECT_NEAR(slider->GetComponent<Rigidbody>()->velocity().x, 2.f, 0.05f);
    EXPECT_NEAR(sticker->GetComponent<Rigidbody>()->velocity().x, 0.f, 0.05f);
}

TEST_F(ContactsTest, LayerMatrixAndLayerChangesFilterAtOnce) {
    GameObject* floor = Floor();
    floor->SetLayer(9);
    // Starts 5 cm deep in the floor, so reaching y = 0.5 shows that the two layers do collide
    // before they are told to ignore each other.
    GameObject* box = Box("Box", {0, 0.45f, 0}, {1, 1, 1}, 1.f);
    box->SetLayer(8);
    Step(100);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_EQ(Physics::GetLayerCollisionMask(8) & (1 << 9), 0);
    // Half a second of free fall is about 1.2 m, which takes the box's centre well below the
    // floor's top.
    Step(100);
    EXPECT_LT(box->transform()->position().y, 0.f);
    // Back on a colliding layer, a second box is held while touching.
    GameObject* second = Box("Second", {3, 0.5f, 0}, {1, 1, 1}, 1.f);
    second->SetLayer(8);
    // One step on the ignored layer lets the pair be filtered out while touching; the change to
    // layer 0 must then bring it back before the box sinks noticeably.
    Step(1);
    second->SetLayer(0);
    Step(100);
    EXPECT_NEAR(second->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(ContactsTest, DisabledColliderStopsCollidingAndQueryingAtOnce) {
    GameObject* floor = Floor();
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
    Step(50);
    floor->GetComponent<Collider>()->SetEnabled(false);
    RaycastHit hit;
    // Cast with no step since the floor was disabled. From below, an enabled floor would be hit
    // before the box, so hitting the box shows that queries skip the floor at once.
    ASSERT_TRUE(Physics::Raycast({0, -5, 0}, Vector3::up, hit));
    EXPECT_EQ(hit.collider, box->GetComponent<Collider>());
    Step(100);
    EXPECT_LT(box->transform()->position().y, 0.f);
}

}  // namespace
}  // namespace engine
