#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// A 20 x 20 m floor with its top at y = 0 and a 2 x 2 x 2 m blocking box in its middle (the "RaycastOnly"
// kind of object the AI's paths go round), plus a separate 4 x 4 m island 5 m beyond the floor's +X edge.
class NavMeshFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<NavMeshBuildSource> sources = {
            NavMeshBuilder::Box({0, -0.05f, 0}, {20, 0.1f, 20}),
            NavMeshBuilder::Box({0, 1, 0}, {2, 2, 2}, NavMesh::GetAreaFromName("Not Walkable")),
            NavMeshBuilder::Box({17, -0.05f, 0}, {4, 0.1f, 4}),
        };
        mesh_ = NavMeshBuilder::Build(NavMeshBuildSettings{}, sources);
    }
    static void TearDownTestSuite() { mesh_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(mesh_);
        NavMesh::SetData(mesh_);
    }
    void TearDown() override { NavMesh::SetData(nullptr); }
    static inline std::shared_ptr<NavMeshData> mesh_;
};

// Distance in the XZ plane from p to the square |x|, |z| <= 1 (the box's footprint).
float DistanceToBoxFootprint(Vector3 p) {
    float dx = std::max(std::fabs(p.x) - 1.f, 0.f), dz = std::max(std::fabs(p.z) - 1.f, 0.f);
    return std::sqrt(dx * dx + dz * dz);
}

TEST_F(NavMeshFixture, PathGoesAroundTheBlockingBoxFromPointsAboveTheFloor) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 1.5f, 0.2f}, {5, 1.5f, -0.2f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 5, 0.01f);
    float length = 0;
    for (size_t i = 0; i < path.corners.size(); ++i) {
        EXPECT_NEAR(path.corners[i].y, 0, 0.05f);
        if (i == 0) continue;
        Vector3 a = path.corners[i - 1], b = path.corners[i];
        length += Vector3::Distance(a, b);
        for (int s = 0; s <= 20; ++s)
            EXPECT_GT(DistanceToBoxFootprint(Vector3::Lerp(a, b, s / 20.f)), 0.4f) << "segment " << i;
    }
    EXPECT_GT(length, 10.5f);
}

TEST_F(NavMeshFixture, UnreachablePointGivesAPartialPathToTheNearestReachablePlace) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 1.5f, 0}, {17, 1.5f, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().x, 9.5f, 0.2f);  // the floor's edge less the agent radius
}

TEST_F(NavMeshFixture, PointsOffTheMeshOrOutsideTheMaskGiveAnInvalidPath) {
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 1.5f, 0}, {60, 0, 60}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    const int jumpOnly = 1 << NavMesh::GetAreaFromName("Jump");
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 1.5f, 0}, {5, 1.5f, 0}, jumpOnly, path));
    NavMesh::SetData(nullptr);
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 1.5f, 0}, {5, 1.5f, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshFixture, SamplePositionFindsTheFloorJustBelowAWalkingPoint) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({2, 0.05f, 3}, hit, 0.1f, 1));
    EXPECT_NEAR(hit.position.x, 2, 1e-4f);
    EXPECT_NEAR(hit.position.z, 3, 1e-4f);
    EXPECT_LE(hit.distance, 0.1f);
    EXPECT_EQ(hit.mask, 1);
    // Inside the box's footprint, and with a mask that excludes the floor's area, there is nothing within
    // reach.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.05f, 0}, hit, 0.1f, 1));
    EXPECT_FALSE(std::isfinite(hit.position.x));
    EXPECT_FALSE(NavMesh::SamplePosition({2, 0.05f, 3}, hit, 0.1f, 1 << 2));
}

TEST_F(NavMeshFixture, SamplePositionSearchesExactlyTheRadiusAsked) {
    // Diagonally off the floor's corner the nearest mesh point lies about 1.4 m away: farther than the radius
    // along each axis would allow in a box search, so only a true sphere test tells the two radii apart.
    const Vector3 off(10.5f, 0, 10.5f);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(off, hit, 3, NavMesh::AllAreas));
    const float d = hit.distance;
    EXPECT_GT(d, 1.2f);
    EXPECT_TRUE(NavMesh::SamplePosition(off, hit, d + 0.01f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition(off, hit, d - 0.01f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition(off, hit, 1.0f, NavMesh::AllAreas));
}

// The map as scene objects: a floor and a "RaycastOnly" pillar. The mesh is baked from the colliders, the
// pillar carves it, paths go round it and the AI's line test against the layer sees it.
TEST(NavMeshBuild, BakesTheStaticCollidersOfTheMapAndDetoursTheRaycastOnlyObject) {
    Engine::Reset();
    LayerMask::SetLayerName(12, "RaycastOnly");
    const int raycastOnly = LayerMask::GetMask({"RaycastOnly"});
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    GameObject* pillar = GameObject::Create("Pillar");
    pillar->transform()->SetPosition({0, 1, 0});
    pillar->transform()->SetLocalScale({2, 2, 2});
    pillar->AddComponent<BoxCollider>();
    pillar->SetLayer(12);
    auto mesh = NavMeshBuilder::Build({}, NavMeshBuilder::CollectSources(Physics::AllLayers, raycastOnly));
    ASSERT_TRUE(mesh);
    NavMesh::SetData(mesh);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 1.5f, 0}, {5, 1.5f, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GE(path.corners.size(), 3u);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(
            Physics::Linecast(path.corners[i - 1] + Vector3::up, path.corners[i] + Vector3::up, raycastOnly));
    EXPECT_TRUE(Physics::Linecast({-5, 1, 0}, {5, 1, 0}, raycastOnly));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.05f, 0}, hit, 0.1f, 1));
    NavMesh::SetData(nullptr);
    Engine::Reset();
}

TEST(NavMeshBuild, RejectsBadInputWithoutAMesh) {
    NavMeshBuildSource bad;
    bad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    bad.indices = {0, 1, 5};
    EXPECT_EQ(NavMeshBuilder::Build({}, {bad}), nullptr);
    EXPECT_EQ(NavMeshBuilder::Build({}, {}), nullptr);
    // A wall alone has nothing to walk on.
    EXPECT_EQ(NavMeshBuilder::Build({}, {NavMeshBuilder::Box({0, 1, 0}, {4, 2, 4}, 1)}), nullptr);
}

}  // namespace
}  // namespace engine
