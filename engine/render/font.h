#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Texture2D;

/// One rasterised character in a font's atlas.
struct Glyph {
    char32_t codepoint = 0;
    /// Atlas page and the glyph's texture coordinates there (0..1, bottom-left origin).
    int page = 0;
    Rect uv;
    /// Bitmap size and placement in pixels: bearingX from the pen, bearingY from the baseline up to the top.
    int width = 0, height = 0;
    int bearingX = 0, bearingY = 0;
    float advance = 0;
    /// False when the font has no such character (it is then drawn as nothing but still advances).
    bool present = false;
};

/// A glyph placed by Font::Layout: (x, y) is its bitmap's top-left in layout space (pixels, y down).
struct PlacedGlyph {
    const Glyph* glyph;
    float x, y;
    int line;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float lineHeight = 0;
    /// Width of the longest line and height of all lines.
    Vector2 size;
};

/// A FreeType face with a glyph atlas built on demand (1024x1024 Alpha8 pages, one size per glyph entry).
/// The game's text, Chinese included, uses the system's WenQuanYi Micro Hei (fonts-wqy-microhei).
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The game's font: $BLADEWORK_FONT when set, else the system CJK font. When it is missing this logs a
    /// clear error once and returns a font that draws nothing (so text measures as empty, but nothing
    /// crashes).
    static std::shared_ptr<Font> Default();
    static std::filesystem::path DefaultFontPath();
    /// nullptr (logged) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, int faceIndex = 0);

    bool isLoaded() const { return face_ != nullptr; }
    const std::string& familyName() const { return family_; }

    /// Whether the font has a glyph for the character.
    bool HasCharacter(char32_t c) const;
    /// The atlas glyph at a pixel size, rasterised on first use.
    const Glyph& GetGlyph(char32_t c, int pixelSize, bool bold = false);

    struct Bitmap {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  // coverage, rows from the top
    };
    /// The character's bitmap (without the atlas).
    Bitmap RenderGlyphBitmap(char32_t c, int pixelSize) const;

    float LineHeight(int pixelSize) const;
    float Ascender(int pixelSize) const;

    /// Lays out UTF-8 text: "\n" breaks lines; with wrapWidth > 0 lines wrap at spaces, or between any two
    /// CJK characters. lineSpacing scales the line height.
    TextLayout Layout(std::string_view utf8, int pixelSize, float wrapWidth = 0, float lineSpacing = 1.f,
                      bool bold = false);
    /// Preferred size of the text as Layout would place it.
    Vector2 MeasureText(std::string_view utf8, int pixelSize, float wrapWidth = 0, float lineSpacing = 1.f) {
        return Layout(utf8, pixelSize, wrapWidth, lineSpacing).size;
    }

    const std::vector<std::shared_ptr<Texture2D>>& pages() const { return pages_; }

    static std::u32string DecodeUtf8(std::string_view utf8);

private:
    Font() = default;
    void SetSize(int pixelSize) const;

    void* face_ = nullptr;  // FT_Face
    std::string family_;
    mutable int currentSize_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<std::shared_ptr<Texture2D>> pages_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
};

}  // namespace engine
