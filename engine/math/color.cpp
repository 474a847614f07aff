/*
 * Converts colours between float channels, bytes, hue/saturation/value and HTML-style text. Text
 * output goes through Color32, so the hex digits carry the same clamping and rounding as stored
 * pixels. Parsing takes either the hex path, chosen by a leading '#', or a lookup in the name
 * table, and writes the result only after the whole input has been accepted.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float channel) {
    // Clamping comes first because a float outside the byte range can't be converted reliably.
    // With the default rounding mode ties go to even, so 0.5 gives 127.5 and then 128.
    return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(channel) * 255.0f));
}

void AppendHex(std::string& out, uint8_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    uint8_t r, g, b;
};

// These values are separate from the Color constants: "green" here is (0, 128, 0), while
// Color::green matches "lime", and "yellow" is pure rather than warm.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},  {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},          {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255}, {"silver", 192, 192, 192},    {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},  {"black", 0, 0, 0},           {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},        {"green", 0, 128, 0},
    {"olive", 128, 128, 0},   {"navy", 0, 0, 128},          {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255},
}};

// The unsigned char casts matter because std::tolower is undefined for negative values other than
// EOF.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue, so 0 is reported, and returning here also keeps d out of the divisions
    // below.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    // The largest channel picks the third of the colour wheel, and the other two give an offset of
    // -1 to 1 within it. For (1, 0, 0.5) the sector is -0.5, so h is -0.083 and wraps to about
    // 0.917.
    if (mx == c.r)
        sector = (c.g - c.b) / d;
    else if (mx == c.g)
        sector = 2.0f + (c.b - c.r) / d;
    else
        sector = 4.0f + (c.r - c.g) / d;
    h = sector / 6.0f;
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s == 0.0f) return {v, v, v, 1.0f};
    const float hh = (h - std::floor(h)) * 6.0f;
    // A tiny negative hue can round up to exactly 1 after wrapping, making hh 6; the modulo sends
    // that back to sector 0.
    const int sector = static_cast<int>(hh) % 6;
    const float f = hh - std::floor(hh);
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::string ColorUtility::ToHtmlStringRGB(Color c) {
    Color32 c32(c);
    std::string out;
    AppendHex(out, c32.r);
    AppendHex(out, c32.g);
    AppendHex(out, c32.b);
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(Color c) {
    std::string out = ToHtmlStringRGB(c);
    AppendHex(out, Color32(c).a);
    return out;
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
        int digits[8] = {};
        for (size_t i = 0; i < hex.size(); ++i) {
            digits[i] = HexDigit(hex[i]);
            if (digits[i] < 0) return false;
        }
        uint8_t channels[4] = {0, 0, 0, 255};
        bool shortForm = hex.size() <= 4;
        size_t count = shortForm ? hex.size() : hex.size() / 2;
        // Multiplying by 17 repeats a digit, as 8 * 17 = 136 = 0x88. So "#F80" gives 255, 136, 0
        // and keeps the preset alpha of 255.
        for (size_t i = 0; i < count; ++i)
            channels[i] =
                static_cast<uint8_t>(shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1]);
        color = Color32(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(text, named.name)) {
            color = Color32(named.r, named.g, named.b, 255);
            return true;
        }
    }
    return false;
}

}  // namespace engine
