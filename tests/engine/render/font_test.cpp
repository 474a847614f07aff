/*
 * Checks glyph lookup, rasterising, atlas caching, text measuring and font loading against the
 * installed default font. The fixture fetches that font before each test, and a failed load is
 * fatal in SetUp, so the test body is then not run. Glyphs are inspected both as single bitmaps
 * and through the atlas, where a glyph's page and uv lead to its pixels.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/font.h"
#include "engine/render/texture_2d.h"

using namespace engine;

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        ASSERT_TRUE(font->isLoaded()) << "install fonts-wqy-microhei";
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontTest, EveryChineseCharacterHasItsOwnGlyph) {
    const std::u32string text = Font::DecodeUtf8("开始战斗设置退出刀剑招式");
    ASSERT_EQ(text.size(), 12u);
    // A set drops equal pixel vectors, so two characters sharing one fallback picture would leave
    // fewer than 12 entries.
    std::set<std::vector<uint8_t>> bitmaps;
    for (char32_t c : text) {
        EXPECT_TRUE(font->HasCharacter(c)) << std::hex << uint32_t(c);
        Font::Bitmap b = font->RenderGlyphBitmap(c, 24);
        EXPECT_GT(b.width, 8);
        EXPECT_GT(b.height, 8);
        int ink = 0;
        for (uint8_t p : b.pixels) ink += p > 128;
        EXPECT_GT(ink, 10) << "visible strokes";
        bitmaps.insert(b.pixels);
    }
    EXPECT_EQ(bitmaps.size(), text.size()) << "different characters give different bitmaps";
    EXPECT_FALSE(font->HasCharacter(U'\U0001F9FF')) << "a character outside the font";
}

TEST_F(FontTest, AtlasHoldsTheGlyphItRasterised) {
    const Glyph& g = font->GetGlyph(U'剑', 32);
    ASSERT_TRUE(g.present);
    // The cast turns a negative page into a huge number, so one comparison covers both ends of the
    // range.
    ASSERT_LT(size_t(g.page), font->pages().size());
    const Texture2D& page = *font->pages()[size_t(g.page)];
    int ink = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            ink += page.GetPixel32(int(g.uv.x * page.width()) + x, int(g.uv.y * page.height()) + y).a > 128;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(&font->GetGlyph(U'剑', 32), &g) << "cached, not rasterised again";
    EXPECT_NE(&font->GetGlyph(U'剑', 16), &g) << "one entry per size";
}

TEST_F(FontTest, MeasuresLinesWrapsAndBreaksLines) {
    const Vector2 one = font->MeasureText("Bladework", 20);
    const Vector2 two = font->MeasureText("Bladework Bladework", 20);
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_NEAR(one.y, font->LineHeight(20), 0.01f);
    EXPECT_NEAR(font->MeasureText("a\nb", 20).y, 2 * font->LineHeight(20), 0.01f);
    // The limit holds one word but not two, which need over 1.8 times the width, so the second
    // word must move down.
    const Vector2 wrapped = font->MeasureText("Bladework Bladework", 20, one.x + 5);
    EXPECT_NEAR(wrapped.y, 2 * font->LineHeight(20), 0.01f);
    EXPECT_LE(wrapped.x, one.x + 5);
    // Chinese has no spaces: lines break between characters.
    const Vector2 cjk = font->MeasureText("开始战斗设置退出", 20, 50);
    EXPECT_GT(cjk.y, 2.5f * font->LineHeight(20));
    EXPECT_LE(cjk.x, 50.f);
    EXPECT_EQ(font->MeasureText("", 20), Vector2(0, 0));
}

TEST(FontFiles, MissingOrBrokenFontGivesNoFont) {
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::Load("/etc/hostname"), nullptr);
    // E5 opens a three-byte sequence and 89 continues it; with the third byte missing, the pair
    // becomes one replacement character, not two.
    EXPECT_EQ(Font::DecodeUtf8("a\xE5\x89"), std::u32string(U"a\uFFFD")) << "a truncated sequence";
}

}  // namespace
