#pragma once
// Closed (and a few deliberately open) meshes for the mesh splitter's tests and benchmark. Every closed mesh
// winds its triangles clockwise seen from outside: (b - a) x (c - a) points out.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace bwtest {

/// Triangles added with a hint of where outside is, so shapes read as their geometry.
struct MeshBuilder {
    std::vector<engine::Vector3> v;
    std::vector<int> tri;

    int Add(engine::Vector3 p) {
        v.push_back(p);
        return int(v.size()) - 1;
    }
    void Triangle(int a, int b, int c, engine::Vector3 outward) {
        const engine::Vector3 f =
            engine::Vector3::Cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]);
        if (engine::Vector3::Dot(f, outward) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d, engine::Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    std::shared_ptr<engine::Mesh> Build() const {
        auto m = std::make_shared<engine::Mesh>();
        m->SetVertices(v);
        m->SetTriangles(tri);
        return m;
    }
};

/// A closed loop of (x, z) points, counter-clockwise seen with x right and z up.
using Outline = std::vector<engine::Vector2>;

inline double SignedArea(const Outline& o) {
    double a = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const auto& p = o[i];
        const auto& q = o[(i + 1) % o.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
}

/// The outline extruded along y over [-height / 2, height / 2]; its end faces fan from `centre` when given
/// (the outline must be star-shaped around it), else from the outline's first point.
inline void AddPrism(MeshBuilder& b, Outline outline, float height, const engine::Vector2* centre = nullptr) {
    if (SignedArea(outline) < 0) outline.assign(outline.rbegin(), outline.rend());
    const size_t n = outline.size();
    const float h = height / 2;
    std::vector<int> bottom(n), top(n);
    for (size_t i = 0; i < n; ++i) {
        bottom[i] = b.Add({outline[i].x, -h, outline[i].y});
        top[i] = b.Add({outline[i].x, h, outline[i].y});
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const engine::Vector2 d = outline[j] - outline[i];
        b.Quad(bottom[i], bottom[j], top[j], top[i], {d.y, 0, -d.x});
    }
    if (centre) {
        const int cb = b.Add({centre->x, -h, centre->y}), ct = b.Add({centre->x, h, centre->y});
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            b.Triangle(cb, bottom[i], bottom[j], engine::Vector3::down);
            b.Triangle(ct, top[i], top[j], engine::Vector3::up);
        }
    } else {
        for (size_t i = 1; i + 1 < n; ++i) {
            b.Triangle(bottom[0], bottom[i], bottom[i + 1], engine::Vector3::down);
            b.Triangle(top[0], top[i], top[i + 1], engine::Vector3::up);
        }
    }
}

/// A circle of radius r with `segments` points, the first at angle `phase` (radians).
inline Outline Circle(float r, int segments, float phase = 0) {
    Outline o;
    for (int i = 0; i < segments; ++i) {
        const float a = phase + 2 * 3.14159265358979f * float(i) / float(segments);
        o.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return o;
}

/// An L of outer size 2 x 2 with a 1 x 1 notch at (1..2, 1..2); area 3.
inline Outline LOutline() {
    return {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
}

/// A ten-pointed star: tips at radius 1, inner corners at 0.4.
inline Outline StarOutline() {
    Outline o;
    for (int i = 0; i < 20; ++i) {
        const float a = 2 * 3.14159265358979f * float(i) / 20.f;
        const float r = i % 2 == 0 ? 1.f : 0.4f;
        o.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return o;
}

inline std::shared_ptr<engine::Mesh> Prism(const Outline& outline, float height, bool fanFromCentre = false) {
    MeshBuilder b;
    const engine::Vector2 centre{0, 0};
    AddPrism(b, outline, height, fanFromCentre ? &centre : nullptr);
    return b.Build();
}

/// A tube along y over [-length / 2, length / 2]: 8 x segments triangles.
inline void AddPipe(MeshBuilder& b, float outer, float inner, float length, int segments) {
    const float h = length / 2;
    std::vector<int> ob(static_cast<size_t>(segments)), ot(ob.size()), ib(ob.size()), it(ob.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * 3.14159265358979f * float(i) / float(segments);
        const float c = std::cos(a), s = std::sin(a);
        ob[size_t(i)] = b.Add({outer * c, -h, outer * s});
        ot[size_t(i)] = b.Add({outer * c, h, outer * s});
        ib[size_t(i)] = b.Add({inner * c, -h, inner * s});
        it[size_t(i)] = b.Add({inner * c, h, inner * s});
    }
    for (int i = 0; i < segments; ++i) {
        const size_t k = size_t(i), j = size_t((i + 1) % segments);
        const float a = 2 * 3.14159265358979f * (float(i) + 0.5f) / float(segments);
        const engine::Vector3 radial{std::cos(a), 0, std::sin(a)};
        b.Quad(ob[k], ob[j], ot[j], ot[k], radial);
        b.Quad(ib[k], ib[j], it[j], it[k], -radial);
        b.Quad(ot[k], ot[j], it[j], it[k], engine::Vector3::up);
        b.Quad(ob[k], ob[j], ib[j], ib[k], engine::Vector3::down);
    }
}

inline std::shared_ptr<engine::Mesh> Pipe(float outer, float inner, float length, int segments) {
    MeshBuilder b;
    AddPipe(b, outer, inner, length, segments);
    return b.Build();
}

/// A pipe (radii 1 and 0.6) with a rod of radius 0.3 standing in its hole: two closed pieces in one mesh.
inline std::shared_ptr<engine::Mesh> RingWithIsland(int segments) {
    MeshBuilder b;
    AddPipe(b, 1.f, 0.6f, 1.f, segments);
    const engine::Vector2 centre{0, 0};
    AddPrism(b, Circle(0.3f, segments), 1.f, &centre);
    return b.Build();
}

/// The unit box of the engine (24 vertices, normals, tangents, uv), optionally without its top face.
inline std::shared_ptr<engine::Mesh> Cube(bool withoutTop = false) {
    auto m = engine::Primitives::Box();
    if (withoutTop) {
        std::vector<int> kept;
        const auto tris = m->triangles();
        for (size_t t = 0; t < tris.size(); t += 3) {
            bool top = true;
            for (int k = 0; k < 3; ++k) top = top && m->vertices()[size_t(tris[t + size_t(k)])].y > 0.49f;
            if (!top) kept.insert(kept.end(), tris.begin() + long(t), tris.begin() + long(t) + 3);
        }
        m->SetTriangles(kept);
    }
    return m;
}

/// The unit box with its twelve triangles in three submeshes of four.
inline std::shared_ptr<engine::Mesh> CubeInThreeSubmeshes() {
    auto m = engine::Primitives::Box();
    const auto tris = m->triangles();
    m->SetSubMeshCount(3);
    for (int s = 0; s < 3; ++s)
        m->SetTriangles(std::vector<int>(tris.begin() + s * 12, tris.begin() + s * 12 + 12), s);
    return m;
}

/// One open quad in z = 0 from (0, 0) to (1, 1), split along (0,0)-(1,1).
inline std::shared_ptr<engine::Mesh> Fin() {
    MeshBuilder b;
    const int a = b.Add({0, 0, 0}), c = b.Add({1, 0, 0}), d = b.Add({1, 1, 0}), e = b.Add({0, 1, 0});
    b.Triangle(a, c, d, engine::Vector3::back);
    b.Triangle(a, d, e, engine::Vector3::back);
    return b.Build();
}

/// A square bar (0.2 x 0.2) along x from 0 to 3, with rings at x = 0, 1, 2, 3. The ring at x = 0 follows
/// bone 0, the others bone 1; the returned mesh has no bind poses yet.
inline std::shared_ptr<engine::Mesh> SkinnedBar() {
    MeshBuilder b;
    const float s = 0.1f;
    const float ys[4] = {-s, -s, s, s}, zs[4] = {-s, s, s, -s};
    int ring[4][4];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) ring[r][k] = b.Add({float(r), ys[k], zs[k]});
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) {
            const int j = (k + 1) % 4;
            const engine::Vector3 out{0, ys[k] + ys[j], zs[k] + zs[j]};
            b.Quad(ring[r][k], ring[r][j], ring[r + 1][j], ring[r + 1][k], out);
        }
    b.Quad(ring[0][0], ring[0][1], ring[0][2], ring[0][3], engine::Vector3::left);
    b.Quad(ring[3][0], ring[3][1], ring[3][2], ring[3][3], engine::Vector3::right);
    auto m = b.Build();
    std::vector<engine::BoneWeight> w(m->vertices().size());
    for (size_t i = 0; i < w.size(); ++i) {
        w[i].boneIndex0 = m->vertices()[i].x < 0.5f ? 0 : 1;
        w[i].weight0 = 1;
    }
    m->SetBoneWeights(std::move(w));
    return m;
}

}  // namespace bwtest
