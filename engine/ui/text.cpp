/*
 * Turns marked-up UTF-8 into coloured glyph quads, and answers questions such as the preferred
 * size or the link under a point. Parse strips the tags, Build sets the remaining characters into
 * lines, and Place picks the pixel size and aligns the block on screen. The character index ties
 * the steps together: a glyph carries it, and colours and link ranges are looked up by it. Layout
 * y runs down from the block's top while screen y runs up, so Draw and LinkAt subtract.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/resources.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool StartsWith(std::u32string_view s, size_t at, std::u32string_view prefix) {
    return s.substr(at, prefix.size()) == prefix;
}

std::string Narrow(std::u32string_view s) {
    return utf8::Encode(s);
}

}  // namespace

// Walks the input once with stacks for open colours and links, so closing an inner colour brings
// back the outer one. With richText false the whole input is literal.
RichText RichText::Parse(std::string_view markup, bool richText) {
    RichText out;
    const std::u32string in = utf8::Decode(markup);
    std::vector<Color> colorStack;
    std::vector<std::pair<std::string, size_t>> linkStack;
    // Both vectors grow together, so colors[k] belongs to text[k]; nullopt leaves the character to
    // the label's own colour.
    auto push = [&](char32_t c) {
        out.text.push_back(c);
        out.colors.push_back(colorStack.empty() ? std::nullopt : std::optional<Color>(colorStack.back()));
    };
    size_t i = 0;
    while (i < in.size()) {
        if (!richText || in[i] != U'<') {
            push(in[i++]);
            continue;
        }
        const size_t close = in.find(U'>', i);
        if (close == std::u32string::npos) {
            push(in[i++]);
            continue;
        }
        const std::u32string_view tag(in.data() + i + 1, close - i - 1);
        bool known = true;
        if (tag == U"noparse") {
            // An unclosed noparse takes the rest of the input; otherwise reading resumes past the
            // 10 characters of the closing tag.
            const size_t end = in.find(U"</noparse>", close + 1);
            const size_t stop = end == std::u32string::npos ? in.size() : end;
            for (size_t k = close + 1; k < stop; ++k) push(in[k]);
            i = end == std::u32string::npos ? in.size() : end + 10;
            continue;
        } else if (StartsWith(tag, 0, U"color=")) {
            std::string value = Narrow(tag.substr(6));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.substr(1, value.size() - 2);
            Color c;
            if (ColorUtility::TryParseHtmlString(value, c))
                colorStack.push_back(c);
            else
                known = false;
        } else if (tag == U"/color") {
            if (!colorStack.empty()) colorStack.pop_back();
        } else if (StartsWith(tag, 0, U"link=")) {
            std::string id = Narrow(tag.substr(5));
            if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'')) id = id.substr(1, id.size() - 2);
            linkStack.emplace_back(std::move(id), out.text.size());
        } else if (tag == U"/link") {
            // A region is recorded at its closing tag, so an inner link precedes the outer one in
            // links, and a link left open yields none.
            if (!linkStack.empty()) {
                out.links.push_back({linkStack.back().first, linkStack.back().second, out.text.size()});
                linkStack.pop_back();
            }
        } else if (tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i" || tag == U"/size") {
        } else if (StartsWith(tag, 0, U"size=") && tag.size() > 5 &&
                   std::all_of(tag.begin() + 5, tag.end(),
                               [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
        } else {
            known = false;
        }
        // Just the '<' is emitted and scanning resumes right after it, so a valid tag later inside
        // the rejected stretch is still read.
        if (!known) {
            push(in[i++]);
            continue;
        }
        i = close + 1;
    }
    return out;
}

// Fills lines from left to right and, on overflow, carries the glyphs after the last break
// opportunity down a line. With advances of 10 and wrapWidth 50, "aaa bbb" overflows at the second
// b (50 + 10 > 50): the first b moves from pen position 40 to 0, the pen from 50 to 10, and the
// first line is 30 wide.
UiTextLayout UiTextLayout::Build(Font& font, std::u32string_view text, int pixelSize, float wrapWidth,
                                 float lineSpacing, bool bold) {
    UiTextLayout out;
    const float lineHeight = font.LineHeight(pixelSize) * lineSpacing;
    const float ascender = font.Ascender(pixelSize);
    out.lineHeight = lineHeight;
    int line = 0;
    float pen = 0;
    size_t lineStartGlyph = 0;
    size_t breakGlyph = SIZE_MAX;
    float breakPen = 0;
    // One stop more than there are characters, for the caret after the last; newlines and carriage
    // returns get stops although they place no glyph.
    out.stops.resize(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        out.stops[i] = {pen, line};
        if (c == U'\n') {
            out.lineWidths.push_back(pen);
            ++line;
            pen = 0;
            lineStartGlyph = out.glyphs.size();
            breakGlyph = SIZE_MAX;
            continue;
        }
        if (c == U'\r') continue;
        const Glyph& g = font.GetGlyph(c, pixelSize, bold);
        if (IsCjk(c) && out.glyphs.size() > lineStartGlyph) {
            breakGlyph = out.glyphs.size();
            breakPen = pen;
        }
        // A line keeps its first glyph even if that is too wide, so wrapping makes no empty line,
        // and a space may run past the edge without causing a wrap.
        if (wrapWidth > 0 && pen + g.advance > wrapWidth && out.glyphs.size() > lineStartGlyph && c != U' ') {
            const size_t from =
                breakGlyph != SIZE_MAX && breakGlyph > lineStartGlyph ? breakGlyph : out.glyphs.size();
            out.lineWidths.push_back(from == out.glyphs.size() ? pen : breakPen);
            ++line;
            // The glyphs after the break move to the new line; leading spaces stay behind at the line's end.
            float shift = -1;
            for (size_t k = from; k < out.glyphs.size(); ++k) {
                auto& pg = out.glyphs[k];
                // A negative shift means no carried non-space glyph was met yet; the first one
                // sets it to its own pen position, x without the bearing, and so lands at zero.
                if (shift < 0) {
                    if (pg.glyph->codepoint == U' ') continue;
                    shift = pg.x - float(pg.glyph->bearingX);
                }
                pg.x -= shift;
                pg.y += lineHeight;
                pg.line = line;
                out.stops[pg.index] = {pg.x - float(pg.glyph->bearingX), line};
            }
            pen = shift < 0 ? 0 : pen - shift;
            out.stops[i] = {pen, line};
            lineStartGlyph = from;
            breakGlyph = SIZE_MAX;
        }
        const float baseline = line * lineHeight + ascender;
        out.glyphs.push_back({&g, pen + float(g.bearingX), baseline - float(g.bearingY), line, i});
        pen += g.advance;
        // The line may break after this space, but breakPen is taken before it, so the space is
        // not counted in the width when glyphs are carried down.
        if (c == U' ') {
            breakGlyph = out.glyphs.size();
            breakPen = pen - g.advance;
        }
    }
    out.stops[text.size()] = {pen, line};
    // No newline closes the last line, so it is added here; empty text thus has one line of width
    // 0 though its size is zero.
    out.lineWidths.push_back(pen);
    float widest = 0;
    for (float w : out.lineWidths) widest = std::max(widest, w);
    out.size = text.empty() ? Vector2{0, 0} : Vector2{widest, float(out.lineWidths.size()) * lineHeight};
    return out;
}

std::shared_ptr<Font> Text::resolvedFont() const {
    if (font) return font;
    if (auto f = Resources::Load<Font>("Fonts/TTF")) return f;
    return Font::Default();
}

namespace {
/// Screen pixels per unit of the text's own rectangle: the canvas's scale factor and any scale between the
/// canvas and the text (a panel shrunk to fit its place), so glyphs shrink with the box they wrap in.
float ScaleOf(const Graphic& g) {
    const Canvas* c = g.canvas();
    if (!c) return 1.0f;
    const float canvasScale = std::fabs(c->transform()->lossyScale().y);
    const float own = std::fabs(g.transform()->lossyScale().y);
    // The floor of 0.01 keeps a text scaled to nothing from a zero relative scale, since the
    // preferred sizes divide by the result.
    const float relative = canvasScale > 0 ? std::max(0.01f, own / canvasScale) : 1.0f;
    return c->scaleFactor() * relative;
}
}  // namespace

// Binary search over whole sizes, which relies on smaller sizes fitting whenever a larger one
// does. From 10 to 40 it tries 25, then 33 if that fits or 17 if not. When none fits, the smallest
// is returned.
int Text::BestFitSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const RectTransform* rt = rectTransform();
    if (!rt) return fontSize;
    const Rect r = rt->rect();
    const RichText rich = RichText::Parse(text, supportRichText);
    auto f = resolvedFont();
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize)),
        hi = std::max(lo, resizeTextMaxSize);
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const UiTextLayout l = UiTextLayout::Build(*f, rich.text, mid, wrap ? r.width : 0, lineSpacing,
                                                   fontStyle == FontStyle::Bold);
        if (l.size.y <= r.height + 0.5f && (wrap || l.size.x <= r.width + 0.5f)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

Text::Placed Text::PlaceText() const {
    return Place(RichText::Parse(text, supportRichText));
}

Text::Placed Text::PlaceChars(std::u32string chars) const {
    RichText r;
    r.text = std::move(chars);
    r.colors.resize(r.text.size());
    return Place(std::move(r));
}

// Works in screen pixels: size 14 at scale 1.5 is laid out at 21. Without a rectangle the
// characters come back with an empty layout.
Text::Placed Text::Place(RichText rich) const {
    Placed p;
    p.rich = std::move(rich);
    const RectTransform* rt = rectTransform();
    if (!rt) return p;
    const float scale = ScaleOf(*this);
    const Rect r = rt->screenRect();
    const int px = std::max(1, int(std::lround(BestFitSize() * scale)));
    auto f = resolvedFont();
    p.layout = UiTextLayout::Build(*f, p.rich.text, px, wrap ? r.width : 0, lineSpacing,
                                   fontStyle == FontStyle::Bold);
    // The anchor's value counts row by row, three to a row: 5 gives column 2 and row 1, right and
    // middle.
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    // Empty text has zero size, so at least one line height is used to align the block, which
    // still gives a caret its place.
    const float blockH = std::max(p.layout.size.y, p.layout.lineHeight);
    const float top = row == 0   ? r.yMax()
                      : row == 1 ? r.yMax() - (r.height - blockH) * 0.5f
                                 : r.yMin() + blockH;
    p.topLeft = {r.xMin(), std::round(top)};
    p.lineShift.assign(p.layout.lineWidths.size(), 0.0f);
    for (size_t line = 0; line < p.layout.lineWidths.size(); ++line) {
        float left = 0, right = p.layout.lineWidths[line];
        if (alignByGeometry) {
            bool any = false;
            for (const auto& g : p.layout.glyphs) {
                if (size_t(g.line) != line || g.glyph->width == 0) continue;
                left = any ? std::min(left, g.x) : g.x;
                right = any ? std::max(right, g.x + float(g.glyph->width)) : g.x + float(g.glyph->width);
                any = true;
            }
        }
        const float w = right - left;
        // Subtracting left cancels the line's own offset: glyphs drawn from 2 to 82 in a width of
        // 200 are centred by a shift of 58 and span 60 to 140.
        const float shift = col == 0 ? -left : col == 1 ? (r.width - w) * 0.5f - left : r.width - w - left;
        p.lineShift[line] = std::round(shift);
    }
    return p;
}

// A tag's colour replaces the label's, but the alphas multiply, so fading the label fades tagged
// text too.
Color Text::CharColor(const RichText& rich, size_t index) const {
    const Color base = drawnColor();
    if (index < rich.colors.size() && rich.colors[index]) {
        Color c = *rich.colors[index];
        c.a *= base.a;
        return c;
    }
    return base;
}

void Text::Draw(UiPainter& painter) {
    if (text.empty()) return;
    const Placed p = PlaceText();
    auto f = resolvedFont();
    // A negative scale mirrors the glyphs about the rectangle's centre.
    const UiMatrix m = rectTransform()->localToScreen();
    const Rect box = rectTransform()->screenRect();
    const bool flipX = m.a < 0, flipY = m.d < 0;
    for (const auto& g : p.layout.glyphs) {
        const Glyph& gl = *g.glyph;
        // Blank glyphs have nothing to draw, and a page index past the font's pages would read
        // beyond the vector.
        if (gl.width == 0 || size_t(gl.page) >= f->pages().size()) continue;
        const float x = p.topLeft.x + p.lineShift[size_t(g.line)] + g.x;
        const float yTop = p.topLeft.y - g.y;
        Rect r(x, yTop - float(gl.height), float(gl.width), float(gl.height));
        Rect uv = gl.uv;
        // In a box from 100 to 200 a quad at 110 to 120 moves to 180 to 190; the negative uv width
        // flips the glyph's picture as well.
        if (flipX) {
            r.x = box.xMin() + box.xMax() - r.xMax();
            uv = Rect(uv.x + uv.width, uv.y, -uv.width, uv.height);
        }
        if (flipY) {
            r.y = box.yMin() + box.yMax() - r.yMax();
            uv = Rect(uv.x, uv.y + uv.height, uv.width, -uv.height);
        }
        painter.Quad(r, f->pages()[size_t(gl.page)].get(), uv, CharColor(p.rich, g.index));
    }
}

// Measures unwrapped at a whole pixel size, then divides back into canvas units. It starts from
// fontSize, not the best-fit size.
float Text::preferredWidth() const {
    const RichText rich = RichText::Parse(text, supportRichText);
    auto f = resolvedFont();
    const float scale = ScaleOf(*this);
    const int px = std::max(1, int(std::lround(fontSize * scale)));
    return UiTextLayout::Build(*f, rich.text, px, 0, lineSpacing, fontStyle == FontStyle::Bold).size.x /
           scale;
}

float Text::preferredHeight() const {
    const RichText rich = RichText::Parse(text, supportRichText);
    auto f = resolvedFont();
    const float scale = ScaleOf(*this);
    const int px = std::max(1, int(std::lround(fontSize * scale)));
    const RectTransform* rt = rectTransform();
    const float width = wrap && rt ? rt->rect().width * scale : 0;
    const UiTextLayout l =
        UiTextLayout::Build(*f, rich.text, px, width, lineSpacing, fontStyle == FontStyle::Bold);
    return std::max(l.size.y, l.lineHeight) / scale;
}

// Tests a glyph's advance by line-height cell rather than its drawn shape, so gaps between letters
// hit the link too. Of nested links the inner one is found first.
std::string LinkedText::LinkAt(Vector2 p) const {
    const Placed pl = PlaceText();
    for (const auto& g : pl.layout.glyphs) {
        const float x = pl.topLeft.x + pl.lineShift[size_t(g.line)] + g.x - float(g.glyph->bearingX);
        const float top = pl.topLeft.y - float(g.line) * pl.layout.lineHeight;
        const Rect cell(x, top - pl.layout.lineHeight, g.glyph->advance, pl.layout.lineHeight);
        if (!cell.Contains(p)) continue;
        for (const auto& l : pl.rich.links)
            if (g.index >= l.begin && g.index < l.end) return l.id;
    }
    return {};
}

Color LinkedText::LinkColor(const std::string& id) const {
    auto it = linkColors_.find(id);
    return it == linkColors_.end() ? drawnColor() : it->second;
}

// Counts laid-out glyphs, so spaces count while newlines do not, and regions sharing the id add
// up.
int LinkedText::LinkGlyphCount(const std::string& id) const {
    const Placed pl = PlaceText();
    int n = 0;
    for (const auto& g : pl.layout.glyphs)
        for (const auto& l : pl.rich.links)
            if (l.id == id && g.index >= l.begin && g.index < l.end) ++n;
    return n;
}

// A colour set for a link wins over colour tags and is returned as set, without the label's alpha.
// An outer link's colour serves when the inner one has none.
Color LinkedText::CharColor(const RichText& rich, size_t index) const {
    for (const auto& l : rich.links)
        if (index >= l.begin && index < l.end)
            if (auto it = linkColors_.find(l.id); it != linkColors_.end()) return it->second;
    return Text::CharColor(rich, index);
}

}  // namespace engine
