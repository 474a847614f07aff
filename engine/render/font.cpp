/*
 * Turns UTF-8 text into positioned glyphs, using FreeType to rasterise characters on first use and
 * packing them into shared texture pages. Layout decodes the string, asks GetGlyph for each
 * character and moves a pen along, wrapping lines as it goes. GetGlyph caches its results and
 * fills the newest page in rows, left to right. The methods share one FreeType face whose current
 * size is mutable state, so each one that depends on the size sets it first. A font without a face
 * still answers calls, with blank glyphs and plain metrics.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

namespace engine {

namespace {

// Side of a square atlas page in pixels; glyph bitmaps must be smaller than this both ways to be
// stored.
constexpr int kPageSize = 1024;

// Started once, on first use, and a failure is remembered rather than retried. The library is
// never shut down, so faces held by static fonts can still be released at program exit.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType could not start: no text will be drawn");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

// Characters Layout may break a line before without needing a space. Kana, Hangul syllables and
// full-width forms count as well as ideographs.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

}  // namespace

Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::filesystem::path Font::DefaultFontPath() {
    if (const char* env = std::getenv("BLADEWORK_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

// Loaded once and shared, so changing the environment variable after the first call has no effect.
// The result is never null: on failure it is a font without a face.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        auto f = Load(DefaultFontPath());
        if (!f) {
            Log::Error("The game's font is missing: " + DefaultFontPath().string() +
                       " (install the package fonts-wqy-microhei, or set BLADEWORK_FONT to a TrueType font)");
            f = std::shared_ptr<Font>(new Font());
        }
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, int faceIndex) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Error("Font file not found: " + path.string());
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), faceIndex, &face) != 0 || !face) {
        Log::Error("Not a readable font: " + path.string());
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<Font> f(new Font());
    f->face_ = face;
    f->family_ = face->family_name ? face->family_name : "";
    return f;
}

// Skips FreeType when the face already has this size. The width of 0 means "same as the height".
void Font::SetSize(int pixelSize) const {
    if (!face_ || pixelSize == currentSize_) return;
    FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, FT_UInt(pixelSize));
    currentSize_ = pixelSize;
}

// FreeType reports index 0 for characters the face does not map.
bool Font::HasCharacter(char32_t c) const {
    return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), FT_ULong(c)) != 0;
}

float Font::LineHeight(int pixelSize) const {
    if (!face_) return float(pixelSize);
    SetSize(pixelSize);
    // FreeType metrics are in 1/64 pixel, so 1216 means 19 pixels.
    return float(static_cast<FT_Face>(face_)->size->metrics.height) / 64.f;
}

float Font::Ascender(int pixelSize) const {
    if (!face_) return float(pixelSize);
    SetSize(pixelSize);
    return float(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.f;
}

Font::Bitmap Font::RenderGlyphBitmap(char32_t c, int pixelSize) const {
    Bitmap b;
    if (!face_) return b;
    FT_Face face = static_cast<FT_Face>(face_);
    SetSize(pixelSize);
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) return b;
    const FT_Bitmap& bm = face->glyph->bitmap;
    b.width = int(bm.width);
    b.height = int(bm.rows);
    b.pixels.resize(size_t(b.width) * b.height);
    // Source rows are pitch bytes apart, which may differ from the width. The pixels are copied
    // because the face has a single glyph slot, overwritten by the next load.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.pixels[size_t(y) * b.width + x] = bm.buffer[y * bm.pitch + x];
    return b;
}

const Glyph& Font::GetGlyph(char32_t c, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Packs the character into bits 0-31, the size into bits 32-47 and bold into bit 48. The clamp
    // to 512 keeps the size within its field.
    const uint64_t key = uint64_t(c) | (uint64_t(pixelSize) << 32) | (uint64_t(bold) << 48);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.codepoint = c;
    if (face_) {
        FT_Face face = static_cast<FT_Face>(face_);
        SetSize(pixelSize);
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        g.present = index != 0;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            // Has to happen before rendering, since it thickens the loaded outline that the bitmap
            // is made from.
            if (bold) FT_GlyphSlot_Embolden(face->glyph);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.bearingX = slot->bitmap_left;
            g.bearingY = slot->bitmap_top;
            g.advance = float(slot->advance.x) / 64.f;
            // A space has an empty bitmap: it takes no atlas room but keeps its advance. Oversized
            // glyphs are treated the same way.
            if (g.width > 0 && g.height > 0 && g.width < kPageSize && g.height < kPageSize) {
                // The extra pixel leaves a gap between neighbours, so bilinear filtering does not
                // pick up the next glyph's edge.
                if (penX_ + g.width + 1 > kPageSize) {
                    penX_ = 0;
                    penY_ += rowHeight_ + 1;
                    rowHeight_ = 0;
                }
                // Only the last page receives glyphs; space left on earlier ones is not revisited.
                if (pages_.empty() || penY_ + g.height + 1 > kPageSize) {
                    auto page = std::make_shared<Texture2D>(kPageSize, kPageSize, TextureFormat::Alpha8);
                    page->name = "Glyphs " + family_;
                    page->SetFilterMode(FilterMode::Bilinear);
                    page->SetWrapMode(TextureWrapMode::Clamp);
                    pages_.push_back(page);
                    penX_ = penY_ = rowHeight_ = 0;
                }
                Texture2D& page = *pages_.back();
                auto& data = page.rawTextureData();
                // Atlas rows run bottom-up like every texture; the bitmap's top row goes highest.
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x) {
                        // With penY_ 0 and a height of 20, the bitmap's rows land on texture rows
                        // 1023 down to 1004, and the uv rectangle below starts at 1004 / 1024.
                        int ty = kPageSize - 1 - (penY_ + y);
                        data[size_t(ty) * kPageSize + size_t(penX_ + x)] = bm.buffer[y * bm.pitch + x];
                    }
                page.Apply(false);
                g.page = int(pages_.size()) - 1;
                g.uv = Rect(float(penX_) / kPageSize, float(kPageSize - penY_ - g.height) / kPageSize,
                            float(g.width) / kPageSize, float(g.height) / kPageSize);
                penX_ += g.width + 1;
                rowHeight_ = std::max(rowHeight_, g.height);
            } else {
                g.width = g.height = 0;
            }
        }
    }
    // Failed loads are cached too. References to map elements survive rehashing, so callers may
    // keep the returned glyph while the font lives.
    return glyphs_.emplace(key, g).first->second;
}

std::u32string Font::DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each code point consumes at least one byte, so this is always enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        if (c < 0x80)
            cp = c, len = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, len = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, len = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, len = 4;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string becomes one replacement character and ends
        // decoding.
        if (i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            // Each continuation byte adds six bits: E4 BD A0 gives 4, then 0x13D, then U+4F60.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still decoded.
        i += ok ? size_t(len) : 1;
    }
    return out;
}

TextLayout Font::Layout(std::string_view utf8, int pixelSize, float wrapWidth, float lineSpacing, bool bold) {
    TextLayout out;
    const std::u32string text = DecodeUtf8(utf8);
    const float lineHeight = LineHeight(pixelSize) * lineSpacing;
    const float ascender = Ascender(pixelSize);
    out.lineHeight = lineHeight;
    int line = 0;
    float pen = 0;
    size_t lineStartGlyph = 0;
    // Wrapping backs up to the last break opportunity: after a space, or before a CJK character.
    size_t breakGlyph = SIZE_MAX;
    float breakPen = 0;
    auto finishLine = [&](float width) {
        out.lineWidths.push_back(width);
        ++line;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            finishLine(pen);
            pen = 0;
            lineStartGlyph = out.glyphs.size();
            breakGlyph = SIZE_MAX;
            continue;
        }
        if (c == U'\r') continue;
        const Glyph& g = GetGlyph(c, pixelSize, bold);
        if (IsCjk(c) && out.glyphs.size() > lineStartGlyph) {
            breakGlyph = out.glyphs.size();
            breakPen = pen;
        }
        // The first glyph of a line is placed even when it is wider than wrapWidth, otherwise
        // wrapping would never advance. Spaces may hang past the edge.
        if (wrapWidth > 0 && pen + g.advance > wrapWidth && out.glyphs.size() > lineStartGlyph && c != U' ') {
            size_t from =
                breakGlyph != SIZE_MAX && breakGlyph > lineStartGlyph ? breakGlyph : out.glyphs.size();
            // With wrapWidth 50, letters advancing 10 and spaces 5, "abc def" overflows at "e" (45
            // + 10). The break lies after the space, so the line's width is 30, "d" shifts left by
            // 35 and the pen returns to 10.
            float width = from == out.glyphs.size() ? pen : breakPen;
            finishLine(width);
            // Move the glyphs after the break to the new line, dropping leading spaces.
            float shift = -1;
            size_t keep = from;
            for (size_t k = from; k < out.glyphs.size(); ++k) {
                auto& pg = out.glyphs[k];
                if (shift < 0) {
                    if (pg.glyph->codepoint == U' ') continue;
                    // Taking the bearing off x recovers the pen position the glyph was placed at,
                    // which becomes the new line's zero.
                    shift = pg.x - float(pg.glyph->bearingX);
                }
                pg.x -= shift;
                pg.y += lineHeight;
                pg.line = line;
                out.glyphs[keep++] = pg;
            }
            out.glyphs.resize(keep);
            pen = shift < 0 ? 0 : (pen - shift);
            lineStartGlyph = from;
            breakGlyph = SIZE_MAX;
        }
        const float baseline = line * lineHeight + ascender;
        // Stores a pointer into the glyph cache, so a layout must not outlive its font.
        out.glyphs.push_back({&g, pen + float(g.bearingX), baseline - float(g.bearingY), line});
        pen += g.advance;
        if (c == U' ') {
            breakGlyph = out.glyphs.size();
            // The width of a line broken here stops before the space.
            breakPen = pen - g.advance;
        }
    }
    // Closes the last line, so text ending in a newline counts one more, empty line.
    finishLine(pen);
    float widest = 0;
    for (float w : out.lineWidths) widest = std::max(widest, w);
    out.size = {widest, float(out.lineWidths.size()) * lineHeight};
    // Without this, empty text would measure one line high.
    if (text.empty()) out.size = {0, 0};
    return out;
}

}  // namespace engine
