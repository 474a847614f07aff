#pragma once

namespace bw {

/// The layer of a fight map's walls and solid obstacles: the follow and overview cameras test it to stay on
/// the fighters' side of a wall. It collides with every layer, as map geometry does.
struct MapLayers {
    static constexpr int kMapPart = 16;
    static constexpr const char* kMapPartName = "MapPart";
    static constexpr int kMapPartMask = 1 << kMapPart;

    /// Names the layer. Safe to call more than once.
    static void Setup();
};

}  // namespace bw
