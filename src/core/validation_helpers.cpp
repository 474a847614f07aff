/*
 * Bounds or rejects values before they are used. The text and float functions return a corrected
 * value, while the texture and hold-position checks only answer yes or no. No state is kept
 * between calls, and the texture limits are applied in one overload that the other forwards to.
 */
#include "src/core/validation_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "src/core/generic.h"

namespace bw::ValidationHelpers {

std::string ValidateStringLength(std::string_view text, int maxLength) {
    if (text.empty()) return std::string();
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        // The lead byte alone gives the length of the sequence. A stray continuation byte or an
        // invalid lead counts as one byte and one unit, so the loop still advances.
        size_t bytes = c < 0x80             ? 1
                       : (c & 0xE0) == 0xC0 ? 2
                       : (c & 0xF0) == 0xE0 ? 3
                       : (c & 0xF8) == 0xF0 ? 4
                                            : 1;
        // A sequence cut short by the end of the text is taken byte by byte, which keeps i from
        // passing text.size().
        if (i + bytes > text.size()) bytes = 1;
        size_t width = bytes == 4 ? 2 : 1;  // code points above the BMP take two UTF-16 units
        // A negative maxLength acts as 0. With a limit of 3 and two 4-byte characters, the first
        // takes 2 units and the second would make 4, so only the first is kept.
        if (units + width > size_t(std::max(maxLength, 0))) break;
        units += width;
        i += bytes;
    }
    return std::string(text.substr(0, i));
}

std::string ValidatePlayerNameLength(std::string_view name) {
    return ValidateStringLength(name, 64);
}

float ValidateFloatInput(float value) {
    // Clamp would hand NaN straight back, because its comparisons with NaN are false.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

bool ValidateTexture(bool hasTexture, int width, int height, std::span<const uint8_t> bytes) {
    if (bytes.empty() && !hasTexture) return true;
    if (bytes.empty() || !hasTexture) return false;
    if (bytes.size() > size_t(customPlayerTextureMaxBytes)) return false;
    if (width > customPlayerTextureMaxWidthHeight || height > customPlayerTextureMaxWidthHeight) return false;
    return true;
}

bool ValidateTexture(const engine::Texture2D* texture, std::span<const uint8_t> bytes) {
    return ValidateTexture(texture != nullptr, texture ? texture->width() : 0,
                           texture ? texture->height() : 0, bytes);
}

bool ValidateEquipmentStartHoldPosition(float startHoldPosition, float lowerLimit, float upperLimit) {
    float lo = lowerLimit - 0.02f;
    float hi = upperLimit + 0.02f;
    bool aboveLower = lo <= startHoldPosition || Generic::FloatEquals(lo, startHoldPosition);
    bool belowUpper = startHoldPosition <= hi || Generic::FloatEquals(startHoldPosition, hi);
    if (aboveLower && belowUpper) return true;
    engine::Log::Info("Weapon start hold position is invalid");
    return false;
}

}  // namespace bw::ValidationHelpers
