#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/detail/gpu.h"

namespace engine {

/// Up to four bones influencing one vertex; weights sum to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
};

enum class MeshTopology { Triangles, Lines };

/// Where a submesh's indices sit in the mesh's index list.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    int baseVertex = 0;
    MeshTopology topology = MeshTopology::Triangles;
};

/// Vertex data with submeshes of triangle indices. Readable and writable; the GPU copy is rebuilt at the next
/// draw after a change. Triangles wind clockwise seen from the front (the left-handed world's convention).
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    /// Setting fewer vertices than before drops the triangles (they would point past the end).
    void SetVertices(std::vector<Vector3> vertices);
    int vertexCount() const { return int(vertices_.size()); }
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void SetTangents(std::vector<Vector4> tangents);
    /// Channel 0 or 1.
    const std::vector<Vector2>& uv(int channel = 0) const { return channel == 0 ? uv0_ : uv1_; }
    void SetUVs(int channel, std::vector<Vector2> uvs);
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Matrix4x4> bindposes);

    int subMeshCount() const { return int(subMeshes_.size()); }
    /// Grows or shrinks the submesh list (new ones are empty).
    void SetSubMeshCount(int count);
    /// Indices of one submesh (relative to its base vertex, as they were set).
    std::vector<int> GetTriangles(int submesh) const;
    /// Every submesh's triangles in one list.
    std::vector<int> triangles() const;
    /// One submesh's triangles; indices outside the vertex list are refused with a log line.
    bool SetTriangles(const std::vector<int>& triangles, int submesh, bool calculateBounds = true,
                      int baseVertex = 0);
    /// The whole mesh as one submesh.
    bool SetTriangles(const std::vector<int>& triangles) {
        SetSubMeshCount(1);
        return SetTriangles(triangles, 0);
    }
    /// Line segments (index pairs) as a submesh.
    bool SetLines(const std::vector<int>& indices, int submesh);
    SubMeshDescriptor GetSubMesh(int submesh) const;
    int GetIndexStart(int submesh) const { return GetSubMesh(submesh).indexStart; }
    int GetIndexCount(int submesh) const { return GetSubMesh(submesh).indexCount; }
    int GetBaseVertex(int submesh) const { return GetSubMesh(submesh).baseVertex; }

    /// Axis-aligned box of the vertices in mesh space.
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
    void RecalculateNormals();
    void RecalculateTangents();
    /// Removes every vertex, index and submesh.
    void Clear();
    /// Hint that the mesh changes often (each frame); its buffers are then updated in place.
    void MarkDynamic() { dynamic_ = true; }
    bool isReadable() const { return true; }

    // Renderer internals: binds the vertex array, uploading changes first. False without a GPU or vertices.
    bool Bind();

private:
    struct SubMesh {
        std::vector<uint32_t> indices;
        int baseVertex = 0;
        MeshTopology topology = MeshTopology::Triangles;
    };
    void Changed() { gpuDirty_ = true; }
    void Upload();

    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv0_, uv1_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    bool dynamic_ = false;
    bool gpuDirty_ = true;
    detail::GpuHandle vao_, vbo_, ebo_;
    size_t vboBytes_ = 0, eboBytes_ = 0;
};

}  // namespace engine
