#pragma once

namespace bw {

/// The layer of objects that only line tests see: path blockers such as a fighter's navigation obstacle. It
/// collides with no layer, so a blocker never pushes a body.
struct NavigationLayers {
    static constexpr int kRaycastOnly = 12;
    static constexpr const char* kRaycastOnlyName = "RaycastOnly";

    /// Names the layer and clears its row of the collision matrix. Safe to call more than once.
    static void Setup();
};

}  // namespace bw
