/*
 * Draws UI graphics as Gui quads and handles their hit tests, colour fades and preferred sizes.
 * Each Draw takes a screen rectangle from the RectTransform and a colour from drawnColor, works
 * out texture coordinates and passes quads to UiPainter, which applies alpha and pixel rounding
 * and converts to Gui's coordinates. Image chooses between one whole quad, a partly filled one and
 * nine slices; RawImage draws a single quad.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// UI rectangles count y from the bottom, Gui from the top: on a screen 600 high, y 100 with height
// 50 becomes 450.
Rect UiPainter::ToGui(const Rect& r) {
    return Rect(r.x, float(Screen::height()) - r.y - r.height, r.width, r.height);
}

void UiPainter::Fill(const Rect& screen, const Color& color) const {
    Quad(screen, nullptr, Rect(0, 0, 1, 1), color);
}

void UiPainter::Quad(const Rect& screen, Texture* texture, const Rect& uv, const Color& color) const {
    Color c = color;
    c.a *= alpha;
    Rect r = screen;
    // Rounds edges rather than position and size, so quads sharing an edge still meet: 10.4 to
    // 20.6 becomes 10 to 21. A quad rounded down to nothing is dropped below.
    if (pixelPerfect)
        r = Rect::MinMaxRect(std::round(r.xMin()), std::round(r.yMin()), std::round(r.xMax()),
                             std::round(r.yMax()));
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    // Gui tints textured quads by Gui::color, so each quad sets it.
    const Color saved = Gui::color;
    Gui::color = c;
    Gui::DrawTextureWithTexCoords(ToGui(r), texture ? texture : Texture2D::whiteTexture().get(), uv);
    Gui::color = saved;
}

// Each call needs a matching PopClip.
void UiPainter::PushClip(const Rect& screen) const {
    Gui::BeginClip(ToGui(screen));
}

void UiPainter::PopClip() const {
    Gui::EndClip();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Vector4 border, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // Must read the size before the texture is moved from on the next line.
    if (texture) s->rect = Rect(0, 0, float(texture->width()), float(texture->height()));
    s->texture = std::move(texture);
    s->border = border;
    return s;
}

// Scales the pixel rectangle to 0..1: (32, 0, 64, 64) in a 128 by 128 texture gives (0.25, 0, 0.5,
// 0.5).
Rect Sprite::uv() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return Rect(0, 0, 1, 1);
    const float w = float(texture->width()), h = float(texture->height());
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

RectTransform* Graphic::rectTransform() const {
    RectTransform* rt = rect_.get();
    // The cached transform counts only while it belongs to this object and is not being destroyed;
    // otherwise it is looked up again.
    if (rt && rt->gameObject() == gameObject() && !rt->isDestroyRequested()) return rt;
    rt = GetComponent<RectTransform>();
    rect_ = Ref<RectTransform>(rt);
    return rt;
}

Canvas* Graphic::canvas() const {
    auto* rt = rectTransform();
    return rt ? rt->rootCanvas() : nullptr;
}

bool Graphic::Raycast(Vector2 p) const {
    const RectTransform* rt = rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, p)) return false;
    // The point must also lie inside every enabled mask above, up to and including the root
    // canvas, which is checked before the loop stops.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* m = t->GetComponent<RectMask2D>(); m && m->enabled())
            if (auto* mrt = t->GetComponent<RectTransform>();
                mrt && !RectTransformUtility::RectangleContainsScreenPoint(mrt, p))
                return false;
        if (auto* c = t->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return true;
}

void Graphic::CrossFadeColor(const Color& target, float duration) {
    // Repeating the current target leaves a running fade alone instead of restarting it.
    if (target == fadeTo_) return;
    const float t = fadeDuration_ > 0 ? float((Time::unscaledTime() - fadeStart_) / fadeDuration_) : 1.0f;
    // Starts from the colour shown right now, so retargeting a white to black fade halfway
    // continues from grey.
    fadeFrom_ = Color::Lerp(fadeFrom_, fadeTo_, t);
    fadeTo_ = target;
    fadeStart_ = Time::unscaledTime();
    fadeDuration_ = std::max(duration, 0.0f);
}

// The fade acts as a tint multiplied in, leaving `color` itself unchanged. A zero duration shows
// the target at once.
Color Graphic::drawnColor() const {
    const float t = fadeDuration_ > 0 ? float((Time::unscaledTime() - fadeStart_) / fadeDuration_) : 1.0f;
    return color * Color::Lerp(fadeFrom_, fadeTo_, t);
}

void Image::Draw(UiPainter& painter) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->screenRect();
    const Color c = drawnColor();
    Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    Rect uv = sprite ? sprite->uv() : Rect(0, 0, 1, 1);
    const UiMatrix m = rt->localToScreen();
    const bool flipX = m.a < 0, flipY = m.d < 0;
    // Mirrors through the texture coordinates, because Quad drops rectangles of negative size: (0,
    // 0, 1, 1) flipped in x becomes (1, 0, -1, 1).
    auto flip = [&](Rect u) {
        if (flipX) u = Rect(u.x + u.width, u.y, -u.width, u.height);
        if (flipY) u = Rect(u.x, u.y + u.height, u.width, -u.height);
        return u;
    };
    if (preserveAspect && sprite && sprite->rect.height > 0 && r.height > 0) {
        const float aspect = sprite->rect.width / sprite->rect.height;
        // A square sprite in a 200 by 100 rectangle is drawn 100 wide, moved 50 right to centre
        // it.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
        } else {
            const float h = r.width / aspect;
            r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
        }
    }
    // Shrinks rectangle and uv by the same factor, so the picture is cropped, not squeezed: 0.25
    // of a 200 wide image is its first quarter, 50 wide.
    if (type == Type::Filled) {
        const float f = Mathf::Clamp01(fillAmount);
        if (fillMethod == FillMethod::Horizontal) {
            r.width *= f;
            uv.width *= f;
        } else {
            r.height *= f;
            uv.height *= f;
        }
        painter.Quad(r, tex, flip(uv), c);
        return;
    }
    if (type != Type::Sliced || !sprite || sprite->border == Vector4()) {
        painter.Quad(r, tex, flip(uv), c);
        return;
    }
    // Nine slices: the border keeps its size (in canvas units, times the canvas scale), the middle stretches.
    const Canvas* cv = canvas();
    // At 100 pixels per unit, multiplier 1 and canvas scale 2, a 10 pixel border covers 20 screen
    // pixels. The lower limits prevent division by zero.
    const float scale = (cv ? cv->scaleFactor() : 1.0f) * 100.0f /
                        (std::max(sprite->pixelsPerUnit, 0.001f) * std::max(pixelsPerUnitMultiplier, 0.001f));
    const Vector4 b = sprite->border;
    float bl = b.x * scale, bb = b.y * scale, br = b.z * scale, bt = b.w * scale;
    // A rectangle smaller than its border shrinks the border in proportion.
    if (bl + br > r.width && bl + br > 0) {
        const float k = r.width / (bl + br);
        bl *= k, br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        const float k = r.height / (bb + bt);
        bb *= k, bt *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    const float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
    const Rect sr = sprite->rect;
    // Cuts use the unscaled border in texture pixels, while xs and ys use the scaled one on
    // screen.
    const float us[4] = {sr.xMin() / tw, (sr.xMin() + b.x) / tw, (sr.xMax() - b.z) / tw, sr.xMax() / tw};
    const float vs[4] = {sr.yMin() / th, (sr.yMin() + b.y) / th, (sr.yMax() - b.w) / th, sr.yMax() / th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect cell = Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            // Empty cells occur when a border side is zero or the borders take up the whole
            // rectangle.
            if (cell.width <= 0 || cell.height <= 0) continue;
            painter.Quad(cell, tex, flip(Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1])), c);
        }
}

// Size in canvas units: a sprite 50 pixels wide prefers 50 at 100 pixels per unit and 25 at 200;
// without a sprite it is 0.
float Image::preferredWidth() const {
    return sprite ? sprite->rect.width * 100.0f / std::max(sprite->pixelsPerUnit, 0.001f) : 0.0f;
}

float Image::preferredHeight() const {
    return sprite ? sprite->rect.height * 100.0f / std::max(sprite->pixelsPerUnit, 0.001f) : 0.0f;
}

// With no texture, Quad falls back to plain white, giving a rectangle of the drawn colour.
void RawImage::Draw(UiPainter& painter) {
    if (const RectTransform* rt = rectTransform())
        painter.Quad(rt->screenRect(), texture.get(), uvRect, drawnColor());
}

}  // namespace engine
