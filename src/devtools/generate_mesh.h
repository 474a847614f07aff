#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace bw {

/// Builds a unit square in the x-y plane at start and shows it on a new object "generatedMesh".
class GenerateMesh : public engine::Cloneable<GenerateMesh> {
public:
    static constexpr const char* kObjectName = "generatedMesh";

    /// Set in the scene.
    std::shared_ptr<engine::Material> material;

    /// Vertices (0, 1, 0), (1, 1, 0), (0, 0, 0), (1, 0, 0), the same texture coordinates, triangles 0, 1, 2
    /// and 2, 1, 3.
    static std::shared_ptr<engine::Mesh> Square();

    void Start() override;
};

}  // namespace bw
