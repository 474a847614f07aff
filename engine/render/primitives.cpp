/*
 * Generates the built-in shapes as meshes and creates ready-to-draw objects from them. Each shape
 * adds vertices to a Builder, joins them with triangles whose winding is corrected from the
 * normals, and calls Build to get the mesh. Sphere, capsule and the cylinder's side share Revolve,
 * which spins a profile about the Y axis. SharedMesh and DefaultMaterial create their results on
 * first request and then hand out the same ones, which CreateObject attaches to new objects.
 */
#include "engine/render/primitives.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

// The vertex lists run in parallel: one index names a position, normal and texture coordinate
// together. Build moves them out, so a builder serves for one mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;

    int Add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return int(v.size()) - 1;
    }
    // Front faces wind clockwise seen from outside: (b - a) x (c - a) must point away from the centre.
    void Triangle(int a, int b, int c, const Vector3& centre) {
        Vector3 f = Vector3::Cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]);
        Vector3 mid = (v[size_t(a)] + v[size_t(b)] + v[size_t(c)]) / 3.f;
        // The vertex normals decide which side is outside; the centre counts only when they cancel
        // out. Callers may therefore give corners in either order, but must add the vertices
        // first. For (0,0,0), (0,0,1), (1,0,1) with upward normals the cross product is (0,1,0),
        // so the order is kept.
        Vector3 outward = n[size_t(a)] + n[size_t(b)] + n[size_t(c)];
        if (outward.sqrMagnitude() < 1e-12f) outward = mid - centre;
        if (Vector3::Dot(f, outward) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    std::shared_ptr<Mesh> Build(const std::string& name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(0, std::move(uv));
        m->SetTriangles(tri);
        // Comes last because tangents depend on the positions, normals, texture coordinates and
        // triangles set above.
        m->RecalculateTangents();
        return m;
    }
};

// Rings of a surface of revolution about Y: profile (radius, y, normal in the r-y plane) from bottom to top.
struct ProfilePoint {
    float r, y, nr, ny, v;
};

// Each ring gets segments + 1 vertices: the last repeats the first one's position but has u = 1,
// so the texture doesn't run backwards across the seam.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const int base = int(b.v.size());
    for (const auto& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::PI * float(s) / float(segments);
            float c = std::cos(a), sn = std::sin(a);
            b.Add({p.r * c, p.y, p.r * sn}, Vector3{p.nr * c, p.ny, p.nr * sn}.normalized(),
                  {float(s) / segments, p.v});
        }
    const int row = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // Here a is on the lower ring and c directly above it. With base 0 and 4 segments a
            // row is 5, so i = 1, s = 2 gives a = 7, c = 12 and the quad 7, 8, 13, 12.
            int a = base + int(i) * row + s, c = a + row;
            // At a pole the whole ring is one point, so one triangle of each quad would have no
            // area and is left out.
            const bool bottomPole = profile[i].r < 1e-6f, topPole = profile[i + 1].r < 1e-6f;
            if (!bottomPole) b.Triangle(a, a + 1, c + 1, Vector3::zero);
            if (!topPole) b.Triangle(a, c + 1, c, Vector3::zero);
        }
}

// Has its own vertices with a flat normal instead of sharing the side's rim, which keeps the edge
// sharp in the lighting. The sign of ny decides which way the disc faces.
void Disc(Builder& b, float radius, float y, float ny, int segments) {
    const Vector3 normal{0, ny, 0};
    int centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
    int first = int(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Mathf::PI * float(s) / float(segments);
        b.Add({radius * std::cos(a), y, radius * std::sin(a)}, normal,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + s + 1, Vector3{0, y - ny, 0});
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box(const Vector3& size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {Vector3::right, Vector3::left,    Vector3::up,
                                Vector3::down,  Vector3::forward, Vector3::back};
    for (const Vector3& nrm : normals) {
        // The v axis must not be parallel to the normal, or the cross product below would be zero;
        // top and bottom therefore use forward.
        const Vector3 vAxis = std::fabs(nrm.y) > 0.5f ? Vector3::forward : Vector3::up;
        const Vector3 uAxis = Vector3::Cross(nrm, vAxis);
        auto corner = [&](float su, float sv) {
            // Gives a corner of a cube from -1 to 1, then scales it by the half size. For size (2,
            // 4, 6) the right face's first corner is (1, -1, -1), which becomes (1, -2, -3).
            Vector3 p = nrm + uAxis * su + vAxis * sv;
            return Vector3::Scale(p, h);
        };
        int i0 = b.Add(corner(-1, -1), nrm, {0, 0});
        int i1 = b.Add(corner(-1, 1), nrm, {0, 1});
        int i2 = b.Add(corner(1, 1), nrm, {1, 1});
        int i3 = b.Add(corner(1, -1), nrm, {1, 0});
        b.Triangle(i0, i1, i2, Vector3::zero);
        b.Triangle(i0, i2, i3, Vector3::zero);
    }
    return b.Build("Cube");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    Builder b;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / float(rings);
        float phi = -Mathf::PI * 0.5f + Mathf::PI * t;
        float c = std::cos(phi), s = std::sin(phi);
        // The radius is set to exactly 0 at both ends, as rounding in the cosine could leave a
        // tiny ring instead of a point. At least 2 rings are needed for a surface, since Revolve
        // skips both triangles between two poles.
        profile.push_back({radius * (r == 0 || r == rings ? 0.f : c), radius * s, c, s, t});
    }
    Revolve(b, profile, std::max(segments, 3));
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, int rings) {
    Builder b;
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below twice
    // the radius gives 0, which leaves a sphere.
    const float half = std::max(height * 0.5f - radius, 0.f);
    std::vector<ProfilePoint> profile;
    // Spreads v evenly by height over the whole capsule; in the same example the lower equator at
    // y = -0.5 gets 0.25.
    auto vAt = [&](float y) { return (y + half + radius) / (2 * (half + radius)); };
    for (int r = 0; r <= rings; ++r) {
        float phi = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * float(r) / float(rings);
        float c = std::cos(phi), s = std::sin(phi);
        float y = -half + radius * s;
        profile.push_back({r == 0 ? 0.f : radius * c, y, c, s, vAt(y)});
    }
    // The upper half starts with its own equator ring, and the strip Revolve draws between the two
    // equators forms the straight side.
    for (int r = 0; r <= rings; ++r) {
        float phi = Mathf::PI * 0.5f * float(r) / float(rings);
        float c = std::cos(phi), s = std::sin(phi);
        float y = half + radius * s;
        profile.push_back({r == rings ? 0.f : radius * c, y, c, s, vAt(y)});
    }
    Revolve(b, profile, std::max(segments, 3));
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    Builder b;
    // Clamped before use because both the side and the caps divide by it, and their rims must have
    // the same number of points.
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Revolve(b, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    Disc(b, radius, h, 1, segments);
    Disc(b, radius, -h, -1, segments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Primitives::Plane(float width, float depth, int subdivisions) {
    Builder b;
    const int n = std::max(subdivisions, 1);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            b.Add({width * (float(x) / n - 0.5f), 0, depth * (float(z) / n - 0.5f)}, Vector3::up,
                  {float(x) / n, float(z) / n});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Rows hold n + 1 vertices, so c is the one behind a: with n = 2, z = 1 and x = 0 give
            // a = 3, c = 6 and the triangles 3, 6, 7 and 3, 7, 4.
            int a = z * (n + 1) + x, c = a + n + 1;
            b.Triangle(a, c, c + 1, Vector3::down);
            b.Triangle(a, c + 1, a + 1, Vector3::down);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Primitives::Quad(float width, float height) {
    Builder b;
    const float w = width * 0.5f, h = height * 0.5f;
    // The normals point to -Z, so the quad's front is seen when looking along +Z.
    int i0 = b.Add({-w, -h, 0}, Vector3::back, {0, 0});
    int i1 = b.Add({-w, h, 0}, Vector3::back, {0, 1});
    int i2 = b.Add({w, h, 0}, Vector3::back, {1, 1});
    int i3 = b.Add({w, -h, 0}, Vector3::back, {1, 0});
    b.Triangle(i0, i1, i2, Vector3::forward);
    b.Triangle(i0, i2, i3, Vector3::forward);
    return b.Build("Quad");
}

// Callers share one mesh per type, so editing it changes every object that uses it. The enum value
// is the slot, so it must stay within 0 to 5.
const std::shared_ptr<Mesh>& Primitives::SharedMesh(PrimitiveType type) {
    static std::shared_ptr<Mesh> meshes[6];
    auto& m = meshes[int(type)];
    if (!m) {
        switch (type) {
            case PrimitiveType::Cube:
                m = Box();
                break;
            case PrimitiveType::Sphere:
                m = Sphere();
                break;
            case PrimitiveType::Capsule:
                m = Capsule();
                break;
            case PrimitiveType::Cylinder:
                m = Cylinder();
                break;
            case PrimitiveType::Plane:
                m = Plane();
                break;
            case PrimitiveType::Quad:
                m = Quad();
                break;
        }
    }
    return m;
}

const std::shared_ptr<Material>& Primitives::DefaultMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Standard"));
        mat->name = "Default-Material";
        return mat;
    }();
    return m;
}

GameObject* Primitives::CreateObject(PrimitiveType type, const std::string& name) {
    // The order must match the enum's values, which index this list directly.
    static const char* names[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    GameObject* go = GameObject::Create(name.empty() ? names[int(type)] : name);
    // The filter refers to the cached mesh without owning it; calling its mesh() makes a private
    // copy, so edits made through that leave the cache unchanged.
    go->AddComponent<MeshFilter>()->SetSharedMesh(SharedMesh(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    return go;
}

}  // namespace engine
