#pragma once

namespace bw {

/// The physics layers combat uses and what they meet (the layer collision matrix is authored here).
struct CombatLayers {
    /// Destroyed bones move here. A broken bone collides with nothing, blades' triggers included: the blade
    /// passes on into what the bone protected, and the limb keeps its flesh to collide with.
    static constexpr int kBrokenBone = 11;

    /// Names the layers and sets their rows of the collision matrix. Safe to call more than once.
    static void Setup();
};

}  // namespace bw
