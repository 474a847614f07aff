#pragma once
#include "engine/render/renderer.h"

namespace engine {

/// Draws the mesh of the MeshFilter on its object with its materials.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;

    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) override;
};

}  // namespace engine
