#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "src/combat/plane_math.h"

namespace engine {
class ConfigurableJoint;
class GameObject;
class Material;
}  // namespace engine

namespace bw {

class MeshContainer;

/// Cuts a jointed object and its direct children by the plane of its own transform: each mesh the plane
/// crosses is replaced by an upper and a lower piece with a cap in the inner material, the pieces on the far
/// side from the parent joint go to a new body "generatedCutObject", and the joints that crossed the cut are
/// rerouted to it. A cut is all or nothing: one mesh that cannot be cut leaves everything as it was.
class Cutter : public engine::Cloneable<Cutter> {
public:
    struct CutJoint {
        engine::Ref<engine::ConfigurableJoint> joint;
        bool side = false;
        bool isParentJoint = false;
    };
    struct CutObjectInfo {
        engine::Ref<engine::GameObject> piece;
        bool side = false;
    };
    struct SubMesh {
        std::vector<int> triangles;
        int submeshNum = 0;
        std::shared_ptr<engine::Material> material;
    };
    struct VertexPairForCap {
        int vertex1 = 0;
        int vertex2 = 0;
    };
    /// The mesh being cut (source vertices, their world positions and UVs, the cut's new vertices), or one
    /// piece of it (its triangles in the source's index space, then its own unwelded vertices).
    struct MeshInfo {
        bool side = false;
        std::vector<engine::Vector3> vertices;
        std::vector<int> oldMeshTriangles;
        std::vector<int> triangles;
        std::vector<SubMesh> subMeshes;
        std::vector<SubMesh> oldSubMeshes;
        std::vector<engine::Vector3> newVertices;
        std::vector<engine::Vector2> uvs;
        std::vector<engine::Vector2> newUvs;
        std::vector<engine::Vector2> oldUvs;
        engine::Ref<engine::GameObject> gameObject;
        std::vector<engine::Vector3> verticesOnWorld;
        std::string name;
    };

    engine::Ref<engine::GameObject> objectToCut;
    engine::Vector3 point{0, 0, 0};
    engine::Vector3 normal{0, 1, 0};
    PlaneMath cutPlane;
    MeshInfo upMesh;
    MeshInfo downMesh;
    MeshInfo originalMesh;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Material> innerMaterial;
    bool doCut = false;
    std::vector<CutObjectInfo> cutGameObjects;
    std::vector<CutJoint> cutJoints;
    engine::Ref<engine::GameObject> objectCurrentlyBeingCut;

    void DoTheCut();
    void HandleGameObject(engine::GameObject* obj);
    void HandleJoint(engine::ConfigurableJoint* joint, bool isParentJoint);
    void HandleCutObjects();
    void CutMesh(engine::GameObject* cutObject);
    int AddNewVertex(const engine::Vector3& worldPos, const engine::Vector2& uv);
    void AddCaps(const std::vector<VertexPairForCap>& pairs);
    void HandleNewMesh(MeshInfo& newMeshInfo, const MeshInfo& oldMesh);
    void CreateMesh(MeshInfo& newMeshInfo, const MeshInfo& oldMesh);
    void GetMaterial();

    float CompareLineToPlane(const engine::Vector3& lineStart, const engine::Vector3& lineEnd) const;
    float PointSideValue(const engine::Vector3& meshPoint) const;
    engine::Vector3 GetVertWorldPos(int index) const;
    void DrawTri(int a, int b, int c, const engine::Color& colour) const;

    void OnCloned(const engine::CloneMap& map) override;

private:
    /// The mesh objects a cut looks at: objectToCut and its direct children with an enabled mesh renderer.
    std::vector<engine::GameObject*> MeshObjects() const;
    /// Splits and caps the object's mesh in a container; false (logged) when it cannot be cut.
    bool Prepare(engine::GameObject* obj, MeshContainer& container);
    void LogCutTriangles(const MeshContainer& container);
    MeshContainer* container_ = nullptr;
    bool replacedHadCollider_ = false;
};

}  // namespace bw
