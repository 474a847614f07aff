#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Texture2D;
}

namespace bw {

/// Clamps and checks values that come from users, files or peers.
namespace ValidationHelpers {

/// Largest custom player texture file, in bytes.
inline constexpr int customPlayerTextureMaxBytes = 150000;
/// Largest width or height of the custom player texture, in pixels.
inline constexpr int customPlayerTextureMaxWidthHeight = 1024;

/// "" for empty text; the first maxLength UTF-16 units of a longer text (never half a surrogate pair).
std::string ValidateStringLength(std::string_view text, int maxLength);
/// ValidateStringLength(name, 64).
std::string ValidatePlayerNameLength(std::string_view name);
/// A turn value from a peer clamped to -1..1; NaN becomes 0.
float ValidateFloatInput(float value);
/// The custom player texture check: nothing at all is valid; otherwise both must be there, the file at most
/// 150000 bytes and each side at most 1024 pixels.
bool ValidateTexture(const engine::Texture2D* texture, std::span<const uint8_t> bytes);
bool ValidateTexture(bool hasTexture, int width, int height, std::span<const uint8_t> bytes);
/// lowerLimit - 0.02 <= position <= upperLimit + 0.02, each side also passing when FloatEquals; the limits
/// are the handle's start-hold limits. Logs "Weapon start hold position is invalid" when not.
bool ValidateEquipmentStartHoldPosition(float startHoldPosition, float lowerLimit, float upperLimit);

}  // namespace ValidationHelpers
}  // namespace bw
