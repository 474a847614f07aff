#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_2d_array.h"
#include "src/combat/tri_tri_intersection.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// A texture-painting test. At start the renderer's main texture is copied, level by level through a
/// one-layer texture array, into a texture of its own that the material then shows, so painting never
/// touches the shared source. While the left mouse button is held a ray from the main camera paints the
/// Paintable it hits through the paint manager.
class SimplePaintTest : public engine::Cloneable<SimplePaintTest> {
public:
    /// How far the mouse ray reaches (m).
    static constexpr float kRayLength = 100;

    /// Set in the scene.
    engine::Ref<engine::Renderer> startRenderer;
    engine::Ref<engine::MeshFilter> startMeshFilter;
    std::shared_ptr<engine::Texture2DArray> outArray;
    std::shared_ptr<engine::Texture2D> outTex;
    engine::Ref<engine::Camera> cam;
    std::vector<engine::Vector2> drawPoints;
    engine::Color paintColor;
    float radius = 1, strength = 1, hardness = 1;
    /// Half the side of the square DrawPoints blackens, in pixels.
    int size = 2;
    /// The mesh's triangles, vertices and texture coordinates, cached by DrawTriangleOnMesh.
    std::vector<int> tris;
    std::vector<engine::Vector3> vectors;
    std::vector<engine::Vector2> uvs;

    void Start() override;
    void Update() override;

    /// Copies the main texture of startRenderer's material into outArray and outTex (every mip level) and
    /// shows outTex; false (logged once) without a renderer, material or 2D main texture.
    bool CopyTexture();
    /// Marks, on the mesh's texture, where the world triangle (p0, p1, p2) crosses the mesh's triangles.
    void DrawTriangleOnMesh(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2);
    /// Blackens a square of 2 * size + 1 pixels around each of drawPoints on the main texture of the
    /// renderer beside meshFilter, then empties drawPoints; pixels outside the texture are skipped.
    void DrawPoints(engine::MeshFilter& meshFilter);
    static IntersectionInfo CheckTriangle(const engine::Vector3& v1, const engine::Vector3& v2,
                                          const engine::Vector3& v3, const engine::Vector3& u0,
                                          const engine::Vector3& u1, const engine::Vector3& u2);

private:
    SceneReference missingTexture_, missingCamera_, missingMesh_;
};

}  // namespace bw
