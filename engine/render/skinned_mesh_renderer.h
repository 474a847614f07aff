#pragma once
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class Transform;

/// Draws a mesh deformed by bones: each vertex follows up to four bones by its bone weights, relative to the
/// mesh's bind poses (bone i's world-to-local matrix at bind time). Skinning runs on the CPU once per frame.
class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, Renderer> {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    /// Bone i drives the vertices whose weights name index i; bones()[i] pairs with the mesh's
    /// bindposes()[i].
    std::vector<Transform*> bones() const;
    void SetBones(const std::vector<Transform*>& bones);
    Ref<Transform> rootBone;

    /// The current skinned pose in this renderer's local space.
    void BakeMesh(Mesh& out);

    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) override;
    void OnCloned(const CloneMap& map) override;

private:
    /// Skins into skinned_ (world space) once per frame.
    bool Skin();
    std::shared_ptr<Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
    std::unique_ptr<Mesh> skinned_;
    int skinnedFrame_ = -1;
};

}  // namespace engine
