/*
 * Names one layer and turns off its collisions with each layer, itself included, as the loop skips
 * none.
 */
#include "src/fighter/navigation_layers.h"

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace bw {

void NavigationLayers::Setup() {
    engine::LayerMask::SetLayerName(kRaycastOnly, kRaycastOnlyName);
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics::IgnoreLayerCollision(kRaycastOnly, layer, true);
}

}  // namespace bw
