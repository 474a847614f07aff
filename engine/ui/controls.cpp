/*
 * Turns pointer, submit and navigation events into clicks and value changes for buttons, toggles,
 * sliders and scrollbars. The Set methods clean the input, store it, bring the visuals in line and
 * only then notify, so listeners see a finished state. Sliders and scrollbars express their value
 * as anchors on a track and convert pointer positions back through the same track. They also
 * re-place their parts in Update, which picks up fields changed directly, such as direction.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

// ---- Button

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

// ---- Toggle

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

// Runs after the new toggle is already on: the others then find another active member in Set and
// may switch off even when the group forbids having none.
void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (const auto& t : toggles_)
        if (t && t.get() != on && t->isOn()) t->Set(false, notify);
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaving the old group first also keeps a toggle from being listed twice when it is given the
    // same group again.
    if (ToggleGroup* old = group_.get())
        std::erase_if(old->toggles_, [&](const Ref<Toggle>& t) { return t.get() == this; });
    group_ = g;
    if (g) {
        g->toggles_.push_back(this);
        // A toggle that arrives switched on wins over the current members, which go off without
        // events.
        if (isOn_) g->NotifyToggleOn(this, false);
    }
}

void Toggle::Set(bool on, bool notify) {
    // The last active toggle of a group refuses to go off unless allowSwitchOff is set. The
    // refusal is silent: state, graphic and listeners are left alone.
    if (ToggleGroup* g = group_.get(); g && !on && isOn_ && !g->allowSwitchOff) {
        bool another = false;
        for (const auto& t : g->toggles_) another = another || (t && t.get() != this && t->isOn());
        if (!another) return;
    }
    if (on == isOn_) return;
    // Must be stored before the group is told, since the others look for an active member as they
    // switch off. With notify set, their listeners run before this toggle's own.
    isOn_ = on;
    if (on)
        if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(this, notify);
    if (Graphic* gr = graphic.get()) gr->SetEnabled(isOn_);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    graphic = map.Remap(graphic);
    // The copy is not in the source group's toggles_, so keeping the pointer would leave it a
    // member on one side only. It has to join through SetGroup.
    group_ = nullptr;
}

void Toggle::Update() {
    Selectable::Update();
    // Brings the graphic back in line when it was assigned or switched outside Set.
    if (Graphic* gr = graphic.get(); gr && gr->enabled() != isOn_) gr->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable() && isActiveAndEnabled()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) SetIsOn(!isOn_);
}

// ---- Slider and scrollbar share the track geometry.

namespace {

int AxisOf(bool horizontal) {
    return horizontal ? 0 : 1;
}

/// Where a screen point falls along the track (0..1), given the track rectangle's owner.
bool TrackPosition(const RectTransform* track, Vector2 screen, int axis, bool reversed, float& t) {
    Vector2 local;
    if (!track || !RectTransformUtility::ScreenPointToLocalPointInRectangle(track, screen, nullptr, local))
        return false;
    const Rect r = track->rect();
    const float len = r.size()[axis];
    if (len <= 0) return false;
    t = Mathf::Clamp01((local[axis] - r.min()[axis]) / len);
    if (reversed) t = 1 - t;
    return true;
}

// Stretches the rectangle over from..to of its parent along one axis. Zeroing position and size
// removes any offset from the anchors; the other axis keeps its layout.
void PlaceAlong(RectTransform* rt, int axis, float from, float to) {
    if (!rt) return;
    rt->anchorMin[axis] = from;
    rt->anchorMax[axis] = to;
    rt->anchoredPosition[axis] = 0;
    rt->sizeDelta[axis] = 0;
}

// Whether a navigation move runs along a bar's axis (and so changes its value rather than the selection).
bool MovesAlong(bool horizontal, MoveDirection d) {
    return horizontal ? (d == MoveDirection::Left || d == MoveDirection::Right)
                      : (d == MoveDirection::Up || d == MoveDirection::Down);
}

bool MovesUp(MoveDirection d) {
    return d == MoveDirection::Right || d == MoveDirection::Up;
}

}  // namespace

void Slider::OnCloned(const CloneMap& map) {
    // The references still name the source's parts after copying; remapping makes the clone move
    // its own.
    Selectable::OnCloned(map);
    fillRect = map.Remap(fillRect);
    handleRect = map.Remap(handleRect);
}

void Scrollbar::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    handleRect = map.Remap(handleRect);
}

void Slider::SetRange(float mn, float mx) {
    min_ = mn;
    // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds.
    // Setting the value again then pulls it inside and notifies only if it moved: 8 under a new
    // range 0..5 becomes 5.
    max_ = std::max(mn, mx);
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::Set(float v, bool notify) {
    // NaN would pass through std::clamp and then compare unequal to everything, so it is dropped
    // here, as are infinities.
    if (!std::isfinite(v)) return;
    v = std::clamp(v, min_, max_);
    if (whole_) v = std::round(v);
    // The visuals are refreshed even for an unchanged value, since the range may have moved around
    // it: 5 sits at 0.5 in 0..10 but at 0.25 in 0..20.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = AxisOf(horizontal);
    const float t = normalizedValue();
    // At t = 0.3 the fill covers 0..0.3, or 0.7..1 when reversed, so it grows from the end where
    // the value is lowest.
    if (RectTransform* f = fillRect.get())
        reversed ? PlaceAlong(f, axis, 1 - t, 1) : PlaceAlong(f, axis, 0, t);
    if (RectTransform* h = handleRect.get()) {
        const float at = reversed ? 1 - t : t;
        // Both anchors meet at one point and sizeDelta is untouched, so the slider's handle keeps
        // its own length.
        h->anchorMin[axis] = h->anchorMax[axis] = at;
        h->anchoredPosition[axis] = 0;
    }
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 screen) {
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // The handle's (or fill's) parent is the track the value maps onto.
    const RectTransform* ref = handleRect ? handleRect.get() : fillRect.get();
    const RectTransform* track = ref ? ref->parentRect() : GetComponent<RectTransform>();
    float t;
    if (TrackPosition(track, screen, AxisOf(horizontal), reversed, t)) SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

// Nothing to prepare: the press has already set the value, and OnDrag works from absolute
// positions, not from movement.
void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(AxisEventData& e) {
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Moves across the bar, or on a bar that is not interactable, go to the base class as ordinary
    // navigation.
    if (!MovesAlong(horizontal, e.moveDir) || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    const bool up = MovesUp(e.moveDir);
    const float step = whole_ ? 1.0f : (max_ - min_) * 0.1f;
    // A reversed slider swaps the sign so the handle follows the key: Right on RightToLeft lowers
    // the value. Over 0..20 without whole numbers a step is 2.
    SetValue(value_ + ((up != reversed) ? step : -step));
}

void Scrollbar::SetSize(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = Mathf::Clamp01(v);
    // Snaps to evenly spaced stops with both ends included: with 5 steps, 0.4 becomes round(1.6) /
    // 4 = 0.5. One step or fewer leaves the value continuous.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float v = reversed ? 1 - value_ : value_;
    // The handle's start moves only over the part of the track it does not cover. Size 0.2 at
    // value 0.5 gives 0.4..0.6, and value 1 gives 0.8..1, so it stays inside.
    const float start = v * (1 - size_);
    PlaceAlong(h, AxisOf(horizontal), start, start + size_);
}

void Scrollbar::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Scrollbar::SetFromPointer(Vector2 screen) {
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const RectTransform* track = handleRect ? handleRect->parentRect() : GetComponent<RectTransform>();
    float t;
    // Reversal is passed as false because v is mirrored below; doing both would cancel out.
    if (!TrackPosition(track, screen, AxisOf(horizontal), false, t)) return;
    // The grab point keeps its place on the handle; the handle travels over 1 - size of the track.
    const float travel = 1 - size_;
    // Inverts UpdateVisuals by taking t as the handle's middle: size 0.2 and t 0.5 give (0.5 -
    // 0.1) / 0.8 = 0.5. A handle that fills the track has no travel, hence the zero case.
    float v = travel > 0 ? (t - size_ * 0.5f) / travel : 0.0f;
    if (reversed) v = 1 - v;
    SetValue(v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnMove(AxisEventData& e) {
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    if (!MovesAlong(horizontal, e.moveDir) || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    const bool up = MovesUp(e.moveDir);
    // With steps, one move equals the distance between neighbouring stops, so rounding in Set
    // lands on the next one.
    const float step = numberOfSteps > 1 ? 1.0f / float(numberOfSteps - 1) : 0.1f;
    SetValue(value_ + (up ? step : -step));
}

}  // namespace engine
