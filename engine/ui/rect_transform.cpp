/*
 * Computes where UI rectangles lie on the screen from anchors, pivots and transforms. Resolve is
 * the core: it climbs to the nearest enabled root canvas or the topmost rectangle, then builds
 * sizes and maps on the way back down. The rectangle, corner and hit-test queries rest on it and
 * store no result, so edited fields show at the next call. Only the parent lookup is cached.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

// The right-hand map applies first. Scale 2 with shift 10, times a plain shift of 5, gives a shift
// of 2 * 5 + 10 = 20.
UiMatrix UiMatrix::operator*(const UiMatrix& o) const {
    UiMatrix r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

// The inverse shift is the old shift negated and run through the inverted 2x2 part, so that part
// must be filled in first. out must not be this same matrix, as its fields are still read after
// the first write.
bool UiMatrix::Invert(UiMatrix& out) const {
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// Moves the lower-left corner and leaves the upper-right where it is. With pivot 0.5, size 100 and
// position 0, going from -50 to -30 gives size 80 and position 10, so the far side stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 delta = v - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += Vector2::Scale(delta, Vector2::one - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 delta = v - offsetMax();
    sizeDelta += delta;
    anchoredPosition += Vector2::Scale(delta, pivot);
}

void RectTransform::Stretch() {
    anchorMin = Vector2::zero;
    anchorMax = Vector2::one;
    anchoredPosition = Vector2::zero;
    sizeDelta = Vector2::zero;
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* p = parentRect();
    const float parentSize = p ? p->rect().size()[i] : 0.0f;
    // The anchors' span already supplies part of the size. In a parent 400 wide with anchors 0 and
    // 1, asking for 300 stores -100.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = edge == Edge::Left || edge == Edge::Right ? 0 : 1;
    const bool far = edge == Edge::Right || edge == Edge::Top;
    const float anchor = far ? 1.0f : 0.0f;
    anchorMin[i] = anchorMax[i] = anchor;
    sizeDelta[i] = size;
    // Position is that of the pivot, measured inward from the edge. Size 100, inset 10 and pivot
    // 0.5 give 60 from the left edge and -60 from the right.
    anchoredPosition[i] = far ? -inset - size * (1.0f - pivot[i]) : inset + size * pivot[i];
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform()->parent();
    if (!p) return nullptr;
    // A new parent transform fails the comparison and forces a fresh lookup. A null result is
    // looked up again each time, so a RectTransform added to the parent later is found.
    if (p != cachedParentTransform_ || !cachedParent_) {
        cachedParentTransform_ = p;
        cachedParent_ = p->GetComponent<RectTransform>();
    }
    return cachedParent_.get();
}

void RectTransform::OnCloned(const CloneMap& map) {
    ownCanvas_ = map.Remap(ownCanvas_);
    // The cache describes the source's parent, and the clone may hang elsewhere.
    cachedParentTransform_ = nullptr;
    cachedParent_ = nullptr;
}

// A disabled or nested canvas gives null, so its rectangle is laid out from its anchors like an
// ordinary element.
const Canvas* RectTransform::OwnRootCanvas() const {
    const Canvas* c = ownCanvas_.get();
    return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}

void RectTransform::Resolve(Rect& out, UiMatrix& toScreen) const {
    if (const Canvas* c = OwnRootCanvas()) {
        const Vector2 size = c->canvasSize();
        out = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
        const Rect area = c->pixelRect();
        const float s = c->scaleFactor();
        // The shift puts the rectangle's lower-left corner on the corner of the pixel area. Canvas
        // width 960, pivot 0.5 and scale 2 give out.x -480 and a shift of area.x + 960, which
        // cancels -480 * 2.
        toScreen = UiMatrix{s, 0, 0, s, area.x - out.x * s, area.y - out.y * s};
        return;
    }
    const RectTransform* p = parentRect();
    Rect pr;
    UiMatrix parentToScreen;
    if (p) p->Resolve(pr, parentToScreen);
    Vector2 size = sizeDelta;
    Vector2 place = anchoredPosition;
    if (p) {
        size += Vector2::Scale(pr.size(), anchorMax - anchorMin);
        // lo and hi are the anchor points in the parent's space, and the pivot's place is
        // interpolated between them. In a parent spanning -100 to 100 with anchors 0 and 1, pivot
        // 0.5 and size delta -20, the width is 180 and the pivot sits at 0, leaving 10 on each
        // side.
        const Vector2 lo = pr.min() + Vector2::Scale(pr.size(), anchorMin);
        const Vector2 hi = pr.min() + Vector2::Scale(pr.size(), anchorMax);
        place += lo + Vector2::Scale(hi - lo, pivot);
    }
    out = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    const Transform* t = transform();
    const Vector3 lp = t->localPosition();
    const Vector3 ls = t->localScale();
    const Quaternion q = t->localRotation();
    float cs = 1, sn = 0;
    // Only a turn about Z shows on a flat canvas; the common unturned case skips the trigonometry.
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        const float angle = t->localEulerAngles().z * Mathf::Deg2Rad;
        cs = std::cos(angle);
        sn = std::sin(angle);
    }
    // Scales first, then turns, then moves, so both scale and turn act about the pivot, which is
    // the local origin.
    const UiMatrix local{cs * ls.x, sn * ls.x, -sn * ls.y, cs * ls.y, place.x + lp.x, place.y + lp.y};
    toScreen = p ? parentToScreen * local : local;
}

Rect RectTransform::rect() const {
    Rect r;
    UiMatrix m;
    Resolve(r, m);
    return r;
}

UiMatrix RectTransform::localToScreen() const {
    Rect r;
    UiMatrix m;
    Resolve(r, m);
    return m;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const UiMatrix m = localToScreen();
    return {m * r.min(), m * Vector2{r.xMin(), r.yMax()}, m * r.max(), m * Vector2{r.xMax(), r.yMin()}};
}

Rect RectTransform::screenRect() const {
    const auto c = GetWorldCorners();
    // A turn or negative scale can make any corner the lowest or highest, so all four are
    // compared.
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) lo = Vector2::Min(lo, p), hi = Vector2::Max(hi, p);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Keeps climbing after a match, so the outermost enabled canvas wins.
    for (const RectTransform* r = this; r; r = r->parentRect())
        if (Canvas* c = r->ownCanvas_.get(); c && c->enabled()) found = c;
    return found;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    if (!rect || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
    if (const Canvas* c = rect->rootCanvas(); c && c->renderMode == Canvas::RenderMode::ScreenSpaceCamera) {
        const Camera* drawn = c->worldCamera.get();
        // A null camera skips this check. One that is given must be the canvas's own and active.
        if (camera && (!drawn || camera != drawn || !drawn->isActiveAndEnabled())) return false;
    }
    UiMatrix inv;
    if (!rect->localToScreen().Invert(inv)) return false;
    localPoint = inv * screenPoint;
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect->rect();
    // Testing in local space keeps the hit exact for turned rectangles. Edges count as inside, so
    // two touching rectangles both contain a point on their shared edge.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
