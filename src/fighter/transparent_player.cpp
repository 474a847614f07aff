/*
 * Pairs each active, enabled mesh under the fighter's physical body with an instantiated template
 * that takes over its mesh and placement. All the work happens in Awake, so playerHealth and its
 * physicalPlayer must be set by then; without them only the timing is logged.
 */
#include "src/fighter/transparent_player.h"

#include <chrono>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "src/fighter/player_health.h"

namespace bw {

namespace {

// Activity below the body by the objects' own flags: while the fighter is being activated, the hierarchy
// flags of its children are not settled yet.
bool ActiveBelow(const engine::GameObject* object, const engine::GameObject* root) {
    // The root's own flag counts too, as it is tested before the walk stops. An object outside
    // root is judged by all its ancestors.
    for (const engine::GameObject* o = object; o; o = o->ParentObject()) {
        if (!o->activeSelf()) return false;
        if (o == root) return true;
    }
    return true;
}

}  // namespace

void TransparentPlayer::Awake() {
    const auto started = std::chrono::steady_clock::now();
    if (playerHealth && playerHealth->physicalPlayer) {
        engine::GameObject* body = playerHealth->physicalPlayer.get();
        for (auto* renderer : body->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            if (!renderer->enabled() || !ActiveBelow(renderer->gameObject(), body)) continue;
            auto* filter = renderer->GetComponent<engine::MeshFilter>();
            if (!filter) continue;
            engine::Transform* source = renderer->transform();
            // Sharing the source's parent makes the copy move with the same bone, and lets the
            // local scale carry over unchanged.
            engine::GameObject* copy = engine::Templates::Instantiate(seeThroughTemplate, source->parent());
            if (!copy) continue;
            // Switched only once a copy exists, so a mesh whose template fails to instantiate
            // stays visible.
            renderer->shadowCastingMode = engine::ShadowCastingMode::ShadowsOnly;
            copy->transform()->SetPosition(source->position());
            copy->transform()->SetRotation(source->rotation());
            copy->transform()->SetLocalScale(source->localScale());
            copy->SetLayer(kSeeThroughLayer);
            if (auto* copyFilter = copy->GetComponent<engine::MeshFilter>())
                copyFilter->SetSharedMesh(filter->sharedMesh());
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // This count is in steady_clock's own unit, which varies by platform; the milliseconds below
    // are truncated, so 0.9 ms reads 0.
    engine::Log::Info("Handle animation ticks: " + std::to_string(elapsed.count()));
    engine::Log::Info("Handle animation ms: " +
                      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

}  // namespace bw
