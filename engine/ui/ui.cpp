/*
 * Ties the UI into the frame and draws it. The input phase lays out the canvases and then ticks
 * the event systems; the overlay notification lays them out again and walks each root canvas's
 * tree, queuing graphics parent first. A UiPainter carries alpha and clipping down that walk. The
 * built-in sprites are computed from signed distance functions instead of being loaded from image
 * files, and are registered only under names that are still free.
 */
#include "engine/ui/ui.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"

namespace engine {

namespace {

// The painter is taken by value, so alpha multiplied here reaches the descendants but not the
// siblings: 0.5 coming in times a group's 0.5 gives 0.25 for this subtree alone.
void DrawTree(GameObject* go, UiPainter painter) {
    if (!go->activeInHierarchy()) return;
    // One pass over the components, in order, without collecting them: this runs for every element.
    const auto& components = go->components();
    // Group alpha needs its own pass before the drawing loop, since a CanvasGroup may sit after a
    // Graphic in the component list.
    go->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
        if (g->enabled()) painter.alpha *= g->alpha;
    });
    if (painter.alpha <= 0) return;
    const RectMask2D* mask = nullptr;
    const RectTransform* rect = nullptr;
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->isDestroyRequested()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (g->enabled()) g->Draw(painter);
        } else if (auto* m = detail::ComponentAs<RectMask2D>(c)) {
            if (!mask) mask = m;
        } else if (auto* r = detail::ComponentAs<RectTransform>(c)) {
            if (!rect) rect = r;
        }
    }
    // The clip is pushed after this object's own graphics were drawn, so a mask cuts only its
    // children. The first mask found decides: if it is disabled, a second one is not tried.
    const bool clip = mask && mask->enabled() && rect;
    if (clip) painter.PushClip(rect->screenRect());
    for (Transform* t : go->transform()->children()) DrawTree(t->gameObject(), painter);
    if (clip) painter.PopClip();
}

/// A white shape of size x size with soft edges: coverage from a signed distance (negative inside).
template <class F>
std::shared_ptr<Texture2D> Shape(int size, F&& distance) {
    auto tex = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = distance(x + 0.5f, y + 0.5f);
            // Gives a one-pixel soft edge: d of -0.5 or less is opaque, 0 is half covered, 0.5 or
            // more is transparent.
            tex->SetPixel(x, y, Color(1, 1, 1, Mathf::Clamp01(0.5f - d)));
        }
    tex->Apply();
    return tex;
}

// A name already taken keeps its sprite, which makes repeated registration harmless to the game's
// own art.
void RegisterSprite(const std::string& name, std::shared_ptr<Texture2D> tex, Vector4 border) {
    if (Resources::Load<Sprite>(name)) return;
    Resources::Register<Sprite>(name, Sprite::Create(std::move(tex), border, name));
}

}  // namespace

void Ui::RegisterDefaultAssets() {
    if (!Resources::Load<Font>("Fonts/TTF"))
        if (auto f = Font::Default()) Resources::Register<Font>("Fonts/TTF", f);
    // Distance to a rounded square. With radius 8 and size 32, the centre gives -8 - 8 = -16, the
    // middle of a side 8 - 8 = 0, and the outer corner about 11.3 - 8 = 3.3, which is outside.
    const auto rounded = [](float radius, int size) {
        return [=](float x, float y) {
            const float cx = std::fabs(x - size * 0.5f) - (size * 0.5f - radius);
            const float cy = std::fabs(y - size * 0.5f) - (size * 0.5f - radius);
            const float ox = std::max(cx, 0.0f), oy = std::max(cy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(cx, cy), 0.0f) - radius;
        };
    };
    // The borders (10 and 6) exceed the corner radii (8 and 4), so slicing never stretches the
    // curved part.
    RegisterSprite("Icons/UI/Panel", Shape(32, rounded(8, 32)), {10, 10, 10, 10});
    RegisterSprite("UI/Background", Shape(32, rounded(4, 32)), {6, 6, 6, 6});
    RegisterSprite("UI/Knob", Shape(32, [](float x, float y) { return std::hypot(x - 16, y - 16) - 15; }),
                   {});
    RegisterSprite("UI/Checkmark",
                   Shape(32,
                         [](float x, float y) {
                             // Two strokes: a short one down to the corner, a long one up to the right.
                             auto seg = [](float px, float py, float ax, float ay, float bx, float by) {
                                 const float vx = bx - ax, vy = by - ay;
                                 const float t =
                                     Mathf::Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
                                 return std::hypot(px - ax - t * vx, py - ay - t * vy);
                             };
                             // The smaller distance joins both strokes; subtracting 3 makes them 6
                             // pixels wide with round ends.
                             return std::min(seg(x, y, 6, 16, 13, 8), seg(x, y, 13, 8, 27, 25)) - 3.0f;
                         }),
                   {});
    RegisterSprite("UI/DropdownArrow",
                   Shape(32,
                         [](float x, float y) {
                             // A downward triangle: inside when below both slanted edges and above the tip.
                             const float d1 = (y - 24), d2 = ((x - 16) * 1.0f - (y - 8) * 0.5f),
                                         d3 = (-(x - 16) - (y - 8) * 0.5f);
                             return std::max({d1, d2, d3});
                         }),
                   {});
}

void Ui::Install() {
    static bool subscribed = false;
    RegisterDefaultAssets();
    // SDL starts text input when its video starts; only a focused field should have it.
    UiTextInput::Stop();
    Engine::AddPhaseEntry(FramePhase::UiInput, "ui", [] { Ui::ProcessInput(); });
    Engine::AddPhaseEntry(FramePhase::TweensAndUi, "tweens", [] { Tween::UpdateAll(); });
    // Without the flag, a second Install would subscribe again and queue the canvases twice.
    if (!subscribed) {
        subscribed = true;
        RenderPipeline::overlayRendering().Subscribe([] { Ui::DrawCanvases(); });
    }
}

void Ui::ProcessInput() {
    Canvas::ForceUpdateCanvases();
    EventSystem::TickAll();
}

void Ui::DrawCanvases() {
    // Input handlers and tweens may have moved elements since the input phase, so layout is
    // brought up to date before drawing.
    Canvas::ForceUpdateCanvases();
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        UiPainter painter;
        painter.pixelPerfect = c->pixelPerfect;
        const Rect area = c->pixelRect();
        painter.PushClip(area);
        DrawTree(c->gameObject(), painter);
        painter.PopClip();
    }
}

}  // namespace engine
