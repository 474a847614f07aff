#pragma once
#include <memory>

namespace engine {
class Camera;
}

namespace bw {

/// The render feature that asks for the cameras' normals texture after opaque rendering. No renderer of
/// ours reads a normals texture, so the pass does nothing; the feature stays so that what lists it still
/// builds and the hook is there once a screen-space effect needs normals.
class NormalRenderPassFeature {
public:
    /// Set up, run and cleaned up once per camera frame; every step is empty.
    class NormalRenderPass {
    public:
        void OnCameraSetup(engine::Camera&) {}
        void Execute(engine::Camera&) {}
        void OnCameraCleanup(engine::Camera&) {}
    };

    /// Makes the one pass.
    void Create();
    /// Runs the pass for one camera's frame.
    void AddRenderPasses(engine::Camera& camera);

    std::unique_ptr<NormalRenderPass> m_ScriptablePass;
};

}  // namespace bw
