/*
 * Gives the map layer's number its name in the engine.
 */
#include "src/modes/map_layers.h"

#include "engine/physics/layer_mask.h"

namespace bw {

void MapLayers::Setup() {
    engine::LayerMask::SetLayerName(kMapPart, kMapPartName);
}

}  // namespace bw
