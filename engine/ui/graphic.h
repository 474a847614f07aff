#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector4.h"
#include "engine/ui/layout.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;
class Texture2D;

/// Queues a canvas's quads on Gui. Rectangles are screen pixels (origin bottom left, +y up); alpha is the
/// canvas groups' product; clips come from RectMask2D.
class UiPainter {
public:
    float alpha = 1.0f;
    bool pixelPerfect = false;

    void Fill(const Rect& screen, const Color& color) const;
    /// uv in 0..1 of the texture, bottom-left origin; a negative uv width mirrors.
    void Quad(const Rect& screen, Texture* texture, const Rect& uv, const Color& color) const;
    void PushClip(const Rect& screen) const;
    void PopClip() const;
    /// Screen rectangle (origin bottom left) to Gui's (origin top left).
    static Rect ToGui(const Rect& screen);
};

/// A texture region with an optional nine-slice border, in texture pixels.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    /// The region of the texture, pixels from the bottom left.
    Rect rect;
    /// Left, bottom, right, top widths of the nine-slice border, pixels.
    Vector4 border;
    /// Texture pixels per canvas unit at a reference of 100.
    float pixelsPerUnit = 100.0f;

    /// A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Vector4 border = {},
                                          std::string name = {});
    /// The region's uv rectangle.
    Rect uv() const;
};

/// Anything drawn in a canvas. raycastTarget says whether it catches the pointer (a label on a button
/// usually does not need to, a dim overlay does).
class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    /// Queues the graphic's quads.
    virtual void Draw(UiPainter& painter) {}
    /// Whether a screen point hits it (its rectangle, inside every RectMask2D above).
    virtual bool Raycast(Vector2 screenPoint) const;

    /// Fades the tint that selectables set (multiplied with color) to target over duration seconds of real
    /// time; 0 jumps.
    void CrossFadeColor(const Color& target, float duration);
    /// color times the current tint.
    Color drawnColor() const;

private:
    mutable Ref<RectTransform> rect_;  // the object's, found once
    Color fadeFrom_ = Color::white, fadeTo_ = Color::white;
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
};

/// A sprite (or plain colour) stretched over the rectangle, or nine-sliced so the border keeps its size.
class Image : public Cloneable<Image, Graphic>, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    /// Scales the sliced border: 2 halves it.
    float pixelsPerUnitMultiplier = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0..1 of the rectangle shown by a Filled image, from the left or bottom.
    float fillAmount = 1.0f;

    void Draw(UiPainter& painter) override;
    float preferredWidth() const override;
    float preferredHeight() const override;
};

/// A texture (a render target, a preview) with a uv rectangle.
class RawImage : public Cloneable<RawImage, Graphic> {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Draw(UiPainter& painter) override;
};

}  // namespace engine
