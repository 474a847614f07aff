/*
 * Drives one render pass through setup, execution and cleanup, in that order; before Create there
 * is no pass to run.
 */
#include "src/core/normal_render_pass_feature.h"

namespace bw {

void NormalRenderPassFeature::Create() {
    m_ScriptablePass = std::make_unique<NormalRenderPass>();
}

void NormalRenderPassFeature::AddRenderPasses(engine::Camera& camera) {
    if (!m_ScriptablePass) return;
    m_ScriptablePass->OnCameraSetup(camera);
    m_ScriptablePass->Execute(camera);
    m_ScriptablePass->OnCameraCleanup(camera);
}

}  // namespace bw
