/*
 * Records GUI drawing as a list of coloured, textured quads and later draws them in call order. A
 * pass runs GuiBeginFrame, then the Gui calls, then GuiFlush, which builds one mesh from the quads
 * and issues a draw per run of equal texture and clip. Pointer events may arrive at any time
 * between passes; GuiBeginFrame hands them to the pass, and the controls test them against their
 * rectangles while they draw. All of it shares the single GuiState returned by G().
 */
#include "engine/render/gui.h"

#include <algorithm>
#include <vector>

#include "engine/render/detail/draw.h"
#include "engine/render/detail/gpu.h"
#include "engine/render/detail/gui_input.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture_2d.h"

namespace engine {

using namespace gl;

namespace {

struct Quad {
    Rect rect;
    Rect uv;
    // Not owned: the texture has to stay alive until GuiFlush has drawn the quad.
    Texture* texture;
    Color color;
    int clip;  // index into clips, -1 none
};

struct GuiState {
    std::vector<Quad> quads;
    std::vector<Rect> clips;
    std::vector<int> clipStack;
    // Pointer: position, button now, and the edges seen since the last pass.
    Vector2 pointer;
    bool down = false;
    // Edges are collected here as events arrive, then moved to the pair below for exactly one
    // pass.
    bool pressedEdge = false, releasedEdge = false;
    bool pressed = false, released = false;
    Vector2 pressPosition;
    std::unique_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

GuiState& G() {
    static GuiState g;
    return g;
}

// Every quad enters the list here and takes the clip that is innermost at this moment. Empty or
// fully transparent quads are dropped. A null texture is replaced by the white one, so the quad
// shows its plain colour.
void Push(const Rect& r, Texture* t, const Rect& uv, const Color& c) {
    auto& g = G();
    if (r.width == 0 || r.height == 0 || c.a <= 0) return;
    g.quads.push_back(
        {r, uv, t ? t : Texture2D::whiteTexture().get(), c, g.clipStack.empty() ? -1 : g.clipStack.back()});
}

// Reads the anchor as a cell of a 3 by 3 grid, row by row: value 5 is column 2, row 1, meaning
// right and middle. Padding applies to the outer columns and rows, not to centred ones. Rounding
// puts the text on whole pixels.
Vector2 Aligned(const Rect& r, Vector2 size, TextAnchor a, float pad) {
    const int col = int(a) % 3, row = int(a) / 3;
    float x = col == 0   ? r.x + pad
              : col == 1 ? r.x + (r.width - size.x) * 0.5f
                         : r.x + r.width - pad - size.x;
    float y = row == 0   ? r.y + pad
              : row == 1 ? r.y + (r.height - size.y) * 0.5f
                         : r.y + r.height - pad - size.y;
    return {std::round(x), std::round(y)};
}

// A click needs the release in this pass and both the press and the release point inside r, so
// dragging onto or off a button does not trigger it.
bool ButtonLogic(const Rect& r) {
    auto& g = G();
    return g.released && r.Contains(g.pointer) && r.Contains(g.pressPosition);
}

float Scrollbar(const Rect& r, float value, float size, float from, float to, bool horizontal) {
    const float range = to - from;
    Gui::DrawRect(r, Color(0.1f, 0.1f, 0.1f, 0.6f));
    if (range == 0) return value;
    const float length = horizontal ? r.width : r.height;
    // The thumb shows the visible share of the range, but at least 5% of the track so that it can
    // still be grabbed.
    const float thumb = std::clamp(size / range, 0.05f, 1.f) * length;
    auto& g = G();
    // Testing the press position rather than the pointer keeps the drag going when the pointer
    // leaves the bar.
    if (g.down && r.Contains(g.pressPosition)) {
        float p = horizontal ? g.pointer.x - r.x : g.pointer.y - r.y;
        // Centres the thumb on the pointer. With a 200-pixel track, range 0 to 100 and size 25,
        // the thumb is 50 long; a pointer at 100 gives t = (100 - 25) / 150 = 0.5 and a value of
        // 37.5.
        float t = std::clamp((p - thumb * 0.5f) / std::max(length - thumb, 1.f), 0.f, 1.f);
        value = from + t * (range - size);
    }
    // When the size equals the range there is nothing to scroll, and the test avoids a division by
    // zero.
    float t = range - size != 0 ? std::clamp((value - from) / (range - size), 0.f, 1.f) : 0.f;
    float start = t * (length - thumb);
    Rect tr = horizontal ? Rect(r.x + start, r.y, thumb, r.height) : Rect(r.x, r.y + start, r.width, thumb);
    Gui::DrawRect(tr, Color(0.8f, 0.8f, 0.8f, 0.9f));
    return value;
}

}  // namespace

namespace detail {

void GuiPointerMoved(float x, float y) {
    G().pointer = {x, y};
}
void GuiPointerButton(bool down) {
    auto& g = G();
    // Only a change of state makes an edge, so repeated "down" reports keep the original press
    // position. Edges stay set until the next pass, so a press and release between two passes
    // still count as a click.
    if (down && !g.down) g.pressedEdge = true, g.pressPosition = g.pointer;
    if (!down && g.down) g.releasedEdge = true;
    g.down = down;
}

void GuiBeginFrame() {
    auto& g = G();
    g.quads.clear();
    g.clips.clear();
    g.clipStack.clear();
    g.pressed = g.pressedEdge;
    g.released = g.releasedEdge;
    g.pressedEdge = g.releasedEdge = false;
}

void GuiFlush() {
    auto& g = G();
    // Without a GPU the quads are still recorded during the pass, then discarded here.
    if (!GpuAvailable() || g.quads.empty()) {
        g.quads.clear();
        return;
    }
    if (!g.mesh) {
        g.mesh = std::make_unique<Mesh>();
        g.mesh->name = "GUI";
        g.mesh->MarkDynamic();
        g.material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    }
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    v.reserve(g.quads.size() * 4);
    uv.reserve(g.quads.size() * 4);
    col.reserve(g.quads.size() * 4);
    struct Batch {
        Texture* texture;
        int clip;
        int first, count;
    };
    std::vector<Batch> batches;
    for (const auto& q : g.quads) {
        const Rect& r = q.rect;
        v.push_back({r.x, r.y, 0});
        v.push_back({r.x + r.width, r.y, 0});
        v.push_back({r.x + r.width, r.y + r.height, 0});
        v.push_back({r.x, r.y + r.height, 0});
        // GUI y runs down, texture v runs up: the rectangle's top gets the texture's top.
        uv.push_back({q.uv.x, q.uv.y + q.uv.height});
        uv.push_back({q.uv.x + q.uv.width, q.uv.y + q.uv.height});
        uv.push_back({q.uv.x + q.uv.width, q.uv.y});
        uv.push_back({q.uv.x, q.uv.y});
        for (int k = 0; k < 4; ++k) col.push_back(q.color);
        // Only neighbouring quads are merged, which preserves the drawing order: textures A, A, B,
        // A give three batches, not two.
        if (batches.empty() || batches.back().texture != q.texture || batches.back().clip != q.clip)
            batches.push_back({q.texture, q.clip, int(&q - g.quads.data()), 0});
        ++batches.back().count;
    }
    std::vector<int> idx;
    idx.reserve(g.quads.size() * 6);
    for (int i = 0; i < int(g.quads.size()); ++i) {
        int b = i * 4;
        // Two triangles share the diagonal from corner 0 to corner 2; quad 2 gets indices 8, 9, 10
        // and 8, 10, 11.
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    Mesh& m = *g.mesh;
    m.SetVertices(std::move(v));
    m.SetUVs(0, std::move(uv));
    m.SetColors(std::move(col));
    m.SetTriangles(idx, 0, false);
    if (!m.Bind()) return;
    MaterialPropertyBlock block;
    detail::StateOverride ov{true, true, false};
    const int screenH = detail::CurrentPass().targetHeight;
    for (const auto& b : batches) {
        // A shared_ptr built on an empty owner points at the texture without owning it, so it
        // never deletes it.
        block.SetTexture("_MainTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, b.texture));
        if (!detail::BindMaterial(*g.material, &block, &ov)) break;
        detail::SetObjectMatrix(Matrix4x4::identity);
        if (b.clip >= 0) {
            const Rect& c = g.clips[size_t(b.clip)];
            glEnable(GL_SCISSOR_TEST);
            // glScissor counts y from the bottom while the GUI counts from the top: on a 600-pixel
            // target, a clip at y 50 with height 100 starts at 450.
            glScissor(int(c.x), int(screenH - c.y - c.height), std::max(int(c.width), 0),
                      std::max(int(c.height), 0));
        }
        m.Bind();
        // The offset is in bytes, with six 4-byte indices per quad: a batch starting at quad 3
        // begins at byte 72.
        const void* offset = reinterpret_cast<const void*>(uintptr_t(b.first) * 6 * sizeof(uint32_t));
        glDrawElementsBaseVertex(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_INT, offset, 0);
        if (b.clip >= 0) glDisable(GL_SCISSOR_TEST);
    }
    g.quads.clear();
}

}  // namespace detail

GuiStyle GuiStyle::Label() {
    return {};
}

GuiStyle GuiStyle::Box() {
    GuiStyle s;
    s.background = Color(0.f, 0.f, 0.f, 0.55f);
    s.alignment = TextAnchor::UpperCenter;
    s.padding = 4;
    return s;
}

GuiStyle GuiStyle::Button() {
    GuiStyle s;
    s.background = Color(0.25f, 0.25f, 0.28f, 0.9f);
    s.alignment = TextAnchor::MiddleCenter;
    s.padding = 4;
    return s;
}

void Gui::DrawTexture(const Rect& position, Texture* texture) {
    Push(position, texture, Rect(0, 0, 1, 1), color * contentColor);
}

void Gui::DrawTextureWithTexCoords(const Rect& position, Texture* texture, const Rect& texCoords) {
    Push(position, texture, texCoords, color * contentColor);
}

void Gui::DrawRect(const Rect& position, const Color& fill) {
    Push(position, nullptr, Rect(0, 0, 1, 1), color * fill);
}

void Gui::DrawText(const Rect& position, std::string_view text, const GuiStyle& style) {
    if (text.empty()) return;
    auto font = style.font ? style.font : Font::Default();
    // A width of 0 stands for no wrapping, so a wrapped text in a very narrow rectangle gets at
    // least 1.
    const float wrap = style.wordWrap ? std::max(position.width - 2 * style.padding, 1.f) : 0.f;
    TextLayout layout = font->Layout(text, style.fontSize, wrap, 1.f, style.fontStyle == FontStyle::Bold);
    Vector2 origin = Aligned(position, layout.size, style.alignment, style.padding);
    const int col = int(style.alignment) % 3;
    const Color tint = color * contentColor * style.textColor;
    for (const auto& pg : layout.glyphs) {
        const Glyph& g = *pg.glyph;
        // Skips glyphs with nothing to draw and those whose page does not exist; the cast turns a
        // negative page into a huge number, which fails the same test.
        if (g.width == 0 || size_t(g.page) >= font->pages().size()) continue;
        // Each line is aligned on its own within the block.
        float lineShift = 0;
        float lw = layout.lineWidths[size_t(pg.line)];
        if (col == 1) lineShift = std::round((layout.size.x - lw) * 0.5f);
        if (col == 2) lineShift = layout.size.x - lw;
        Push(Rect(origin.x + lineShift + pg.x, origin.y + pg.y, float(g.width), float(g.height)),
             font->pages()[size_t(g.page)].get(), g.uv, tint);
    }
}

void Gui::Label(const Rect& position, std::string_view text, const GuiStyle& style) {
    if (style.background.a > 0)
        Push(position, nullptr, Rect(0, 0, 1, 1), color * backgroundColor * style.background);
    DrawText(position, text, style);
}

void Gui::Box(const Rect& position, std::string_view text, const GuiStyle& style) {
    Label(position, text, style);
}

bool Gui::Button(const Rect& position, std::string_view text, const GuiStyle& style) {
    GuiStyle s = style;
    auto& g = G();
    // While held, the background darkens; the added alpha makes up for the scaling, as 0.9 * 0.7 +
    // 0.27 is 0.9 again. Hovering only brightens it.
    if (g.down && position.Contains(g.pointer) && position.Contains(g.pressPosition))
        s.background = s.background * 0.7f + Color(0, 0, 0, s.background.a * 0.3f);
    else if (position.Contains(g.pointer))
        s.background = s.background + Color(0.1f, 0.1f, 0.1f, 0);
    Label(position, text, s);
    return ButtonLogic(position);
}

bool Gui::Button(const Rect& position, Texture* image, const GuiStyle& style) {
    if (style.background.a > 0)
        Push(position, nullptr, Rect(0, 0, 1, 1), color * backgroundColor * style.background);
    Rect inner(position.x + style.padding, position.y + style.padding, position.width - 2 * style.padding,
               position.height - 2 * style.padding);
    if (image) DrawTexture(inner, image);
    return ButtonLogic(position);
}

float Gui::HorizontalScrollbar(const Rect& position, float value, float size, float leftValue,
                               float rightValue) {
    return Scrollbar(position, value, size, leftValue, rightValue, true);
}

float Gui::VerticalScrollbar(const Rect& position, float value, float size, float topValue,
                             float bottomValue) {
    return Scrollbar(position, value, size, topValue, bottomValue, false);
}

void Gui::BeginClip(const Rect& area) {
    auto& g = G();
    Rect r = area;
    if (!g.clipStack.empty()) {
        const Rect& p = g.clips[size_t(g.clipStack.back())];
        float x0 = std::max(r.xMin(), p.xMin()), y0 = std::max(r.yMin(), p.yMin());
        float x1 = std::min(r.xMax(), p.xMax()), y1 = std::min(r.yMax(), p.yMax());
        // Nested clips can only shrink: a child from 80 to 150 in a parent ending at 100 keeps 20
        // pixels. Without overlap the size becomes 0, not negative.
        r = Rect(x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f));
    }
    g.clips.push_back(r);
    g.clipStack.push_back(int(g.clips.size()) - 1);
}

void Gui::EndClip() {
    auto& g = G();
    // Only the stack shrinks. The rectangle stays in clips, since queued quads refer to it by
    // index until the pass is drawn. A surplus call does nothing.
    if (!g.clipStack.empty()) g.clipStack.pop_back();
}

Vector2 Gui::pointerPosition() {
    return G().pointer;
}
bool Gui::pointerDown() {
    return G().down;
}

void Gui::SetPointerState(const Vector2& guiPosition, bool down) {
    // The move comes first, because a press records the current pointer as its press position.
    detail::GuiPointerMoved(guiPosition.x, guiPosition.y);
    detail::GuiPointerButton(down);
}

int Gui::queuedQuadCount() {
    return int(G().quads.size());
}

}  // namespace engine
