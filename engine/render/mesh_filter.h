#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Cloneable<MeshFilter> {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) : Cloneable(other), mesh_(other.mesh_), ownsMesh_(false) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ownsMesh_ = false;
    }
    /// This object's own mesh: the shared one is copied on first call (a new empty mesh when there is none),
    /// so editing it changes no other object.
    const std::shared_ptr<Mesh>& mesh() {
        if (!ownsMesh_) {
            mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
            ownsMesh_ = true;
        }
        return mesh_;
    }
    /// Gives the object its own mesh (taken as it is, not copied).
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ownsMesh_ = true;
    }

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

}  // namespace engine
