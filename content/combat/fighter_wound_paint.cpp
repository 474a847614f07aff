/*
 * Turns a finished physical body into one paintable surface, and supplies the collision query for
 * blood drops and the store for their marks. Author works in two passes: the first packs each
 * piece's UVs into its atlas cell and looks for the torso, the second ties the pieces to the
 * torso's Paintable, which must exist by then. The raycast hook and the decal store don't depend
 * on Author. Author and CreateDecalStore each register the paint shaders before making a material
 * with one.
 */
#include "content/combat/fighter_wound_paint.h"

#include <string>
#include <vector>

#include "content/fighter/body_uv_atlas.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "src/combat/paintable_child.h"
#include "src/combat/particle_displayer.h"
#include "src/combat/player_config.h"
#include "src/fighter/navigation_layers.h"

namespace bw {

// Call once per body: a second call would hand already packed meshes to Packed and add a second
// set of paint components.
void FighterWoundPaint::Author(engine::GameObject& physicalRoot) {
    RegisterPaintShaders();
    struct Piece {
        engine::GameObject* object;
        engine::Rect cell;
    };
    std::vector<Piece> pieces;
    engine::GameObject* torso = nullptr;
    for (auto* filter : physicalRoot.GetComponentsInChildren<engine::MeshFilter>(true)) {
        engine::GameObject* go = filter->gameObject();
        // Only a mesh with its own collider and renderer counts as a body piece; the rest keep
        // their UVs and material.
        if (!go->GetComponent<engine::Collider>() || !go->GetComponent<engine::MeshRenderer>()) continue;
        const engine::GameObject* parent = go->ParentObject();
        // The side is 1 when the parent's name contains "Right"; a left, central or parentless
        // piece gets 0.
        const int hand = parent && parent->name().find("Right") != std::string::npos ? 1 : 0;
        const engine::Rect cell = BodyUVAtlas::Region(go->name(), hand);
        if (cell.width <= 0 || !filter->sharedMesh()) continue;
        filter->SetSharedMesh(BodyUVAtlas::Packed(*filter->sharedMesh(), cell));
        pieces.push_back({go, cell});
        if (go->name() == kTorsoPiece) torso = go;
    }
    // Other pieces can come before the torso in the walk, so linking waits until the list is
    // complete. Without a torso there is no Paintable to link to, and the pieces keep their
    // materials.
    if (!torso) return;

    auto* renderer = torso->GetComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>(kWoundedBodyShader);
    material->name = "FighterBodyWounded";
    if (auto old = renderer->sharedMaterial()) material->SetColor(old->color());
    renderer->SetSharedMaterial(material);

    auto* paintable = torso->AddComponent<Paintable>();
    paintable->bladePaintable = engine::Ref<BladePaintable>(torso->AddComponent<BladePaintable>());
    for (const Piece& p : pieces) {
        if (p.object == torso) continue;
        // One material instance serves the whole body, so a change to it shows on every piece.
        p.object->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        auto* child = p.object->AddComponent<PaintableChild>();
        child->parentPaintable = engine::Ref<Paintable>(paintable);
        child->bladePaintable = engine::Ref<BladePaintable>(p.object->AddComponent<BladePaintable>());
        paintable->children.emplace_back(child);
    }
    if (engine::Transform* root = physicalRoot.transform()->parent())
        if (!root->gameObject()->GetComponent<PlayerConfig>())
            root->gameObject()->AddComponent<PlayerConfig>();
}

void FighterWoundPaint::InstallParticleWorldRaycast() {
    // Drops land on the level only: not on fighters or what they carry, nor on the AI's path obstacles.
    engine::ParticleSystem::SetWorldRaycast([](const engine::Vector3& origin,
                                               const engine::Vector3& direction, float maxDistance,
                                               uint32_t layerMask, engine::ParticleRaycastHit& out) {
        engine::RaycastHit hit;
        const int mask = int(layerMask) & ~(1 << NavigationLayers::kRaycastOnly);
        if (!engine::Physics::RaycastStatic(origin, direction, hit, maxDistance, mask)) return false;
        out.point = hit.point;
        out.normal = hit.normal;
        out.distance = hit.distance;
        out.object = hit.collider->gameObject();
        return true;
    });
}

engine::GameObject* FighterWoundPaint::CreateDecalStore() {
    RegisterPaintShaders();
    engine::GameObject* go = engine::GameObject::Create("BloodDecals");
    // Inactive while it is filled in, so the store goes live only with its mesh and material set.
    go->SetActive(false);
    auto* store = go->AddComponent<ParticleDisplayer>();
    store->mesh = engine::Primitives::Quad();
    store->material = std::make_shared<engine::Material>(kBloodDecalShader);
    store->material->name = "BloodDecal";
    store->material->SetColor(engine::Color(0.33f, 0.0f, 0.0f, 0.9f));
    go->SetActive(true);
    return go;
}

}  // namespace bw
