#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/mesh.h"
#include "src/combat/plane_classification.h"

namespace engine {
class MeshFilter;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace bw {

class PlaneMath;

/// The working copy of one mesh being split: its attributes, world positions of its vertices, the vertices
/// that cutting and capping add, and the triangles of both halves; at the end it builds each half's mesh.
///
/// Index space: an index below vertexCount names a source vertex; a higher one names new vertex
/// (index - vertexCount) of the new-vertex lists. A new-vertex list exists only when the source has that
/// attribute. Nothing here writes to the source mesh: a refused split leaves the object whole.
class MeshContainer {
public:
    static constexpr engine::Vector2 Vector2Zero{0, 0};
    static constexpr engine::Vector3 Vector3Up{0, 1, 0};
    static constexpr engine::Vector3 Vector3Fwd{0, 0, 1};
    static constexpr engine::Vector4 Vector4Zero{0, 0, 0, 0};

    std::shared_ptr<engine::Mesh> Mesh;
    engine::Ref<engine::Transform> transform;
    std::vector<engine::Ref<engine::Transform>> bones;
    bool isAnimated = false;
    int vertexCount = 0;
    std::vector<engine::Vector3> wsVerts;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
    std::vector<engine::Vector2> uv;
    std::vector<engine::Vector2> uv2;
    std::vector<engine::Color> colors;
    std::vector<engine::BoneWeight> boneWeights;
    std::vector<int> triangles;
    std::vector<engine::Matrix4x4> bindPoses;
    std::vector<engine::Vector3> wsVertsNew;
    std::vector<engine::Vector3> verticesNew;
    std::vector<engine::Vector3> normalsNew;
    std::vector<engine::Vector4> tangentsNew;
    std::vector<engine::Vector2> uvNew;
    std::vector<engine::Vector2> uv2New;
    std::vector<engine::Color> colorsNew;
    std::vector<engine::BoneWeight> boneWeightsNew;
    std::vector<int> trisUp;
    std::vector<int> trisDown;

    /// Submesh of each source triangle, and of each triangle of trisUp / trisDown (caps go to submesh 0).
    std::vector<int> triangleSubMesh;
    std::vector<int> subMeshUp;
    std::vector<int> subMeshDown;
    int subMeshCount = 0;
    /// Every source vertex against the split plane (filled by the builder's MeshSplit).
    PlaneClassification sides;
    /// Why MeshInitialize, MeshSplit or MeshCreateCaps refused; empty while nothing was refused.
    std::string refusal;

    /// A mesh filter's own mesh instance.
    explicit MeshContainer(engine::MeshFilter& filter);
    /// A skinned renderer's shared mesh, cut as it is posed now.
    explicit MeshContainer(engine::SkinnedMeshRenderer& renderer);

    /// Reads the mesh. False (with refusal) for no triangles or only zero-area ones, a non-finite position,
    /// and a skinned mesh without a weight per vertex, a bind pose per bone, in-range bone indices or a live
    /// bone.
    bool MeshInitialize();
    void CalculateWorldSpace();
    void CalculateWorldSpaceStatic();
    void CalculateWorldSpaceAnimated();

    bool HasMeshUpper() const { return !trisUp.empty(); }
    bool HasMeshLower() const { return !trisDown.empty(); }
    bool IsMeshSplit() const { return HasMeshUpper() && HasMeshLower(); }

    /// An interpolated vertex between two source vertices; t is clamped to 0..1, the bone weight is the
    /// nearer end's (to's from t = 0.5 on, unclamped).
    int AddLerpVertex(int from, int to, float t);
    /// A cap vertex copying refIndex with the given normal (and the tangent made from it); without capUV it
    /// takes refIndex's first texture coordinates.
    int AddCapVertex(int refIndex, const engine::Vector3& normal);
    int AddCapVertex(int refIndex, const engine::Vector3& normal, const engine::Vector2& capUV);
    /// A vertex blended from up to four others by weights (where cap borders touch or cross).
    int AddBlendVertex(const int refIndices[4], const float weights[4]);

    std::shared_ptr<engine::Mesh> CreateMesh(const std::vector<int>& tris,
                                             const std::vector<int>& triSubMeshes);
    std::shared_ptr<engine::Mesh> CreateMeshUpper() { return CreateMesh(trisUp, subMeshUp); }
    std::shared_ptr<engine::Mesh> CreateMeshLower() { return CreateMesh(trisDown, subMeshDown); }

    // --- Shared by the cap builders ---

    /// Classifies the world positions against plane; false (with refusal) for an unusable plane or a
    /// non-finite world position.
    bool ClassifySides(const PlaneMath& plane);
    /// The one crossing vertex of the mesh edge from an Up vertex to a Down one, made on first request.
    int CrossingVertex(int upVertex, int downVertex);
    void AddTriangle(bool upper, int a, int b, int c, int subMesh);
    /// Mesh-space position and world position of any index (a cap vertex has no world position).
    const engine::Vector3& Position(int index) const;
    const engine::Vector3& WorldPosition(int index) const;
    /// Whether an index lies in the plane (On source vertices and every interpolated one).
    bool InPlane(int index) const { return index >= vertexCount || sides.Side(index) == PlaneSide::On; }

    /// The section's border: the open edges of the upper half that lie in the plane, as they run in its
    /// triangles (a, b) and in loop order where the loops allow it, with vertices welded by mesh-space
    /// position: weld holds each index's id (-1 off the border).
    struct Border {
        std::vector<std::pair<int, int>> edges;
        std::vector<int> weld;
    };
    Border FindBorder() const;
    /// The source closed and manifold (caps need it); computed once.
    bool SourceIsClosed();

    bool Refuse(std::string reason) {
        refusal = std::move(reason);
        return false;
    }

private:
    std::unordered_map<uint64_t, int> crossings_;
    int closed_ = -1;
};

}  // namespace bw
