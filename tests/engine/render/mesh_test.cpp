/*
 * Checks the geometry of the built-in shapes and the rules for editing mesh data. The solids go
 * through one loop that tests size, winding, normals and closedness, which works because they are
 * convex and centred on the origin: outward is then simply the direction of the position itself.
 * The flat plane is checked apart, and the later tests cover submesh ranges, refused indices and
 * copying.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

using namespace engine;

namespace {

TEST(Primitives, AreClosedWithFrontFacesAndNormalsPointingOut) {
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vector3 size;
    } cases[] = {{"box", Primitives::Box(), {1, 1, 1}},
                 {"sphere", Primitives::Sphere(), {1, 1, 1}},
                 {"capsule", Primitives::Capsule(), {1, 2, 1}},
                 {"cylinder", Primitives::Cylinder(), {1, 2, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        EXPECT_NEAR((m.bounds().size() - c.size).magnitude(), 0.f, 1e-3f);
        EXPECT_NEAR(m.bounds().center.magnitude(), 0.f, 1e-4f);
        ASSERT_EQ(m.normals().size(), m.vertices().size());
        ASSERT_EQ(m.uv(0).size(), m.vertices().size());
        ASSERT_EQ(m.tangents().size(), m.vertices().size());
        auto tri = m.triangles();
        ASSERT_EQ(tri.size() % 3, 0u);
        const auto& v = m.vertices();
        for (size_t i = 0; i < tri.size(); i += 3) {
            Vector3 a = v[size_t(tri[i])], b = v[size_t(tri[i + 1])], cc = v[size_t(tri[i + 2])];
            Vector3 face = Vector3::Cross(b - a, cc - a);
            // A triangle with two corners in one place has no area and so no usable winding
            // direction; the direction test would fail on its zero vector.
            if (face.sqrMagnitude() < 1e-12f) continue;
            // Clockwise seen from outside: the winding normal points away from the centre.
            EXPECT_GT(Vector3::Dot(face, (a + b + cc) / 3.f), 0.f) << "triangle " << i / 3;
        }
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].sqrMagnitude() > 1e-6f) {
                EXPECT_GT(Vector3::Dot(m.normals()[i], v[i]), -1e-4f);
            }
        // Closed: every edge is shared by exactly two triangles (welding equal positions).
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
        // Corners with equal positions can be separate vertices with their own normals or uvs, so
        // edges are matched by position, not index. Rounding to 1/10000 absorbs float noise: 0.5
        // becomes 5000.
        auto key = [](Vector3 p) {
            return std::make_tuple(int(std::lround(p.x * 1e4)), int(std::lround(p.y * 1e4)),
                                   int(std::lround(p.z * 1e4)));
        };
        for (size_t i = 0; i < tri.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                auto p = key(v[size_t(tri[i + size_t(e)])]), q = key(v[size_t(tri[i + size_t((e + 1) % 3)])]);
                if (p == q) continue;
                // Neighbouring triangles walk a shared edge in opposite directions; sorting the
                // ends gives both the same key.
                edges[std::minmax(p, q)]++;
            }
        // A triangle collapsed to a line adds two to one edge, so the count may exceed two, but it
        // stays even unless there is a hole.
        for (auto& [edge, count] : edges) EXPECT_EQ(count % 2, 0);
    }
    auto plane = Primitives::Plane();
    EXPECT_NEAR(plane->bounds().size().x, 10.f, 1e-4f);
    for (const auto& n : plane->normals()) EXPECT_EQ(n, Vector3::up);
    auto tri = plane->triangles();
    const auto& v = plane->vertices();
    EXPECT_GT(Vector3::Cross(v[size_t(tri[1])] - v[size_t(tri[0])], v[size_t(tri[2])] - v[size_t(tri[0])]).y,
              0.f)
        << "clockwise seen from above: the winding normal points up";
}

TEST(MeshData, SubmeshesKeepTheirRangesAndBadIndicesAreRefused) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    m.SetSubMeshCount(2);
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}, 0));
    ASSERT_TRUE(m.SetTriangles({0, 2, 3}, 1));
    EXPECT_EQ(m.GetIndexStart(1), 3);
    EXPECT_EQ(m.GetIndexCount(1), 3);
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_FALSE(m.SetTriangles({0, 1, 9}, 0)) << "index past the vertices";
    EXPECT_FALSE(m.SetTriangles({0, 1}, 0)) << "not whole triangles";
    EXPECT_EQ(m.GetTriangles(0), (std::vector<int>{0, 1, 2})) << "a refused set keeps the old triangles";
    // For triangle 0, 1, 2 the sides are (0, 1, 0) and (1, 1, 0), and their cross product is (0,
    // 0, -1).
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3::back) << "clockwise from -Z faces -Z";
    // With one vertex left, the stored indices up to 3 would point outside the mesh.
    m.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(m.triangles().empty()) << "fewer vertices drop the triangles";
    EXPECT_EQ(m.GetSubMesh(7).indexCount, 0);
}

TEST(MeshData, CopiesAreIndependent) {
    auto a = Primitives::Box();
    Mesh b(*a);
    b.SetVertices({});
    // Six faces with four corners each, not shared between faces.
    EXPECT_EQ(a->vertexCount(), 24);
}

}  // namespace
