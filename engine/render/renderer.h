#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"

namespace engine {

class Camera;
class Mesh;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

/// Base of everything a camera draws. Material i draws submesh i; extra materials draw the last submesh
/// again. Renderers share their materials until material()/materials() is called, which gives this renderer
/// its own copies (the material instance), as the game expects when it tints one body part.
class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    /// The first material, made this renderer's own copy on first call.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material);
    /// Every material as this renderer's own copies.
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    /// Draw order among renderers of the same queue (higher draws later).
    int sortingOrder = 0;

    /// Per-renderer values that override the materials' (without copying them).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }

    /// World-space bounds of what is drawn (for culling and the shadow volume).
    virtual Bounds bounds() const;
    /// Whether a camera drew this renderer in the last frame.
    bool isVisible() const { return visible_; }

    /// Every renderer that exists (drawing filters by active and enabled).
    static const std::vector<Renderer*>& all();

    // Pipeline interface.
    /// The mesh to draw for this camera (billboards and particles build theirs here) and its object-to-world
    /// matrix; nullptr when there is nothing to draw. camera is nullptr for command buffers.
    virtual Mesh* PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld);
    void SetVisible(bool v) { visible_ = v; }

protected:
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsMaterials_ = false;
    MaterialPropertyBlock propertyBlock_;
    bool visible_ = false;
};

}  // namespace engine
