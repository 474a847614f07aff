#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/i_paintable.h"

namespace bw {

class BladePaintable;
class Paintable;

/// A further body renderer painted into its parent Paintable's textures (its own UV region of the atlas).
class PaintableChild : public engine::Cloneable<PaintableChild>, public IPaintable {
public:
    engine::Ref<Paintable> parentPaintable;
    engine::Ref<engine::Renderer> rend;
    int maskTextureID = 0;
    engine::Ref<BladePaintable> bladePaintable;
    float extendsIslandOffset_ = 1;

    /// Run by the parent at its start: shares the parent's material and becomes the collector's target.
    void Initialize();

    float extendsIslandOffset() const override { return extendsIslandOffset_; }
    void SetExtendsIslandOffset(float offset) override { extendsIslandOffset_ = offset; }
    std::shared_ptr<engine::RenderTexture> getMask() override;
    std::shared_ptr<engine::RenderTexture> getUVIslands() override;
    std::shared_ptr<engine::RenderTexture> getExtend() override;
    std::shared_ptr<engine::RenderTexture> getSupport() override;
    engine::Renderer* getRenderer() override { return rend.get(); }

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
