/*
 * Turns a list of points into a strip of triangles that faces the camera. PrepareMesh rebuilds the
 * geometry in world space on each call, into a mesh this renderer owns and reuses, while bounds
 * works from the same points without a camera. Both go through the object's transform only when
 * useWorldSpace is off.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

namespace engine {

namespace {
const std::shared_ptr<Material>& DefaultLineMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Particles/Alpha"));
        mat->name = "Default-Line";
        return mat;
    }();
    return m;
}
}  // namespace

LineRenderer::LineRenderer() {
    materials_ = {DefaultLineMaterial()};
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}

// mesh_ is left out, so the copy builds its own in its first PrepareMesh.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Cloneable(other),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      useWorldSpace(other.useWorldSpace),
      loop(other.loop),
      positions_(other.positions_) {}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions_[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[size_t(index)] : Vector3::zero;
}

Bounds LineRenderer::bounds() const {
    Bounds b;
    if (positions_.empty()) return Renderer::bounds();
    const Matrix4x4 m = useWorldSpace ? Matrix4x4::identity : transform()->localToWorldMatrix();
    Vector3 first = m.MultiplyPoint3x4(positions_[0]);
    b.SetMinMax(first, first);
    for (const auto& p : positions_) b.Encapsulate(m.MultiplyPoint3x4(p));
    // The points lie on the strip's centre line, so the box grows by the wider end to take in the
    // edges.
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

Mesh* LineRenderer::PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) {
    // Two points are the least that make a segment; this also keeps n - 1 below from being zero.
    if (positions_.size() < 2) return nullptr;
    objectToWorld = Matrix4x4::identity;
    const Matrix4x4 m = useWorldSpace ? Matrix4x4::identity : transform()->localToWorldMatrix();
    std::vector<Vector3> pts;
    for (const auto& p : positions_) pts.push_back(m.MultiplyPoint3x4(p));
    if (loop) pts.push_back(pts.front());
    const Vector3 eye = camera ? camera->transform()->position() : pts[0] + Vector3::back;
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / float(n - 1);
        Vector3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        // An inner point takes the direction between its neighbours, so the two segments meeting
        // there share one pair of edge vertices.
        if (i > 0 && i + 1 < n) dir = pts[i + 1] - pts[i - 1];
        Vector3 side = Vector3::Cross(dir, eye - pts[i]).normalized();
        const float w = startWidth + (endWidth - startWidth) * t;
        const Color col = Color::Lerp(startColor, endColor, t);
        v.push_back(pts[i] - side * (w * 0.5f));
        v.push_back(pts[i] + side * (w * 0.5f));
        c.push_back(col);
        c.push_back(col);
        uv.push_back({t, 0});
        uv.push_back({t, 1});
        if (i + 1 < n) {
            // Each point adds two vertices, so segment 1 starts at a = 2 and gives triangles 2, 3,
            // 5 and 2, 5, 4.
            int a = int(i) * 2;
            tri.insert(tri.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->name = "Line";
        mesh_->MarkDynamic();
    }
    // Vertices go first because SetTriangles checks its indices against the current vertex count.
    mesh_->SetVertices(std::move(v));
    mesh_->SetColors(std::move(c));
    mesh_->SetUVs(0, std::move(uv));
    mesh_->SetTriangles(tri);
    return mesh_.get();
}

}  // namespace engine
