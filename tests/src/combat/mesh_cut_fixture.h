#pragma once
// Splits a mesh on a fresh object, and the checks the splitter's tests share: watertight halves, their
// volumes, and caps that cover a section exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_filter.h"
#include "src/combat/mesh_container.h"
#include "src/combat/mesh_solid.h"
#include "src/combat/mesh_splitter_concave.h"
#include "src/combat/mesh_splitter_convex.h"
#include "src/combat/plane_math.h"
#include "tests/support/cut_meshes.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

enum class Builder { Concave, Convex };

inline const char* BuilderName(Builder b) {
    return b == Builder::Concave ? "Concave" : "Convex";
}

struct CutOptions {
    Builder builder = Builder::Concave;
    bool caps = true;
    engine::Vector3 objectPosition = engine::Vector3::zero;
    engine::Quaternion objectRotation = engine::Quaternion::identity;
    bool useCapUV = false;
    bool customUV = false;
    engine::Vector2 uvMin{0, 0};
    engine::Vector2 uvMax{1, 1};
    /// Called after the caps (or after the split when caps are off), before the halves are built.
    std::function<void(bw::MeshContainer&, bw::IMeshSplitter&)> inspect;
};

/// What one split gave.
struct CutOutcome {
    bool initialized = false, splitRan = false, capsRan = false;
    bool split = false;
    std::string refusal;
    int verticesAdded = 0;
    std::shared_ptr<engine::Mesh> up, down;
    std::vector<engine::Vector2> capUVs;
};

/// The split plane's rotation: the shortest turn from up to its normal, as a transform facing it would have.
inline engine::Quaternion PlaneRotation(const engine::Vector3& normal) {
    return engine::Quaternion::FromToRotation(engine::Vector3::up, normal.normalized());
}

inline CutOutcome CutMesh(const std::shared_ptr<engine::Mesh>& mesh, const bw::PlaneMath& plane,
                          const CutOptions& options = {}) {
    CutOutcome out;
    engine::GameObject* go = engine::GameObject::Create("cut");
    go->transform()->SetPositionAndRotation(options.objectPosition, options.objectRotation);
    auto* filter = go->AddComponent<engine::MeshFilter>();
    filter->SetSharedMesh(mesh);
    bw::MeshContainer container(*filter);
    out.initialized = container.MeshInitialize();
    if (!out.initialized) {
        out.refusal = container.refusal;
        return out;
    }
    container.CalculateWorldSpace();
    const engine::Quaternion rotation = PlaneRotation(plane.Normal);
    std::unique_ptr<bw::IMeshSplitter> splitter;
    if (options.builder == Builder::Concave)
        splitter = std::make_unique<bw::MeshSplitterConcave>(container, plane, rotation);
    else
        splitter = std::make_unique<bw::MeshSplitterConvex>(container, plane, rotation);
    splitter->SetCapUV(options.useCapUV, options.customUV, options.uvMin, options.uvMax);
    out.splitRan = splitter->MeshSplit();
    out.refusal = container.refusal;
    if (!out.splitRan) return out;
    out.split = container.IsMeshSplit();
    if (out.split && options.caps) {
        out.capsRan = splitter->MeshCreateCaps();
        out.refusal = container.refusal;
        if (!out.capsRan) return out;
    }
    if (options.inspect) options.inspect(container, *splitter);
    out.verticesAdded = int(container.verticesNew.size());
    // Cap vertices are the new ones without a world position (those come after every interpolated one).
    if (options.useCapUV)
        for (size_t k = container.wsVertsNew.size(); k < container.uvNew.size(); ++k)
            out.capUVs.push_back(container.uvNew[k]);
    if (container.HasMeshUpper()) out.up = container.CreateMeshUpper();
    if (container.HasMeshLower()) out.down = container.CreateMeshLower();
    return out;
}

inline double Volume(const engine::Mesh& m) {
    return bw::MeshSolid::EnclosedVolume(m.vertices(), m.triangles());
}

inline ::testing::AssertionResult Watertight(const engine::Mesh& m) {
    std::string why;
    if (bw::MeshSolid::IsWatertight(m.vertices(), m.triangles(), &why)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not watertight: " << why;
}

/// Both halves closed and their volumes adding up to the whole's.
inline void ExpectClosedHalves(const CutOutcome& cut, double wholeVolume, double tolerance = 1e-4) {
    ASSERT_TRUE(cut.split) << cut.refusal;
    ASSERT_TRUE(cut.up && cut.down);
    EXPECT_TRUE(Watertight(*cut.up)) << "upper half";
    EXPECT_TRUE(Watertight(*cut.down)) << "lower half";
    const double up = Volume(*cut.up), down = Volume(*cut.down);
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
    EXPECT_NEAR(up + down, wholeVolume, tolerance);
}

/// A cap triangle projected into the plane, with its facing along the normal and its area.
struct CapTri {
    engine::Vector2 a, b, c;
    double facing;  ///< dot of (b - a) x (c - a) with the unit normal
    double area;
};

/// The triangles of a half lying in the plane (within 1e-5), in plane coordinates (u, v) given by project.
inline std::vector<CapTri> CapTriangles(const engine::Mesh& half, const bw::PlaneMath& plane,
                                        const std::function<engine::Vector2(engine::Vector3)>& project) {
    std::vector<CapTri> out;
    const auto& v = half.vertices();
    const auto t = half.triangles();
    const engine::Vector3 n = plane.Normal.normalized();
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        const engine::Vector3 &p = v[size_t(t[k])], &q = v[size_t(t[k + 1])], &r = v[size_t(t[k + 2])];
        bool inPlane = true;
        for (const auto* x : {&p, &q, &r})
            inPlane = inPlane && std::fabs(engine::Vector3::Dot(*x - plane.Point, n)) < 1e-5f;
        if (!inPlane) continue;
        const double e1[3] = {double(q.x) - p.x, double(q.y) - p.y, double(q.z) - p.z};
        const double e2[3] = {double(r.x) - p.x, double(r.y) - p.y, double(r.z) - p.z};
        const double c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        const double facing = c[0] * n.x + c[1] * n.y + c[2] * n.z;
        out.push_back({project(p), project(q), project(r), facing, std::fabs(facing) / 2});
    }
    return out;
}

/// Even-odd membership in a set of loops.
inline bool InsideLoops(const std::vector<Outline>& loops, engine::Vector2 p) {
    bool inside = false;
    for (const auto& loop : loops)
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const auto &a = loop[i], &b = loop[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    return inside;
}

inline double DistanceToLoops(const std::vector<Outline>& loops, engine::Vector2 p) {
    double best = 1e9;
    for (const auto& loop : loops)
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const double ax = loop[j].x, ay = loop[j].y, bx = loop[i].x, by = loop[i].y;
            const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / len2 : 0;
            t = std::max(0.0, std::min(1.0, t));
            best = std::min(best, std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)));
        }
    return best;
}

inline bool InTriangle(const CapTri& t, engine::Vector2 p) {
    auto side = [](engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
        return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    };
    const double d1 = side(t.a, t.b, p), d2 = side(t.b, t.c, p), d3 = side(t.c, t.a, p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

/// The cap of one half covers the section (loops, even-odd) exactly once: sampled points inside lie in one
/// cap triangle, points outside (holes included) in none; no triangle faces the wrong way; areas add up.
inline void ExpectCapCovers(const std::vector<CapTri>& cap, const std::vector<Outline>& loops, double area,
                            double wantFacingSign) {
    ASSERT_FALSE(cap.empty());
    double total = 0;
    int reversed = 0;
    for (const auto& t : cap) {
        total += t.area;
        if (t.area > 1e-9 && t.facing * wantFacingSign < 0) ++reversed;
    }
    EXPECT_EQ(reversed, 0);
    EXPECT_NEAR(total, area, 1e-6);
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const auto& loop : loops)
        for (const auto& p : loop) {
            lo = engine::Vector2::Min(lo, p);
            hi = engine::Vector2::Max(hi, p);
        }
    int wrong = 0, samples = 0;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            const engine::Vector2 p{lo.x + (hi.x - lo.x) * (float(i) + 0.37f) / 60.f,
                                    lo.y + (hi.y - lo.y) * (float(j) + 0.61f) / 60.f};
            if (DistanceToLoops(loops, p) < 1e-3) continue;
            int covered = 0;
            for (const auto& t : cap) covered += InTriangle(t, p);
            ++samples;
            if (covered != (InsideLoops(loops, p) ? 1 : 0)) ++wrong;
        }
    EXPECT_GT(samples, 1000);
    EXPECT_EQ(wrong, 0) << "sampled points covered a wrong number of times";
}

/// Every number in a mesh finite.
inline bool AllFinite(const engine::Mesh& m) {
    for (const auto& v : m.vertices())
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    for (const auto& v : m.uv(0))
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    for (const auto& v : m.normals())
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    return true;
}

}  // namespace bwtest
