#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace bw {

/// The texture-painting canvas of a body piece. A stand-in: it holds its renderer, and nothing in the game
/// paints through it (wounds go through Paintable).
class PaintableCanvas : public engine::Cloneable<PaintableCanvas> {
public:
    engine::Ref<engine::Renderer> renderer;
    void OnCloned(const engine::CloneMap& map) override { renderer = map.Remap(renderer); }
};

/// Gives every rendered piece with a collider below its object a paintable canvas.
class PlayerConfig : public engine::Cloneable<PlayerConfig> {
public:
    /// Depth first over the children of parent, each before its own children.
    void ConfigureParts(engine::Transform* parent);
    void Start() override;
};

}  // namespace bw
