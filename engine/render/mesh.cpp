/*
 * Holds a mesh's vertex streams and submeshes on the CPU and copies them into OpenGL buffers on
 * demand. Setters replace whole streams, and Bind creates the GL objects when needed and runs
 * Upload only if the data is marked dirty. The index setters check against the current vertex
 * count, so vertices must be set before triangles or lines. Streams may be shorter than the vertex
 * list, as Upload fills the gaps with defaults. RecalculateTangents reads the normals, so it
 * belongs after RecalculateNormals.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/vertex_layout.h"

namespace engine {

using namespace gl;

// The GL handles are not copied, as two meshes owning the same buffers would both delete them;
// Bind creates new ones for the copy.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      tangents_(other.tangents_),
      uv0_(other.uv0_),
      uv1_(other.uv1_),
      colors_(other.colors_),
      boneWeights_(other.boneWeights_),
      bindposes_(other.bindposes_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

Mesh::~Mesh() {
    if (vao_.valid()) glDeleteVertexArrays(1, &vao_.id);
    if (vbo_.valid()) glDeleteBuffers(1, &vbo_.id);
    if (ebo_.valid()) glDeleteBuffers(1, &ebo_.id);
}

// A shorter list could leave indices pointing past its end, so all submeshes lose theirs and need
// them set again.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    if (vertices.size() < vertices_.size()) {
        for (auto& s : subMeshes_) s.indices.clear();
    }
    vertices_ = std::move(vertices);
    Changed();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Changed();
}
void Mesh::SetTangents(std::vector<Vector4> tangents) {
    tangents_ = std::move(tangents);
    Changed();
}
void Mesh::SetUVs(int channel, std::vector<Vector2> uvs) {
    (channel == 0 ? uv0_ : uv1_) = std::move(uvs);
    Changed();
}
void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Changed();
}
// Upload does not pack bone weights or bindposes, so these two setters skip Changed.
void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
}
void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    bindposes_ = std::move(bindposes);
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(size_t(std::max(count, 0)));
    Changed();
}

// Returns the stored indices whatever the topology and without baseVertex added, unlike
// triangles().
std::vector<int> Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return {};
    const auto& idx = subMeshes_[size_t(submesh)].indices;
    return std::vector<int>(idx.begin(), idx.end());
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const auto& s : subMeshes_)
        if (s.topology == MeshTopology::Triangles)
            for (uint32_t i : s.indices) out.push_back(int(i) + s.baseVertex);
    return out;
}

// All checks run before the first write, so a false result leaves the mesh as it was. Indices are
// relative to baseVertex: with 8 vertices and baseVertex 4, index 3 passes as 7 and index 4 fails
// as 8. A submesh number past the end grows the list, with empty submeshes filling any gap.
bool Mesh::SetTriangles(const std::vector<int>& triangles, int submesh, bool calculateBounds,
                        int baseVertex) {
    if (submesh < 0) {
        Log::Error("Mesh::SetTriangles: negative submesh index");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh::SetTriangles: index count " + std::to_string(triangles.size()) +
                   " is not a multiple of 3");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i + baseVertex >= vertexCount()) {
            Log::Error("Mesh::SetTriangles: index " + std::to_string(i) + " outside the " +
                       std::to_string(vertexCount()) + " vertices of mesh \"" + name + "\"");
            return false;
        }
    if (submesh >= subMeshCount()) SetSubMeshCount(submesh + 1);
    // Taken after the resize, which may move the submeshes in memory.
    auto& s = subMeshes_[size_t(submesh)];
    s.indices.assign(triangles.begin(), triangles.end());
    s.baseVertex = baseVertex;
    s.topology = MeshTopology::Triangles;
    if (calculateBounds) RecalculateBounds();
    Changed();
    return true;
}

bool Mesh::SetLines(const std::vector<int>& indices, int submesh) {
    if (submesh < 0 || indices.size() % 2 != 0) {
        Log::Error("Mesh::SetLines: bad submesh or odd index count");
        return false;
    }
    for (int i : indices)
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh::SetLines: index outside the vertex list");
            return false;
        }
    if (submesh >= subMeshCount()) SetSubMeshCount(submesh + 1);
    auto& s = subMeshes_[size_t(submesh)];
    s.indices.assign(indices.begin(), indices.end());
    s.baseVertex = 0;
    s.topology = MeshTopology::Lines;
    RecalculateBounds();
    Changed();
    return true;
}

SubMeshDescriptor Mesh::GetSubMesh(int submesh) const {
    SubMeshDescriptor d;
    if (submesh < 0 || submesh >= subMeshCount()) return d;
    // Upload joins the index lists in submesh order, so the start is the sum of the earlier
    // counts: lists of 6 and 12 put submesh 2 at 18.
    for (int i = 0; i < submesh; ++i) d.indexStart += int(subMeshes_[size_t(i)].indices.size());
    const auto& s = subMeshes_[size_t(submesh)];
    d.indexCount = int(s.indices.size());
    d.baseVertex = s.baseVertex;
    d.topology = s.topology;
    return d;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const auto& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::zero);
    for (const auto& s : subMeshes_) {
        if (s.topology != MeshTopology::Triangles) continue;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            size_t a = s.indices[i] + s.baseVertex, b = s.indices[i + 1] + s.baseVertex,
                   c = s.indices[i + 2] + s.baseVertex;
            // Clockwise winding in a left-handed frame: (b - a) x (c - a) points out of the front face.
            Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product's length is twice the triangle's area, so larger triangles pull
            // harder on a shared vertex's normal.
            n[a] += f, n[b] += f, n[c] += f;
        }
    }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateTangents() {
    std::vector<Vector3> t(vertices_.size(), Vector3::zero);
    // Without one UV per vertex, t stays zero and the tangents come from the fallback below.
    if (uv0_.size() == vertices_.size()) {
        for (const auto& s : subMeshes_) {
            if (s.topology != MeshTopology::Triangles) continue;
            for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
                size_t a = s.indices[i] + s.baseVertex, b = s.indices[i + 1] + s.baseVertex,
                       c = s.indices[i + 2] + s.baseVertex;
                Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
                Vector2 d1 = uv0_[b] - uv0_[a], d2 = uv0_[c] - uv0_[a];
                float det = d1.x * d2.y - d2.x * d1.y;
                // A triangle with no area in UV space gives no direction and would divide by zero.
                if (std::fabs(det) < 1e-12f) continue;
                // Solves for the direction in which u grows: UV edges (0.5, 0) and (0, 0.5) give
                // det 0.25 and dir = 2 * e1.
                Vector3 dir = (e1 * d2.y - e2 * d1.y) / det;
                t[a] += dir, t[b] += dir, t[c] += dir;
            }
        }
    }
    std::vector<Vector4> out(vertices_.size());
    for (size_t i = 0; i < t.size(); ++i) {
        Vector3 n = i < normals_.size() ? normals_[i] : Vector3::up;
        // Projecting removes the part along the normal, so the tangent ends up perpendicular to
        // it.
        Vector3 tan = Vector3::ProjectOnPlane(t[i], n).normalized();
        if (tan == Vector3::zero) tan = Vector3::ProjectOnPlane(Vector3::right, n).normalized();
        out[i] = Vector4(tan, 1.f);
    }
    tangents_ = std::move(out);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv0_.clear();
    uv1_.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    subMeshes_.clear();
    bounds_ = {};
    Changed();
}

void Mesh::Upload() {
    const size_t n = vertices_.size();
    std::vector<detail::PackedVertex> packed(n);
    for (size_t i = 0; i < n; ++i) {
        auto& p = packed[i];
        p.position = vertices_[i];
        p.normal = i < normals_.size() ? normals_[i] : Vector3::zero;
        p.tangent = i < tangents_.size() ? tangents_[i] : Vector4(1, 0, 0, 1);
        p.uv0 = i < uv0_.size() ? uv0_[i] : Vector2::zero;
        p.uv1 = i < uv1_.size() ? uv1_[i] : Vector2::zero;
        p.color = i < colors_.size() ? Color32(colors_[i]) : Color32(255, 255, 255, 255);
    }
    std::vector<uint32_t> indices;
    // Indices go in without baseVertex, which GetSubMesh reports separately.
    for (const auto& s : subMeshes_) indices.insert(indices.end(), s.indices.begin(), s.indices.end());

    // The VAO must be bound first, since it records the element buffer bound further down.
    glBindVertexArray(vao_.id);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id);
    const size_t vboBytes = packed.size() * sizeof(detail::PackedVertex);
    // vboBytes_ is the allocated size, not the size in use: after an upload of 100 vertices, a
    // dynamic mesh writes 60 and then 90 into the same storage. A larger or empty upload goes
    // through glBufferData.
    if (dynamic_ && vboBytes <= vboBytes_ && vboBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vboBytes), packed.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes), packed.data(),
                     dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        vboBytes_ = vboBytes;
    }
    detail::SetPackedVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_.id);
    const size_t eboBytes = indices.size() * sizeof(uint32_t);
    if (dynamic_ && eboBytes <= eboBytes_ && eboBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(eboBytes), indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(eboBytes), indices.data(),
                     dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        eboBytes_ = eboBytes;
    }
}

// Leaves the VAO bound on success; on the dirty path Upload does the binding. False means there is
// no GPU or there are no vertices.
bool Mesh::Bind() {
    if (!detail::GpuAvailable() || vertices_.empty()) return false;
    if (!vao_.valid()) {
        vao_ = vbo_ = ebo_ = {};
        glGenVertexArrays(1, &vao_.id);
        glGenBuffers(1, &vbo_.id);
        glGenBuffers(1, &ebo_.id);
        vao_.generation = vbo_.generation = ebo_.generation = detail::GpuGeneration();
        // New buffers have no storage yet, so zero sizes make Upload allocate it before anything
        // is written with glBufferSubData.
        vboBytes_ = eboBytes_ = 0;
        gpuDirty_ = true;
    }
    if (gpuDirty_) {
        gpuDirty_ = false;
        Upload();
    } else {
        glBindVertexArray(vao_.id);
    }
    return true;
}

}  // namespace engine
