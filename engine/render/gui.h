#pragma once
#include <memory>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Font;
class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

/// How a GUI control looks.
struct GuiStyle {
    int fontSize = 14;
    Color textColor = Color::white;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    FontStyle fontStyle = FontStyle::Normal;
    /// Drawn behind the control (nothing when fully transparent).
    Color background = Color::clear;
    /// Gap between the rectangle's edge and its text, in pixels.
    float padding = 2.f;
    /// nullptr: the game's font.
    std::shared_ptr<Font> font;

    static GuiStyle Label();
    static GuiStyle Box();
    static GuiStyle Button();
};

/// Immediate-mode drawing over the screen, called from OnGUI (or the pipeline's overlay notification).
/// Rectangles are in pixels with the origin at the top left, +y down. Drawing is queued and shown at the end
/// of the GUI pass; textures passed by pointer must live until then.
struct Gui {
    /// Tint of everything drawn (GUI.color).
    static inline Color color = Color::white;
    /// Extra tint of control backgrounds.
    static inline Color backgroundColor = Color::white;
    /// Extra tint of text and images.
    static inline Color contentColor = Color::white;

    static void DrawTexture(const Rect& position, Texture* texture);
    static void DrawTexture(const Rect& position, const std::shared_ptr<Texture>& texture) {
        DrawTexture(position, texture.get());
    }
    /// texCoords in 0..1 of the texture (bottom-left origin).
    static void DrawTextureWithTexCoords(const Rect& position, Texture* texture, const Rect& texCoords);
    /// A filled rectangle of one colour (times color).
    static void DrawRect(const Rect& position, const Color& fill);
    /// Text laid out in the rectangle by the style (no background).
    static void DrawText(const Rect& position, std::string_view text, const GuiStyle& style);

    static void Label(const Rect& position, std::string_view text, const GuiStyle& style = GuiStyle::Label());
    static void Box(const Rect& position, std::string_view text = {},
                    const GuiStyle& style = GuiStyle::Box());
    /// True in the frame the pointer is released over the button after being pressed on it.
    static bool Button(const Rect& position, std::string_view text,
                       const GuiStyle& style = GuiStyle::Button());
    static bool Button(const Rect& position, Texture* image, const GuiStyle& style = GuiStyle::Button());
    /// value runs from leftValue to rightValue - size; dragging the bar moves it. Returns the new value.
    static float HorizontalScrollbar(const Rect& position, float value, float size, float leftValue,
                                     float rightValue);
    static float VerticalScrollbar(const Rect& position, float value, float size, float topValue,
                                   float bottomValue);

    /// Everything drawn until EndClip is cut to the rectangle (clips nest by intersection).
    static void BeginClip(const Rect& area);
    static void EndClip();

    /// The pointer in GUI space; the window feeds it from the mouse, tests and touch input may set it.
    static Vector2 pointerPosition();
    static bool pointerDown();
    static void SetPointerState(const Vector2& guiPosition, bool down);

    /// Quads queued in this GUI pass so far (tests look at this without a GPU).
    static int queuedQuadCount();
};

}  // namespace engine
