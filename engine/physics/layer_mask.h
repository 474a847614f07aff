#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Layer names (0..31) and bit masks of layers. The engine names 0 "Default", 1 "TransparentFX",
/// 2 "Ignore Raycast", 4 "Water", 5 "UI"; the game names its own layers with SetLayerName.
struct LayerMask {
    static constexpr int kLayerCount = 32;
    /// -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    /// Empty for an unnamed layer or one out of range.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    /// The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
