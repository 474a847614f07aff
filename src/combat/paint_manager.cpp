/*
 * Paints brush coverage into a paintable's mask texture in UV space and derives a grown copy of it
 * for seams. A paintable goes through initTextures first, which clears its textures and records
 * where its UV layout has triangles; after that every paint form and paintTriangles end in
 * PaintPass. The materials and the command buffer are shared by all paintables, so each pass sets
 * the uniforms it depends on and executes and clears the buffer before it returns.
 */
#include "src/combat/paint_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "src/combat/i_paintable.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "src/combat/paintable_child.h"

namespace bw {

// The property ids must be resolved before EnsureMaterials runs, because it uses
// painterPositionsID to create the corner array.
void PaintManager::Awake() {
    Singleton<PaintManager>::Awake();
    command.name = "CommmandBuffer - " + gameObject()->name();
    prepareUVID = engine::Shader::PropertyToID("_PrepareUV");
    painterPositionsID = engine::Shader::PropertyToID("_PainterPositions");
    painterPositionCountID = engine::Shader::PropertyToID("_PainterPositionCount");
    painterTrianglesID = engine::Shader::PropertyToID("_PainterTriangles");
    hardnessID = engine::Shader::PropertyToID("_Hardness");
    strengthID = engine::Shader::PropertyToID("_Strength");
    radiusID = engine::Shader::PropertyToID("_Radius");
    painterColorID = engine::Shader::PropertyToID("_PainterColor");
    mainTexID = engine::Shader::PropertyToID("_MainTex");
    offsetUVID = engine::Shader::PropertyToID("_OffsetUV");
    uvIslandsID = engine::Shader::PropertyToID("_UVIslands");
    EnsureMaterials();
}

// Does nothing once both materials exist, so every entry point can call it. The shaders are
// registered before Find looks them up by name, and a shader that was already assigned is kept.
void PaintManager::EnsureMaterials() {
    if (paintMaterial && extendMaterial) return;
    RegisterPaintShaders();
    if (!texturePaint) texturePaint = engine::Shader::Find(kTexturePaintShader);
    if (!extendIslands) extendIslands = engine::Shader::Find(kExtendIslandsShader);
    paintMaterial = std::make_shared<engine::Material>(texturePaint);
    extendMaterial = std::make_shared<engine::Material>(extendIslands);
    // The corner array is one fixed-size uniform block, refilled in place every pass.
    paintMaterial->SetVectorArray(painterPositionsID, std::vector<engine::Vector4>(kMaxPositions));
}

void PaintManager::initTextures(Paintable& paintable) {
    EnsureMaterials();
    const engine::Color clear(0, 0, 0, 0);
    // The support texture has to start transparent as well: the first paint pass reads it as the
    // previous paint.
    for (const auto& target : {paintable.getMask(), paintable.getExtend(), paintable.getSupport()}) {
        command.SetRenderTarget(target);
        command.ClearRenderTarget(true, true, clear);
    }
    // With _PrepareUV at 1 the fragment shader writes plain white, so the islands texture ends up
    // 1 where a triangle covers the texel and 0 elsewhere. The value stays on the shared material
    // until PaintPass sets it back.
    paintMaterial->SetFloat(prepareUVID, 1);
    command.SetRenderTarget(paintable.getUVIslands());
    command.ClearRenderTarget(true, true, clear);
    if (engine::Renderer* r = paintable.getRenderer()) command.DrawRenderer(r, paintMaterial, 0);
    // Children are drawn into the same target with no clear in between, so their coverage adds to
    // the parent's. Null children and those without a renderer are skipped.
    for (const auto& child : paintable.children)
        if (child)
            if (engine::Renderer* r = child->getRenderer()) command.DrawRenderer(r, paintMaterial, 0);
    engine::Graphics::ExecuteCommandBuffer(command);
    command.Clear();
}

// Hands the caller's corners straight to the pass and leaves positions untouched. The shader uses
// whole triangles only: 7 corners paint 2 triangles, and the limit of 1000 corners gives 333.
void PaintManager::paintTriangles(IPaintable& paintable, const engine::Vector4* points, int count,
                                  float radius, float hardness, float strength,
                                  std::optional<engine::Color> color) {
    PaintPass(paintable, points, count, true, radius, hardness, strength, color);
}

// Overwrites slot 0 of the shared positions array; the count of 1 keeps the shader from reading
// the older points behind it.
void PaintManager::paint(IPaintable& paintable, const engine::Vector3& point, float radius, float hardness,
                         float strength, std::optional<engine::Color> color) {
    positions[0] = engine::Vector4(point.x, point.y, point.z, 0);
    paint(paintable, 1, radius, hardness, strength, color);
}

// Keeps the first points when there are too many: 1200 points paint the first 1000. An empty list
// still runs a pass, but with zero coverage the old paint comes out unchanged.
void PaintManager::paint(IPaintable& paintable, const std::vector<engine::Vector3>& points, float radius,
                         float hardness, float strength, std::optional<engine::Color> color) {
    int count = int(points.size());
    if (count > kMaxPositions) {
        engine::Log::Info("Too many draw points!");
        count = kMaxPositions;
    }
    for (int i = 0; i < count; ++i) positions[i] = engine::Vector4(points[i].x, points[i].y, points[i].z, 0);
    paint(paintable, count, radius, hardness, strength, color);
}

// The caller fills positions beforehand; the count is clamped here so that the pass never reads
// beyond the array.
void PaintManager::paint(IPaintable& paintable, int count, float radius, float hardness, float strength,
                         std::optional<engine::Color> color) {
    PaintPass(paintable, positions.data(), std::clamp(count, 0, kMaxPositions), false, radius, hardness,
              strength, color);
}

void PaintManager::PaintPass(IPaintable& paintable, const engine::Vector4* points, int count, bool triangles,
                             float radius, float hardness, float strength,
                             std::optional<engine::Color> color) {
    EnsureMaterials();
    count = std::clamp(count, 0, kMaxPositions);
    paintMaterial->SetFloat(prepareUVID, 0);
    // The block already has its full size, so the points are copied over its start without
    // reallocating. Entries past count keep old points, which the shader ignores because it stops
    // at the count. Writing through the pointer bypasses the material's setters, hence the
    // explicit dirty flag.
    if (auto* block = paintMaterial->properties().FindMutable(painterPositionsID)) {
        std::copy(points, points + count, block->vectors.begin());
        block->blockDirty = true;
    }
    paintMaterial->SetInt(painterPositionCountID, count);
    paintMaterial->SetInt(painterTrianglesID, triangles ? 1 : 0);
    paintMaterial->SetFloat(hardnessID, hardness);
    paintMaterial->SetFloat(strengthID, strength);
    paintMaterial->SetFloat(radiusID, radius);
    // The mask is the render target of this draw, and sampling a texture while drawing into it is
    // undefined, so the previous paint is read from the support copy.
    paintMaterial->SetTexture(mainTexID, paintable.getSupport());
    paintMaterial->SetColor(painterColorID, color.value_or(engine::Color(1, 0, 0, 1)));
    extendMaterial->SetFloat(offsetUVID, paintable.extendsIslandOffset());
    extendMaterial->SetTexture(uvIslandsID, paintable.getUVIslands());

    command.SetRenderTarget(paintable.getMask());
    if (engine::Renderer* r = paintable.getRenderer()) command.DrawRenderer(r, paintMaterial, 0);
    // Copying the mask back makes the next pass start from this result, so strokes build up: an
    // opaque colour at strength 0.5 and full coverage leaves alpha 0.5 after one pass and 0.75
    // after two.
    command.SetRenderTarget(paintable.getSupport());
    command.Blit(paintable.getMask(), paintable.getSupport());
    // The grown texture is rebuilt from the mask each time, never from itself, so the border does
    // not creep outwards with every stroke.
    command.SetRenderTarget(paintable.getExtend());
    command.Blit(paintable.getMask(), paintable.getExtend(), extendMaterial);
    engine::Graphics::ExecuteCommandBuffer(command);
    command.Clear();
}

}  // namespace bw
