/*
 * Builds a two-triangle square and hands it to a new object, provided a material is set.
 */
#include "src/devtools/generate_mesh.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "src/devtools/scene_reference.h"

namespace bw {

std::shared_ptr<engine::Mesh> GenerateMesh::Square() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}});
    mesh->SetUVs(0, std::vector<engine::Vector2>{{0, 1}, {1, 1}, {0, 0}, {1, 0}});
    // Both triangles wind the same way, giving normals along -z. Vertices 1 and 2 are shared, so
    // opposite windings would make their normals cancel.
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    // Normals are derived from the vertices and triangles, so both must be set first.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void GenerateMesh::Start() {
    if (!SceneReference().Check(bool(material), *this, "GenerateMesh", "material")) return;
    engine::GameObject* square = engine::GameObject::Create(kObjectName);
    square->AddComponent<engine::MeshFilter>()->SetSharedMesh(Square());
    square->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace bw
