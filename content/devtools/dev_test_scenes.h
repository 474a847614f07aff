#pragma once

namespace bw {

/// The developer test scenes, reached through --scene: "DevProbes" (the measurement and physics probes
/// around a local fighter with a zweihander) and "DevTests" (the paint test, the stinger, the spinner, the
/// per-device input test, the cut checker and the collision-ignore tests). With --demo-script "DevTests"
/// paints a stroke across its quad and moves the stinger's target, for screenshots.
struct DevTestScenes {
    static constexpr const char* kProbes = "DevProbes";
    static constexpr const char* kTests = "DevTests";
    /// The per-device input test's player template.
    static constexpr const char* kTestPlayer = "DevTests/TestControlsPlayer";

    static void RegisterScenes();
};

}  // namespace bw
