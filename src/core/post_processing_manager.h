#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
struct BloomSettings;
struct DepthOfFieldSettings;
struct PostProcessSettings;
}  // namespace engine

namespace bw {

/// Switches bloom and depth of field by scene: only fight maps (scene names containing "map_") show them,
/// and then as the "Bloom" and "DepthOfField" preferences say. One manager lives across scene loads.
class PostProcessingManager : public engine::Component {
public:
    static inline engine::Ref<PostProcessingManager> singleton;

    /// The volume the cameras use; the render pipeline's own unless authored otherwise.
    engine::PostProcessSettings* postProcessingVolume = nullptr;
    /// The volume's overrides; null when it has none to switch.
    engine::BloomSettings* postProcessingBloom = nullptr;
    engine::DepthOfFieldSettings* postProcessingDepthOfField = nullptr;

    /// A second manager destroys its object; the first finds the overrides and survives scene loads.
    void Start() override;
    void SetPostProcessingForScene(std::string_view sceneName);
    /// SetPostProcessingForScene for the active scene, when a manager exists.
    static void LoadPostProcessingSettings();
    void OnDestroy() override;
};

}  // namespace bw
