#pragma once
#include <memory>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

class GameObject;
class Material;

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// Procedural meshes, centred on the origin: Cube 1 m on each side; Sphere of diameter 1; Capsule and
/// Cylinder 2 m tall along Y with radius 0.5; Plane 10 x 10 m in XZ facing up; Quad 1 x 1 m in XY facing -Z.
/// Each has normals, tangents and uv0.
struct Primitives {
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 24,
                                         int rings = 8);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
    static std::shared_ptr<Mesh> Plane(float width = 10.f, float depth = 10.f, int subdivisions = 10);
    static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);

    /// The shared mesh of a primitive type (built once).
    static const std::shared_ptr<Mesh>& SharedMesh(PrimitiveType type);
    /// The shared white "Standard" material primitives start with.
    static const std::shared_ptr<Material>& DefaultMaterial();
    /// A new object with a MeshFilter of the shared mesh and a MeshRenderer with the default material (no
    /// collider: the physics module adds those).
    static GameObject* CreateObject(PrimitiveType type, const std::string& name = "");
};

}  // namespace engine
