/*
 * Walks the transform tree below an object at start and adds a canvas, bound to the mesh renderer,
 * to each object that has both a mesh renderer and a box, mesh, capsule or sphere collider. The
 * starting object itself is not examined.
 */
#include "src/combat/player_config.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"

namespace bw {

void PlayerConfig::Start() {
    ConfigureParts(transform());
}

void PlayerConfig::ConfigureParts(engine::Transform* parent) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        engine::GameObject* go = child->gameObject();
        const bool collider =
            go->GetComponent<engine::BoxCollider>() || go->GetComponent<engine::MeshCollider>() ||
            go->GetComponent<engine::CapsuleCollider>() || go->GetComponent<engine::SphereCollider>();
        // A collider without a mesh renderer gets no canvas, yet its children are still visited.
        if (collider)
            if (auto* renderer = go->GetComponent<engine::MeshRenderer>())
                go->AddComponent<PaintableCanvas>()->renderer = engine::Ref<engine::Renderer>(renderer);
        ConfigureParts(child);
    }
}

}  // namespace bw
