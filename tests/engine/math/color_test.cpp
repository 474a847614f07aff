/*
 * Checks how a float Color converts to and from HTML text, 8-bit Color32 and HSV, and how it
 * blends. Most tests run a table of inputs and expected results through one loop, so a new case is
 * usually a new row.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorUtility, WritesUpperCaseHex) {
    struct Case {
        Color c;
        const char* rgb;
        const char* rgba;
    };
    const Case cases[] = {
        {Color::white, "FFFFFF", "FFFFFFFF"},
        {Color::clear, "000000", "00000000"},
        {{1, 0.5f, 0}, "FF8000", "FF8000FF"},
        {{2, -1, 0.2f, 0.5f}, "FF0033", "FF003380"},
        {Color32(18, 52, 171, 205), "1234AB", "1234ABCD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorUtility::ToHtmlStringRGB(c.c), c.rgb);
        EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(c.c), c.rgba);
    }
}

// Short forms double each digit, so #F80 means FF 88 00 with green 136, not 128. Text without
// alpha comes out opaque, and names match in either case.
TEST(ColorUtility, ParsesHexAndNames) {
    struct Case {
        const char* text;
        Color32 expected;
    };
    const Case cases[] = {
        {"#FF8000", {255, 128, 0, 255}}, {"#ff800080", {255, 128, 0, 128}}, {"#F80", {255, 136, 0, 255}},
        {"#F808", {255, 136, 0, 136}},   {"red", {255, 0, 0, 255}},         {"RED", {255, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},     {"Orange", {255, 165, 0, 255}},    {"#1234abcd", {18, 52, 171, 205}},
    };
    for (const Case& c : cases) {
        // No row expects magenta, so a parser that reports success without writing the colour
        // fails.
        Color color = Color::magenta;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, color)) << c.text;
        EXPECT_EQ(Color32(color), c.expected) << c.text;
    }
}

// Hex needs its hash, 5 or 7 digits are refused, and a trailing space is not trimmed.
TEST(ColorUtility, RejectsMalformedTextAndKeepsTheColour) {
    for (const char* bad :
         {"", "#", "#GG0000", "#12345", "#1234567", "FF0000", "notacolor", "red ", "#FF 000"}) {
        Color color{0.25f, 0.5f, 0.75f, 1};
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(bad, color)) << bad;
        EXPECT_EQ(color, (Color{0.25f, 0.5f, 0.75f, 1})) << bad;
    }
}

TEST(Color, ConvertsToBytesWithRoundingAndClamping) {
    EXPECT_EQ(Color32(Color{0.5f, 1.5f, -1, 0.2f}), (Color32{128, 255, 0, 51}));
    Color back = Color32{255, 0, 51, 255};
    EXPECT_EQ(back, (Color{1, 0, 0.2f, 1}));
    // The blend factor is clamped, so 2 acts as 1.
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
}

// Hue is a fraction of a full turn, so green at 120 degrees is 1/3; grey has no hue and reads 0.
// For {2, 1, 1} the saturation is (2 - 1) / 2 = 0.5 and the value stays 2.
TEST(ColorHsv, RoundTripsAndLeavesHdrUnclamped) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.0f, 1.0f, 1.0f},     {{0, 1, 0}, 1.0f / 3, 1.0f, 1.0f},
        {{0, 0, 1}, 2.0f / 3, 1.0f, 1.0f}, {{0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 0.5f},
        {{1, 0, 1}, 5.0f / 6, 1.0f, 1.0f}, {{2, 1, 1}, 0.0f, 0.5f, 2.0f},
    };
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
    // Hue wraps rather than clamps.
    EXPECT_EQ(Color::HSVToRGB(1.0f + 1.0f / 3, 1, 1), Color(0, 1, 0));
}

}  // namespace
}  // namespace engine
