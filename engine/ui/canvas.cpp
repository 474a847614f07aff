/*
 * Keeps a registry of living canvases and answers which are roots, in what order they draw and how
 * many pixels one canvas unit spans. The constructors and destructor maintain the registry; Awake
 * ties a canvas to its RectTransform, and the root search climbs those ties. Scale is worked out
 * on demand from the enabled scaler and the covered pixel area, so a resize needs no notification.
 * Group queries climb the object tree and fold the settings they meet.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
/// Every canvas alive, in creation order: the frame looks for root canvases without searching the scene.
std::vector<Canvas*>& AllCanvases() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() {
    AllCanvases().push_back(this);
}

// A copy registers itself too, or the frame would not find it. ownRect_ and scaler_ stay empty
// because the source's values point at the source's components; Awake looks up the copy's own.
Canvas::Canvas(const Canvas& other)
    : Cloneable<Canvas>(other),
      renderMode(other.renderMode),
      worldCamera(other.worldCamera),
      planeDistance(other.planeDistance),
      sortingOrder(other.sortingOrder),
      pixelPerfect(other.pixelPerfect),
      scaleFactor_(other.scaleFactor_) {
    AllCanvases().push_back(this);
}

Canvas::~Canvas() {
    std::erase(AllCanvases(), this);
}

void Canvas::Awake() {
    auto* rt = GetComponent<RectTransform>();
    // The rectangle carries the link that isRootCanvas checks from canvases further down, so a
    // canvas without one gets it here.
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    rt->ownCanvas_ = this;
    ownRect_ = Ref<RectTransform>(rt);
    scaler_ = Ref<CanvasScaler>(GetComponent<CanvasScaler>());
}

bool Canvas::isRootCanvas() const {
    const RectTransform* own = ownRect_ ? ownRect_.get() : GetComponent<RectTransform>();
    // Starts at the parent so that a canvas does not find itself. Disabled canvases are passed
    // over: switching off the outer one makes a nested one a root.
    for (const RectTransform* r = own ? own->parentRect() : nullptr; r; r = r->parentRect())
        if (const Canvas* c = r->ownCanvas_.get(); c && c->enabled()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    const CanvasScaler* s = scaler_.get();
    // The cached scaler counts only while it sits on this object and is not about to be destroyed;
    // otherwise a fresh lookup decides.
    if (!s || s->gameObject() != gameObject() || s->isDestroyRequested()) s = GetComponent<CanvasScaler>();
    if (s && s->enabled()) {
        const Rect r = pixelRect();
        return s->ComputeScale(r.size());
    }
    return scaleFactor_;
}

Rect Canvas::pixelRect() const {
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = worldCamera.get()) return cam->pixelRect();
    return Rect(0, 0, float(Screen::width()), float(Screen::height()));
}

Vector2 Canvas::canvasSize() const {
    return pixelRect().size() / scaleFactor();
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvasesInDrawOrder())
        if (RectTransform* rt = c->ownRect_ ? c->ownRect_.get() : c->GetComponent<RectTransform>())
            LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : AllCanvases())
        if (c->gameObject() && !c->isDestroyRequested() && c->gameObject()->activeInHierarchy() &&
            c->enabled() && c->isRootCanvas())
            out.push_back(c);
    // Camera canvases sort first and so lie beneath overlays whatever their sortingOrder; the
    // stable sort keeps ties in creation order.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay;
        const bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) return !ao;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blending logarithms lets opposite changes cancel: 3040x360 against 1520x720 gives logW 1 and
    // logH -1, so match 0.5 yields exp2(0) = 1. Blending the plain ratios 2 and 0.5 would give
    // 1.25.
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, match));
}

void CanvasScaler::OnEnable() {
    if (auto* c = GetComponent<Canvas>()) c->scaler_ = Ref<CanvasScaler>(this);
}

// The stored factor is what scaleFactor falls back on once no enabled scaler is found.
void CanvasScaler::Apply() {
    if (auto* c = GetComponent<Canvas>()) c->SetScaleFactor(ComputeScale(c->pixelRect().size()));
}

namespace {
template <class F>
void WalkGroups(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        bool stop = false;
        g->ForEachComponent<CanvasGroup>([&](const CanvasGroup* grp) {
            if (!grp->enabled()) return;
            f(*grp);
            // Ends the climb after this object; further groups on the same object are still
            // applied.
            stop = stop || grp->ignoreParentGroups;
        });
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* go) {
    float a = 1.0f;
    WalkGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject* go) {
    bool on = true;
    WalkGroups(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* go) {
    bool on = true;
    WalkGroups(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace engine
