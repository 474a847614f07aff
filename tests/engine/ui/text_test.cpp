/*
 * Checks text from raw bytes to placed glyphs: repairing and counting UTF-8, taking markup out of
 * a string, then measuring, fitting, aligning and finding links in the result. Markup is parsed
 * before layout, so widths and character positions refer to the shown text alone. Tests that
 * measure glyphs need a real font and skip themselves where none is loaded. They compare against
 * the layout or allow a tolerance, because exact widths depend on that font.
 */
#include "engine/ui/text.h"
#include "engine/render/font.h"
#include "engine/ui/utf8.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

TEST(UiRichText, TagsColourAndNoparseKeepsMarkupLiteral) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // A tag that is not understood stays visible as typed, and so does a colour tag with a bad
    // value, although its closing tag is still removed. A lone "<" with a space after it is plain
    // text.
    const Case cases[] = {
        {"a<color=#FF0000>b</color>c", "abc"},
        {"<noparse><color=#FF0000>x</color></noparse>", "<color=#FF0000>x</color>"},
        // Nothing inside noparse ends it early, not even another opening tag.
        {"<noparse><noparse>a</noparse>b", "<noparse>ab"},
        {"<b>bold</b> <i>it</i> <size=20>big</size>", "bold it big"},
        {"<color=#nothex>x</color>", "<color=#nothex>x"},
        {"<unknown>x", "<unknown>x"},
        {"a < b > c", "a < b > c"},
        {"<link=\"go\">here</link>", "here"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::Encode(RichText::Parse(c.markup).text), c.plain) << c.markup;

    const RichText r = RichText::Parse("a<color=#00FF0080>b</color>c");
    // There is one colour slot per shown character, so the tags add none. A slot is empty where no
    // tag applies, and alpha 80 in hex is 128 of 255.
    ASSERT_EQ(r.colors.size(), 3u);
    EXPECT_FALSE(r.colors[0]);
    EXPECT_EQ(*r.colors[1], Color(0, 1, 0, 128.0f / 255));
    EXPECT_FALSE(r.colors[2]);
    // With rich text off, the parser must hand the markup through untouched.
    EXPECT_EQ(utf8::Encode(RichText::Parse("<b>x</b>", false).text), "<b>x</b>");
}

TEST(UiUtf8, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(utf8::Sanitize("a\xFF"
                             "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A malformed sequence gives one replacement character as a whole, not one for each of its
    // bytes.
    EXPECT_EQ(utf8::Sanitize("\xE4\xB8"), "\xEF\xBF\xBD");      // truncated
    EXPECT_EQ(utf8::Sanitize("\xC0\xAF"), "\xEF\xBF\xBD");      // overlong
    EXPECT_EQ(utf8::Sanitize("\xED\xA0\x80"), "\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(utf8::Sanitize("中文"), "中文");
    // One unit each for the first two characters and two for the last, which lies outside the
    // basic plane, make four.
    EXPECT_EQ(utf8::Utf16Length(utf8::Decode("a中\xF0\x9F\x98\x80")), 4u);
}

class UiText : public UiTest {};

TEST_F(UiText, MeasuresWithTheFontAndFitsBest) {
    auto* rt = Element("T", {}, {400, 60});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = "Hello 中文";
    t->fontSize = 20;
    if (!t->resolvedFont()->isLoaded()) GTEST_SKIP() << "no system font";
    const float w = t->preferredWidth();
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 200);
    EXPECT_NEAR(t->preferredHeight(), t->resolvedFont()->LineHeight(20), 1.0f);
    // Markup takes no room.
    t->text = "<color=#FF0000>Hello</color> 中文";
    EXPECT_NEAR(t->preferredWidth(), w, 0.01f);

    t->text = "A long line of text that has to shrink to fit inside this box";
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 60;
    const int best = t->BestFitSize();
    EXPECT_GE(best, 8);
    EXPECT_LT(best, 60);
    // Lays the text out again at the chosen size and the box's width of 400, to prove that the
    // wrapped lines really fit the height of 60. The extra half allows for rounding.
    const auto layout = UiTextLayout::Build(*t->resolvedFont(), utf8::Decode(t->text), best, 400, 1, false);
    EXPECT_LE(layout.size.y, 60.5f);
}

TEST_F(UiText, AShrunkPanelsTextShrinksWithItAndWrapsAsBefore) {
    auto* panel = Element("Panel", {}, {200, 100});
    auto* rt = Element("T", panel->transform(), {}, {90, 40});
    auto* t = rt->gameObject()->AddComponent<Text>();
    if (!t->resolvedFont()->isLoaded()) GTEST_SKIP() << "no system font";
    // Six full-width characters at size 14 take about 84 units, which just fits the box of 90. If
    // the box shrank to 45 and the glyphs did not, the line would have to wrap.
    t->text = "右手起始握持";
    t->fontSize = 14;
    const auto full = t->PlaceText();
    ASSERT_EQ(full.layout.lineWidths.size(), 1u);
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    const auto shrunk = t->PlaceText();
    EXPECT_EQ(shrunk.layout.lineWidths.size(), 1u) << "the box and the glyphs shrink alike";
    EXPECT_NEAR(shrunk.layout.lineWidths[0], full.layout.lineWidths[0] * 0.5f, 2.0f);
    // Placed line widths are in screen pixels and follow the panel's scale, while the preferred
    // width must not, or a parent's layout would change with its scale.
    EXPECT_NEAR(t->preferredWidth(), full.layout.lineWidths[0], 4.0f) << "in the text's own units";
}

TEST_F(UiText, AlignByGeometryPutsTheDrawnEdgeOnTheRectangle) {
    auto* rt = Element("T", {}, {300, 40});
    auto* t = rt->gameObject()->AddComponent<Text>();
    if (!t->resolvedFont()->isLoaded()) GTEST_SKIP() << "no system font";
    t->text = "Ay";
    t->fontSize = 30;
    t->alignment = TextAnchor::MiddleRight;
    auto rightEdge = [&] {
        const auto p = t->PlaceText();
        float right = -1e9f;
        for (const auto& g : p.layout.glyphs)
            right = std::max(right, p.topLeft.x + p.lineShift[0] + g.x + float(g.glyph->width));
        return right;
    };
    // Aligning by geometry lines up the ink itself, without the blank space that a glyph's advance
    // may leave after it.
    t->alignByGeometry = true;
    EXPECT_NEAR(rightEdge(), rt->screenRect().xMax(), 1.0f);
    t->alignByGeometry = false;
    // By advance the pen, not the ink, ends at the edge.
    const auto p = t->PlaceText();
    EXPECT_NEAR(p.topLeft.x + p.lineShift[0] + p.layout.lineWidths[0], rt->screenRect().xMax(), 1.0f);
}

TEST_F(UiText, LinksAreFoundUnderThePointAndRecoloured) {
    auto* rt = Element("T", {}, {600, 40});
    auto* t = rt->gameObject()->AddComponent<LinkedText>();
    if (!t->resolvedFont()->isLoaded()) GTEST_SKIP() << "no system font";
    t->fontSize = 20;
    t->alignment = TextAnchor::MiddleLeft;
    t->text = "Read <link=\"rules\">the rules</link> first";
    const auto placed = t->PlaceText();
    // The glyph of 't' in "the" (character 5) is inside the link.
    float x = 0;
    // Indexes count shown characters: "Read " takes 0 to 4 and the link 5 to 13, so index 6 is the
    // 'h'. One pixel is added to land inside that glyph instead of on its border.
    for (const auto& g : placed.layout.glyphs)
        if (g.index == 6) x = placed.topLeft.x + placed.lineShift[0] + g.x + 1;
    EXPECT_EQ(t->LinkAt({x, 360}), "rules");
    EXPECT_EQ(t->LinkAt({placed.topLeft.x + 2, 360}), "");
    EXPECT_EQ(t->LinkGlyphCount("rules"), 9);  // "the rules", its space included
    t->SetLinkColor("rules", Color::red);
    EXPECT_EQ(t->LinkColor("rules"), Color::red);
}

}  // namespace
}  // namespace bwtest
