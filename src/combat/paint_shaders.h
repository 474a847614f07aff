#pragma once

namespace bw {

/// Names of the wound-painting shaders.
inline constexpr const char* kTexturePaintShader = "Bladework/TexturePaint";
inline constexpr const char* kExtendIslandsShader = "Bladework/ExtendIslands";
/// The body's lit shader: "_MaskTexture" shows as dark red wounds.
inline constexpr const char* kWoundedBodyShader = "Bladework/WoundedBody";
/// Blood decals: instance matrices read from "position_buffer_1".
inline constexpr const char* kBloodDecalShader = "Bladework/BloodDecal";
/// The see-through double drawn through walls.
inline constexpr const char* kSeeThroughShader = "Bladework/SeeThrough";

/// Registers (or replaces) the shaders above; they compile at first use.
void RegisterPaintShaders();

}  // namespace bw
