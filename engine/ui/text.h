#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/gui.h"
#include "engine/ui/graphic.h"

namespace engine {

/// Text with its markup taken out: the characters, each one's colour (when a tag set it) and the
/// <link="id"> regions as character ranges.
struct RichText {
    std::u32string text;
    std::vector<std::optional<Color>> colors;
    struct Link {
        std::string id;
        size_t begin, end;  // [begin, end) in text
    };
    std::vector<Link> links;

    /// Reads <color=#RRGGBB[AA]> (or a colour name) ... </color>, <b>, <i>, <size=n> (kept literal if
    /// malformed) and <link="id"> ... </link>. Everything between <noparse> and the next </noparse> is
    /// literal, so no tag inside ends it early. Invalid UTF-8 becomes U+FFFD.
    static RichText Parse(std::string_view markup, bool richText = true);
};

/// Glyphs placed for drawing, each knowing the character it shows. Positions are pixels with y down from
/// the block's top; caret stops give the pen position before each character (and after the last).
struct UiTextLayout {
    struct PlacedChar {
        const Glyph* glyph;
        float x, y;
        int line;
        size_t index;
    };
    struct Stop {
        float x;
        int line;
    };
    std::vector<PlacedChar> glyphs;
    std::vector<Stop> stops;
    std::vector<float> lineWidths;
    float lineHeight = 0;
    Vector2 size;

    /// Lays out text at pixelSize; wrapWidth > 0 wraps after spaces or between CJK characters.
    static UiTextLayout Build(Font& font, std::u32string_view text, int pixelSize, float wrapWidth,
                              float lineSpacing, bool bold);
};

/// A label: font (default "Fonts/TTF" from Resources, else the game's font), size in canvas units, colour,
/// alignment, wrapping, best fit between min and max sizes, and rich-text colour tags.
class Text : public Cloneable<Text, Graphic>, public ILayoutElement {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Wraps at the rectangle's width; otherwise lines run past it.
    bool wrap = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    /// Aligns lines by their glyphs' drawn extents rather than their advances.
    bool alignByGeometry = false;
    bool supportRichText = true;
    float lineSpacing = 1.0f;

    Text() { raycastTarget = false; }

    void Draw(UiPainter& painter) override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    /// The font it draws with (never null).
    std::shared_ptr<Font> resolvedFont() const;
    /// The size best fit settles on (fontSize without best fit), canvas units.
    int BestFitSize() const;

    /// Layout in screen pixels for the current rectangle, with the block's top-left corner on screen.
    struct Placed {
        RichText rich;
        UiTextLayout layout;
        Vector2 topLeft;
        std::vector<float> lineShift;
    };
    Placed PlaceText() const;
    /// The same for other characters (an input field's shown text) in this label's settings.
    Placed PlaceChars(std::u32string chars) const;

protected:
    virtual Color CharColor(const RichText& rich, size_t index) const;
    Placed Place(RichText rich) const;
};

/// Rich text whose <link="id"> regions can be hit and recoloured (vertex colours of the link's glyphs).
class LinkedText : public Cloneable<LinkedText, Text> {
public:
    LinkedText() { raycastTarget = true; }
    /// The id of the link under a screen point, or empty.
    std::string LinkAt(Vector2 screenPoint) const;
    /// The link's glyphs are drawn in this colour from now on.
    void SetLinkColor(const std::string& id, const Color& color) { linkColors_[id] = color; }
    /// The colour its glyphs are drawn in (the text's own colour until set).
    Color LinkColor(const std::string& id) const;
    /// How many drawn glyphs a link has.
    int LinkGlyphCount(const std::string& id) const;

protected:
    Color CharColor(const RichText& rich, size_t index) const override;

private:
    std::map<std::string, Color> linkColors_;
};

}  // namespace engine
