/*
 * Gives a fighter's body its wound textures and ties them to the renderers, material and
 * collectors that use them. Start creates four square textures, binds the extended mask on the
 * body material, lets the children adopt that material and then hands itself to PaintManager.
 * Children own no textures: their getters forward to the parent and give null without one. Release
 * runs from OnDestroy or the destructor, whichever comes first.
 */
#include "src/combat/paintable.h"

#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/paint_manager.h"
#include "src/combat/paintable_child.h"

namespace bw {

namespace {
int releasedTextures = 0;

std::shared_ptr<engine::RenderTexture> MakeTexture(engine::RenderTextureFormat format) {
    auto t =
        std::make_shared<engine::RenderTexture>(Paintable::TEXTURE_SIZE, Paintable::TEXTURE_SIZE, 0, format);
    t->SetFilterMode(engine::FilterMode::Bilinear);
    t->Create();
    return t;
}
}  // namespace

// The texture pointers stay null and initiated stays false, so destroying a copy that never
// started releases nothing and leaves the counter alone.
Paintable::Paintable(const Paintable& other)
    : Cloneable(other),
      rend(other.rend),
      children(other.children),
      bladePaintable(other.bladePaintable),
      extendsIslandOffset_(other.extendsIslandOffset_) {}

Paintable::~Paintable() {
    ReleaseTextures();
}

int Paintable::releasedTextureCount() {
    return releasedTextures;
}

void Paintable::Start() {
    maskTextureID = engine::Shader::PropertyToID("_MaskTexture");
    maskRenderTexture = MakeTexture(engine::RenderTextureFormat::ARGB32);
    supportTexture = MakeTexture(engine::RenderTextureFormat::ARGB32);
    extendIslandsRenderTexture = MakeTexture(engine::RenderTextureFormat::ARGB32);
    uvIslandsRenderTexture = MakeTexture(engine::RenderTextureFormat::R8);
    initiated = true;
    // Must be set before the children are initialized below, because each child reads the material
    // through its parent's rend.
    rend = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    if (rend)
        if (auto m = rend->material()) m->SetTexture(maskTextureID, extendIslandsRenderTexture);
    for (const auto& child : children)
        if (child) child->Initialize();
    PaintManager::instance()->initTextures(*this);
    if (bladePaintable) bladePaintable->paintable = engine::Ref<IPaintable>(this);
}

void Paintable::OnDestroy() {
    ReleaseTextures();
}

// The initiated flag makes a second call do nothing, so OnDestroy followed by the destructor
// counts each texture once: a started body adds 4 to the counter in total.
void Paintable::ReleaseTextures() {
    if (!initiated) return;
    initiated = false;
    for (auto* t :
         {&maskRenderTexture, &supportTexture, &extendIslandsRenderTexture, &uvIslandsRenderTexture}) {
        if (!*t) continue;
        (*t)->Release();
        // Drops only this object's share; a caller still holding a pointer from a getter keeps the
        // object, though its Release has already run.
        t->reset();
        ++releasedTextures;
    }
}

void Paintable::OnCloned(const engine::CloneMap& map) {
    rend = map.Remap(rend);
    bladePaintable = map.Remap(bladePaintable);
    for (auto& c : children) c = map.Remap(c);
}

void PaintableChild::Initialize() {
    maskTextureID = engine::Shader::PropertyToID("_MaskTexture");
    rend = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    if (rend && parentPaintable && parentPaintable->rend) {
        auto parentMaterial = parentPaintable->rend->material();
        // Wounds bound on the parent's material show on this renderer too, since both then use one
        // material; the check skips a needless assignment.
        if (rend->sharedMaterial() != parentMaterial) rend->SetSharedMaterial(parentMaterial);
    }
    if (bladePaintable) bladePaintable->paintable = engine::Ref<IPaintable>(this);
}

std::shared_ptr<engine::RenderTexture> PaintableChild::getMask() {
    return parentPaintable ? parentPaintable->getMask() : nullptr;
}
std::shared_ptr<engine::RenderTexture> PaintableChild::getUVIslands() {
    return parentPaintable ? parentPaintable->getUVIslands() : nullptr;
}
std::shared_ptr<engine::RenderTexture> PaintableChild::getExtend() {
    return parentPaintable ? parentPaintable->getExtend() : nullptr;
}
std::shared_ptr<engine::RenderTexture> PaintableChild::getSupport() {
    return parentPaintable ? parentPaintable->getSupport() : nullptr;
}

// The copied references are passed through the clone map, as Paintable does with its own.
void PaintableChild::OnCloned(const engine::CloneMap& map) {
    parentPaintable = map.Remap(parentPaintable);
    rend = map.Remap(rend);
    bladePaintable = map.Remap(bladePaintable);
}

}  // namespace bw
