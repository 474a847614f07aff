#pragma once
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// Triangles for a MeshCollider, in the object's local space.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  ///< three indices per triangle
};

/// A triangle mesh, or its convex hull when convex is set. A triangle mesh collides on static objects and
/// kinematic bodies; on a dynamic body it only answers queries (rays for picking), as a moving concave mesh
/// cannot be simulated well. A convex hull works everywhere and can be built at run time.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
        mesh_ = std::move(mesh);
        ShapeChanged();
    }
    bool convex() const { return convex_; }
    void SetConvex(bool c) {
        convex_ = c;
        ShapeChanged();
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale) const override;
    float Volume(const Vector3& lossyScale) const override;

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
