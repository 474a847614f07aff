#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/i_paintable.h"

namespace engine {
class Renderer;
class RenderTexture;
}  // namespace engine

namespace bw {

class BladePaintable;
class PaintableChild;

/// A body renderer that owns the wound textures of a fighter: mask, support (the previous mask), extend
/// islands (what the body material samples as "_MaskTexture") and the UV islands. Its children share them.
class Paintable : public engine::Cloneable<Paintable>, public IPaintable {
public:
    static constexpr int TEXTURE_SIZE = 1024;

    std::shared_ptr<engine::RenderTexture> extendIslandsRenderTexture, uvIslandsRenderTexture,
        maskRenderTexture, supportTexture;
    engine::Ref<engine::Renderer> rend;
    int maskTextureID = 0;
    /// The further renderers sharing these textures (authored).
    std::vector<engine::Ref<PaintableChild>> children;
    /// The mesh's triangle collector (authored).
    engine::Ref<BladePaintable> bladePaintable;
    bool initiated = false;
    /// How far, in texels, the mask grows outward from the UV islands.
    float extendsIslandOffset_ = 1;

    Paintable() = default;
    /// A copy owns no textures of its own until it starts.
    Paintable(const Paintable& other);
    ~Paintable() override;

    float extendsIslandOffset() const override { return extendsIslandOffset_; }
    void SetExtendsIslandOffset(float offset) override { extendsIslandOffset_ = offset; }
    std::shared_ptr<engine::RenderTexture> getMask() override { return maskRenderTexture; }
    std::shared_ptr<engine::RenderTexture> getUVIslands() override { return uvIslandsRenderTexture; }
    std::shared_ptr<engine::RenderTexture> getExtend() override { return extendIslandsRenderTexture; }
    std::shared_ptr<engine::RenderTexture> getSupport() override { return supportTexture; }
    engine::Renderer* getRenderer() override { return rend.get(); }

    void Start() override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

    /// Textures released so far by destroyed paintables (tests and the bench watch it).
    static int releasedTextureCount();

private:
    void ReleaseTextures();
};

}  // namespace bw
