/*
 * Keeps one manager alive across scenes and turns its volume's bloom and depth of field on or off
 * for a given scene name. Start must run first, since it finds the two overrides; until then
 * switching does nothing.
 */
#include "src/core/post_processing_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/render_pipeline.h"
#include "src/core/settings_helper.h"

namespace bw {

void PostProcessingManager::Start() {
    // A duplicate returns before touching the volume, leaving the first manager in charge.
    if (singleton && singleton.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    singleton = engine::Ref<PostProcessingManager>(this);
    if (!postProcessingVolume) postProcessingVolume = &engine::RenderPipeline::postProcessing();
    postProcessingBloom = &postProcessingVolume->bloom;
    postProcessingDepthOfField = &postProcessingVolume->depthOfField;
    engine::DontDestroyOnLoad(gameObject());
}

void PostProcessingManager::SetPostProcessingForScene(std::string_view sceneName) {
    const bool fightMap = sceneName.find("map_") != std::string_view::npos;
    if (postProcessingBloom) postProcessingBloom->enabled = fightMap && SettingsHelper::GetBloom();
    if (postProcessingDepthOfField)
        postProcessingDepthOfField->enabled = fightMap && SettingsHelper::GetDepthOfField();
}

void PostProcessingManager::LoadPostProcessingSettings() {
    if (singleton) singleton->SetPostProcessingForScene(engine::SceneManager::GetActiveScene().name());
}

void PostProcessingManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the surviving manager.
    if (singleton.get() == this) singleton.reset();
}

}  // namespace bw
