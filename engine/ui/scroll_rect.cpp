/*
 * Moves a content rectangle behind a view and keeps scrollbars and listeners in step. Drags, the
 * wheel, scrollbars and position setters all end in MoveContent, which shifts the content, clamps
 * it and then syncs the bars. Positions are compared in screen pixels, while the content's
 * anchoredPosition is in canvas units, so shifts are divided by the canvas scale. LateUpdate
 * repeats the clamp and sync to catch changes made elsewhere.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {

RectTransform* ScrollRect::View() const {
    // Without a viewport the object's own rectangle serves as the view.
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

void ScrollRect::OnCloned(const CloneMap& map) {
    content = map.Remap(content);
    viewport = map.Remap(viewport);
    horizontalScrollbar = map.Remap(horizontalScrollbar);
    verticalScrollbar = map.Remap(verticalScrollbar);
    // Lets the clone's Start add listeners of its own that drive the clone.
    hooked_ = false;
}

Vector2 ScrollRect::normalizedPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* v = View();
    if (!c || !v) return {0, 0};
    const Rect cr = c->screenRect(), vr = v->screenRect();
    Vector2 out;
    for (int i = 0; i < 2; ++i) {
        const float room = cr.size()[i] - vr.size()[i];
        // Content 500 tall in a view of 200 has 300 of room; with 100 hidden below, y is about
        // 0.33. Without room the result is 1 if the content starts beyond the view's lower or left
        // edge, else 0.
        out[i] =
            room > 0.001f ? (vr.min()[i] - cr.min()[i]) / room : (vr.min()[i] > cr.min()[i] ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content.get();
    const RectTransform* v = View();
    if (!c || !v) return;
    const Rect cr = c->screenRect(), vr = v->screenRect();
    Vector2 delta;
    for (int i = 0; i < 2; ++i) {
        const float room = std::max(cr.size()[i] - vr.size()[i], 0.0f);
        // Solves the normalizedPosition formula for the content's lower edge. A p outside 0..1 is
        // pulled back later by Clamp when movement is clamped.
        const float wantMin = vr.min()[i] - p[i] * room;
        delta[i] = wantMin - cr.min()[i];
    }
    MoveContent(delta);
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::MoveContent(Vector2 screenDelta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) screenDelta.x = 0;
    if (!vertical) screenDelta.y = 0;
    const Canvas* cv = c->rootCanvas();
    const float scale = cv ? cv->scaleFactor() : 1.0f;
    c->anchoredPosition += screenDelta / scale;
    // Clamping comes before the sync so that bars and listeners see the corrected position.
    Clamp();
    SyncScrollbars();
}

void ScrollRect::Clamp() {
    if (movementType != MovementType::Clamped) return;
    RectTransform* c = content.get();
    const RectTransform* v = View();
    if (!c || !v) return;
    const Canvas* cv = c->rootCanvas();
    const float scale = cv ? cv->scaleFactor() : 1.0f;
    const Rect cr = c->screenRect(), vr = v->screenRect();
    for (int i = 0; i < 2; ++i) {
        float fix = 0;
        if (cr.size()[i] <= vr.size()[i]) {
            // Content smaller than the view rests at the top (y) or left (x).
            fix = i == 1 ? vr.max()[i] - cr.max()[i] : vr.min()[i] - cr.min()[i];
        } else if (cr.min()[i] > vr.min()[i]) {
            // Larger content can leave a gap at one end at most, so a single correction per axis
            // is enough.
            fix = vr.min()[i] - cr.min()[i];
        } else if (cr.max()[i] < vr.max()[i]) {
            fix = vr.max()[i] - cr.max()[i];
        }
        c->anchoredPosition[i] += fix / scale;
    }
}

void ScrollRect::SyncScrollbars() {
    // A listener that moves the content during the notification ends up here again and returns at
    // once; the next LateUpdate reports the new position.
    if (syncing_) return;
    syncing_ = true;
    const RectTransform* c = content.get();
    const RectTransform* v = View();
    if (c && v) {
        const Rect cr = c->screenRect(), vr = v->screenRect();
        const Vector2 p = normalizedPosition();
        if (Scrollbar* h = horizontalScrollbar.get()) {
            // The handle covers the visible share: a view of 200 over content of 500 gives 0.4,
            // capped at 1.
            h->SetSize(cr.width > 0 ? std::min(vr.width / cr.width, 1.0f) : 1.0f);
            h->SetValueWithoutNotify(p.x);
        }
        if (Scrollbar* s = verticalScrollbar.get()) {
            s->SetSize(cr.height > 0 ? std::min(vr.height / cr.height, 1.0f) : 1.0f);
            s->SetValueWithoutNotify(p.y);
        }
        if (p != lastNotified_) {
            lastNotified_ = p;
            onValueChanged.Invoke(p);
        }
    }
    syncing_ = false;
}

void ScrollRect::Start() {
    if (hooked_) return;
    hooked_ = true;
    // The scrollbar holds these listeners, so they test a Ref instead of using a bare this. The
    // syncing_ check stops the bar from moving the content while its own state is being written.
    Ref<ScrollRect> self(this);
    if (Scrollbar* h = horizontalScrollbar.get())
        h->onValueChanged.AddListener([self](float x) {
            if (self && !self->syncing_) self->SetHorizontalNormalizedPosition(x);
        });
    if (Scrollbar* v = verticalScrollbar.get())
        v->onValueChanged.AddListener([self](float y) {
            if (self && !self->syncing_) self->SetVerticalNormalizedPosition(y);
        });
}

void ScrollRect::LateUpdate() {
    Clamp();
    SyncScrollbars();
}

void ScrollRect::OnBeginDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) MoveContent(e.delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::OnScroll(PointerEventData& e) {
    // Wheel up shows what is above: the content moves down.
    const Canvas* cv = content ? content->rootCanvas() : nullptr;
    const float scale = cv ? cv->scaleFactor() : 1.0f;
    // The scale turns canvas units into the pixels MoveContent expects, which divides it out
    // again. One line at sensitivity 1 moves 20 canvas units at any scale.
    Vector2 d = e.scrollDelta * (20.0f * scrollSensitivity * scale);
    // A view that scrolls sideways alone takes the ordinary wheel: one line up moves the content
    // 20 units left.
    if (!vertical && horizontal) d = {d.y, 0};
    MoveContent({-d.x, -d.y});
}

}  // namespace engine
