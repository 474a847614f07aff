/*
 * Checks the physics queries, that is rays, lines, sphere casts, overlaps and per-collider tests,
 * against a small row of boxes whose faces lie at known distances. SetUp rebuilds the row for each
 * QueriesTest case, and the tests then move, hide or relayer the colliders and ask again, often
 * without a step in between, because queries have to reflect such changes at once. The layer name
 * test needs no scene and stands apart from the fixture.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace engine {
namespace {

// Three unit boxes along +Z at z = 2, 4, 6 (the middle one on layer 8, the last one a trigger) above a floor.
class QueriesTest : public PhysicsTest {
protected:
    // The base SetUp must come first because it resets the engine, which would discard objects
    // built before it. Each box is 1 m deep, so along the ray from origin_ the front faces are at
    // z = 1.5, 3.5 and 5.5.
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
        near_ = Box("Near", {0, 0.5f, 2}, {1, 1, 1})->GetComponent<Collider>();
        middle_ = Box("Middle", {0, 0.5f, 4}, {1, 1, 1})->GetComponent<Collider>();
        middle_->gameObject()->SetLayer(8);
        far_ = Box("Far", {0, 0.5f, 6}, {1, 1, 1})->GetComponent<Collider>();
        far_->SetIsTrigger(true);
    }
    Collider *near_, *middle_, *far_;
    const Vector3 origin_{0, 0.5f, 0};
};

TEST_F(QueriesTest, RaycastFindsTheNearestWithPointNormalDistanceAndLayer) {
    RaycastHit hit;
    // The direction has length 3, yet the distance must come back as 1.5 and not 0.5: the query
    // normalises the direction and reports metres.
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward * 3, hit));
    EXPECT_EQ(hit.collider, near_);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    EXPECT_EQ(hit.layer, 0);
    EXPECT_EQ(hit.transform(), near_->transform());
    EXPECT_FALSE(Physics::Raycast(origin_, Vector3::forward, 1.4f));
    const int onlyEight = 1 << 8;
    // The mask has only bit 8 set, so the ray passes through the nearer box on layer 0.
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit, 100, onlyEight));
    EXPECT_EQ(hit.collider, middle_);
    EXPECT_EQ(hit.layer, 8);
}

TEST_F(QueriesTest, RaysStartingJustBeforeASurfaceStillHitIt) {
    for (float gap : {0.04f, 0.02f, 0.005f}) {
        SCOPED_TRACE(gap);
        // Starts as little as 5 mm in front of the face at z = 1.5, where a query that skips the
        // beginning of the ray would miss the box. The 0.5 m line ends well behind the face, so it
        // must hit too.
        const Vector3 start(0, 0.5f, 1.5f - gap);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(start, Vector3::forward, hit, 1.f));
        EXPECT_EQ(hit.collider, near_);
        EXPECT_NEAR(hit.distance, gap, 1e-3f);
        EXPECT_TRUE(Physics::Linecast(start, start + Vector3::forward * 0.5f));
    }
}

TEST_F(QueriesTest, RaycastAllIsNearestFirstCappedAndHonoursTriggers) {
    auto hits = Physics::RaycastAll(origin_, Vector3::forward);
    // Stops the test on a wrong count, since the lines below index the result.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, near_);
    EXPECT_EQ(hits[1].collider, middle_);
    EXPECT_EQ(hits[2].collider, far_);
    EXPECT_TRUE(
        std::is_sorted(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; }));
    // Three ways to shorten the list: ignoring triggers drops the last box, a maximum of 1 keeps a
    // single hit, and the global switch drops triggers for calls that do not say otherwise.
    EXPECT_EQ(Physics::RaycastAll(origin_, Vector3::forward, Physics::kInfinity, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              2u);
    EXPECT_EQ(Physics::RaycastAll(origin_, Vector3::forward, Physics::kInfinity, Physics::AllLayers,
                                  QueryTriggerInteraction::UseGlobal, 1)
                  .size(),
              1u);
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::RaycastAll(origin_, Vector3::forward).size(), 2u);
    // The switch is global state, so it is put back for whatever runs next.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(QueriesTest, LinecastStopsAtTheSegmentsEnd) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast(origin_, {0, 0.5f, 1.4f}));
    // Starts between the first two boxes and masks out layer 0, which removes the floor and the
    // last box as well, leaving only the middle one to hit.
    ASSERT_TRUE(Physics::Linecast({0, 0.5f, 3}, {0, 0.5f, 8}, hit, ~(1 << 0)));
    EXPECT_EQ(hit.collider, middle_);
}

TEST_F(QueriesTest, LayerAndActiveChangesTakeEffectForQueriesAtOnce) {
    near_->gameObject()->SetLayer(2);  // "Ignore Raycast"
    RaycastHit hit;
    // No mask is passed, so this also shows that the default one leaves out layer 2.
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, middle_);
    middle_->gameObject()->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    // The last box is a trigger and is still hit, because queries include triggers by default.
    EXPECT_EQ(hit.collider, far_);
    middle_->gameObject()->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, middle_);
    // A moved static collider is where its transform is.
    middle_->transform()->SetPosition({5, 0.5f, 4});
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, far_);
}

TEST_F(QueriesTest, QueriesSeeWhatMovedSinceTheLastOneAndNothingElseChanges) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    ASSERT_EQ(hit.collider, near_);
    // Asked again with nothing moved: the same answer.
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, near_);
    // A kinematic body moved from code, not yet stepped, is where it was sent.
    GameObject* door = Box("Door", {3, 0.5f, 1}, {1, 1, 0.2f}, 0.f, true);
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, near_);
    door->GetComponent<Rigidbody>()->MovePosition({0, 0.5f, 1});
    ASSERT_TRUE(Physics::Raycast(origin_, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, door->GetComponent<Collider>());
    // A falling body is seen where each step left it.
    GameObject* ball = Box("Ball", {0, 3, 1}, {0.4f, 0.4f, 0.4f}, 1.f);
    const Vector3 above(0, 10, 1);
    ASSERT_TRUE(Physics::Raycast(above, Vector3::down, hit));
    const float first = hit.point.y;
    // Forty steps are 0.2 s, a fall of about 0.2 m, so the top of the ball drops by more than the
    // 0.1 asked for while it is still in the air.
    Step(40);
    ASSERT_TRUE(Physics::Raycast(above, Vector3::down, hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());
    EXPECT_LT(hit.point.y, first - 0.1f);
}

TEST_F(QueriesTest, RaycastStaticMeetsOnlyTheStandingLevel) {
    // Above the floor, from the top: a moving body, a trigger, a kinematic body, a static shelf on layer 8.
    Box("Body", {0, 4, 0}, {1, 0.2f, 1}, 1.f);
    Box("Trigger", {0, 3, 0}, {1, 0.2f, 1})->GetComponent<Collider>()->SetIsTrigger(true);
    Box("Lift", {0, 2, 0}, {1, 0.2f, 1}, 0.f, true);
    Collider* shelf = Box("Shelf", {0, 1, 0}, {1, 0.2f, 1})->GetComponent<Collider>();
    shelf->gameObject()->SetLayer(8);
    const Vector3 from(0, 6, 0);
    RaycastHit hit;
    // The body, the trigger and the lift all lie higher on the ray and must be passed over. The
    // shelf's top is at 1 + 0.1 = 1.1, which is 4.9 below the start, so the 4.8 limit further down
    // falls just short.
    ASSERT_TRUE(Physics::RaycastStatic(from, Vector3::down, hit));
    EXPECT_EQ(hit.collider, shelf);
    EXPECT_NEAR(hit.point.y, 1.1f, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    ASSERT_TRUE(Physics::RaycastStatic(from, Vector3::down, hit, 100, ~(1 << 8)));
    EXPECT_EQ(hit.collider->name(), "Floor");
    EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
    EXPECT_FALSE(Physics::RaycastStatic(from, Vector3::down, hit, 4.8f));
    // A static collider moved from code is met where it now stands.
    shelf->transform()->SetPosition({0, 1.5f, 0});
    ASSERT_TRUE(Physics::RaycastStatic(from, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 1.6f, 1e-3f);
}

TEST_F(QueriesTest, SphereCastAndOverlapSphere) {
    RaycastHit hit;
    // Offset sideways by 0.8: a ray misses the boxes, a sphere of radius 0.4 grazes them.
    EXPECT_FALSE(Physics::Raycast({0.8f, 0.5f, 0}, Vector3::forward, 10));
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0.5f, 0}, 0.4f, Vector3::forward, hit, 10));
    EXPECT_EQ(hit.collider, near_);
    // It meets the box's vertical edge 0.3 to the side: 1.5 - sqrt(0.4^2 - 0.3^2) along the way.
    EXPECT_NEAR(hit.distance, 1.5f - std::sqrt(0.16f - 0.09f), 0.03f);
    // The sphere is 0.5 from the facing sides of both boxes, within its radius of 0.6, while the
    // floor is 0.8 below and out of reach. At a height of 0.5 the floor would be counted too.
    auto around = Physics::OverlapSphere({0, 0.8f, 3}, 0.6f);
    EXPECT_EQ(around.size(), 2u);
    EXPECT_NE(std::find(around.begin(), around.end(), near_), around.end());
    EXPECT_NE(std::find(around.begin(), around.end(), middle_), around.end());
    EXPECT_EQ(Physics::OverlapSphere({0, 0.8f, 3}, 0.6f, 1 << 8).size(), 1u);
    // Centred between the last two boxes, 0.5 from each and from the floor, so a radius of 0.4
    // touches nothing.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0.5f, 5}, 0.4f).empty());
}

TEST_F(QueriesTest, ColliderRaycastClosestPointAndBounds) {
    RaycastHit hit;
    // Asks this one collider only, so the box standing in front of it does not block the ray.
    ASSERT_TRUE(middle_->Raycast(origin_, Vector3::forward, hit, 100));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_FALSE(middle_->Raycast(origin_, Vector3::back, hit, 100));
    Vector3 p = middle_->ClosestPoint({3, 0.5f, 4});
    EXPECT_NEAR(p.x, 0.5f, 1e-3f);
    EXPECT_NEAR(p.z, 4.f, 1e-3f);
    // A point already inside the collider is returned unchanged, whereas the outside point above
    // was moved to the surface at x = 0.5.
    EXPECT_EQ(middle_->ClosestPoint({0.1f, 0.5f, 4}), Vector3(0.1f, 0.5f, 4));
    Bounds b = middle_->bounds();
    EXPECT_NEAR(b.min().z, 3.5f, 1e-3f);
    EXPECT_NEAR(b.max().x, 0.5f, 1e-3f);
}

TEST_F(QueriesTest, MeshCollidersAnswerRaysOnStaticAndMovingObjects) {
    auto quad = std::make_shared<CollisionMesh>();
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    quad->triangles = {0, 1, 2, 0, 2, 3};
    GameObject* ground = GameObject::Create("Mesh");
    ground->transform()->SetPosition({10, 2, 0});
    ground->AddComponent<MeshCollider>()->SetSharedMesh(quad);
    RaycastHit hit;
    // The ray comes down at (0.2, 0.3) from the centre of the quad, off the diagonal its two
    // triangles share, and meets it at y = 2, 3 m below the start.
    ASSERT_TRUE(Physics::Raycast({10.2f, 5, 0.3f}, Vector3::down, hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 3.f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // On a dynamic body a triangle mesh is for picking only: it is hit, but the body falls through the floor.
    GameObject* picked = GameObject::Create("Picked");
    picked->transform()->SetPosition({5, 1, 5});
    picked->AddComponent<Rigidbody>();
    picked->AddComponent<MeshCollider>()->SetSharedMesh(quad);
    // Brings the physics world up to date with the new object before it is queried, as no step has
    // run yet.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({5, 5, 5}, Vector3::down, hit));
    EXPECT_EQ(hit.collider, picked->GetComponent<Collider>());
    Step(200);
    // One second of free fall is about 4.9 m, so a body that passes through the floor ends near y
    // = -3.9.
    EXPECT_LT(picked->transform()->position().y, -2.f);
    // Starts under the floor, whose box reaches down to y = -1, so that the floor cannot be hit in
    // place of the mesh.
    ASSERT_TRUE(Physics::Raycast({5, -1.5f, 5}, Vector3::down, hit));
    EXPECT_EQ(hit.collider, picked->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, picked->transform()->position().y, 1e-3f);
    // A convex hull of the same points is simulated.
    auto tetra = std::make_shared<CollisionMesh>();
    tetra->vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
    GameObject* hull = GameObject::Create("Hull");
    hull->transform()->SetPosition({-5, 1, -5});
    hull->AddComponent<Rigidbody>();
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->SetConvex(true);
    mc->SetSharedMesh(tetra);
    Step(300);
    // The lowest points of the hull are at its local y = 0, so lying flat on the floor puts the
    // object's position at about 0.
    EXPECT_NEAR(hull->transform()->position().y, 0.f, 0.05f);
}

TEST(LayerMaskNames, BuiltInAndGameLayers) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    // An unknown name gives -1, and the same name resolves only after it has been assigned to a
    // layer.
    EXPECT_EQ(LayerMask::NameToLayer("RaycastOnly"), -1);
    LayerMask::SetLayerName(12, "RaycastOnly");
    EXPECT_EQ(LayerMask::NameToLayer("RaycastOnly"), 12);
    EXPECT_EQ(LayerMask::LayerToName(12), "RaycastOnly");
    // A name that is not known adds no bit, so the mask holds only layers 12 and 4: 4096 + 16 =
    // 4112.
    EXPECT_EQ(LayerMask::GetMask({"RaycastOnly", "Water", "nope"}), (1 << 12) | (1 << 4));
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

}  // namespace
}  // namespace engine
