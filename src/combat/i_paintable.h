#pragma once
#include <memory>

namespace engine {
class Renderer;
class RenderTexture;
}  // namespace engine

namespace bw {

/// Something wounds can be painted into: the four textures of a painted body and the renderer to draw.
class IPaintable {
public:
    virtual ~IPaintable() = default;
    virtual float extendsIslandOffset() const = 0;
    virtual void SetExtendsIslandOffset(float offset) = 0;
    virtual std::shared_ptr<engine::RenderTexture> getMask() = 0;
    virtual std::shared_ptr<engine::RenderTexture> getUVIslands() = 0;
    virtual std::shared_ptr<engine::RenderTexture> getExtend() = 0;
    virtual std::shared_ptr<engine::RenderTexture> getSupport() = 0;
    virtual engine::Renderer* getRenderer() = 0;
};

}  // namespace bw
