#pragma once

namespace bw {

/// The layer of a map's walls, floors and obstacles that cameras must not pass behind: the follow camera's
/// wall test and the overview camera's both hit exactly this layer.
struct MapLayers {
    static constexpr int kMapPart = 16;
    static constexpr const char* kMapPartName = "MapPart";

    /// Names the layer. Safe to call more than once.
    static void Setup();
};

}  // namespace bw
