/*
 * Tracks how a control is being used, tints its graphic to match and finds the neighbour that a
 * move should select. Pointer and selection events set flags, currentSelectionState ranks them
 * into one state, and DoStateTransition fades to that state's colour. Enabled controls sit in a
 * shared list, which the directional search scans by screen position. Selection itself belongs to
 * an EventSystem: the control asks for it and learns of the change through OnSelect and
 * OnDeselect.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Holds bare pointers in the order of enabling, so OnDisable has to take each one out again.
std::vector<Selectable*>& All() {
    static std::vector<Selectable*> all;
    return all;
}

// Walks the systems from the last to the first. A multiplayer one that reaches the object wins at
// once; otherwise the first plain match met is used, or null if none reaches it.
EventSystem* SystemReaching(const GameObject* go) {
    EventSystem* plain = nullptr;
    for (auto it = EventSystem::all().rbegin(); it != EventSystem::all().rend(); ++it) {
        EventSystem* es = *it;
        if (!es->Reaches(go)) continue;
        if (es->isMultiplayer()) return es;
        if (!plain) plain = es;
    }
    return plain;
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() {
    return All();
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnCloned(const CloneMap& map) {
    targetGraphic = map.Remap(targetGraphic);
    navigation.selectOnUp = map.Remap(navigation.selectOnUp);
    navigation.selectOnDown = map.Remap(navigation.selectOnDown);
    navigation.selectOnLeft = map.Remap(navigation.selectOnLeft);
    navigation.selectOnRight = map.Remap(navigation.selectOnRight);
}

void Selectable::OnEnable() {
    All().push_back(this);
    DoStateTransition(true);
}

void Selectable::OnDisable() {
    std::erase(All(), this);
    // The matching exit or release may not arrive while disabled, and a stale flag would show as
    // hover or press on return.
    pointerInside_ = pointerDown_ = false;
    DoStateTransition(true);
}

void Selectable::Update() {
    // A CanvasGroup can change whether this control is interactable without calling it, so the
    // state is checked again each frame.
    DoStateTransition(false);
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Otherwise a control switched off in mid-press would still look pressed when switched on
    // again.
    if (!on) pointerDown_ = false;
    DoStateTransition(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableOf(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the ranking. A selected control under the pointer shows the
    // selected colour, and a disabled one shows neither press nor hover.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        case SelectionState::Normal:
            break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration);
}

void Selectable::Select() {
    // Without a system that reaches this object, the call does nothing.
    if (EventSystem* es = SystemReaching(gameObject())) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    DoStateTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    DoStateTransition(false);
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Mode None keeps a click from selecting the control, but the press below is still recorded
    // and shown.
    if (IsInteractable() && navigation.mode != Navigation::Mode::None && e.eventSystem)
        e.eventSystem->SetSelectedGameObject(gameObject());
    pointerDown_ = true;
    DoStateTransition(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    DoStateTransition(false);
}
void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    DoStateTransition(false);
}
void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    DoStateTransition(false);
}

Selectable* Selectable::Navigate(MoveDirection dir, const EventSystem* system) const {
    using M = Navigation::Mode;
    const M mode = navigation.mode;
    const bool horizontal = dir == MoveDirection::Left || dir == MoveDirection::Right;
    // A one-axis mode refuses moves along the other axis before any search is made.
    if (mode == M::None || (mode == M::Horizontal && !horizontal) || (mode == M::Vertical && horizontal))
        return nullptr;
    // Explicit links are returned as set, with no search when one is empty and no test of the
    // target; OnMove checks that it is active.
    if (mode == M::Explicit) {
        switch (dir) {
            case MoveDirection::Left:
                return navigation.selectOnLeft.get();
            case MoveDirection::Right:
                return navigation.selectOnRight.get();
            case MoveDirection::Up:
                return navigation.selectOnUp.get();
            case MoveDirection::Down:
                return navigation.selectOnDown.get();
            default:
                return nullptr;
        }
    }
    const Vector2 v = dir == MoveDirection::Left    ? Vector2::left
                      : dir == MoveDirection::Right ? Vector2::right
                      : dir == MoveDirection::Up    ? Vector2::up
                                                    : Vector2::down;
    return FindSelectable(v, system);
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // A null system lifts the reach filter, so controls belonging to any event system can be
    // found.
    return Navigate(MoveDirection::Left, nullptr);
}
Selectable* Selectable::FindSelectableOnRight() const {
    return Navigate(MoveDirection::Right, nullptr);
}
Selectable* Selectable::FindSelectableOnUp() const {
    return Navigate(MoveDirection::Up, nullptr);
}
Selectable* Selectable::FindSelectableOnDown() const {
    return Navigate(MoveDirection::Down, nullptr);
}

// Compares centres on the screen and keeps the best-scoring control ahead, while noting the
// farthest one behind for wrapping.
Selectable* Selectable::FindSelectable(Vector2 dir, const EventSystem* system) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return nullptr;
    const Vector2 from = rt->screenRect().center();
    Selectable* best = nullptr;
    float bestScore = 0;
    Selectable* farthest = nullptr;
    float farthestDot = 0;
    for (Selectable* s : All()) {
        // Mode None also hides a control from its neighbours' searches, though an explicit link
        // can still lead to it.
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        if (system && !system->Reaches(s->gameObject())) continue;
        const RectTransform* srt = s->GetComponent<RectTransform>();
        if (!srt) continue;
        const Vector2 d = srt->screenRect().center() - from;
        const float dot = Vector2::Dot(dir, d);
        // Controls exactly abreast have dot 0 and are never picked, not even for wrapping. This
        // also keeps a zero distance out of the division below.
        if (dot <= 0) {
            // The farthest one behind is where a wrapping move lands.
            if (-dot > farthestDot) farthestDot = -dot, farthest = s;
            continue;
        }
        // Equals the cosine of the angle off course divided by the distance, so near and straight
        // ahead scores best. Going right, an offset of (100, 0) scores 0.01 and (60, 80) scores
        // 0.006. On a tie the one enabled earlier stays.
        const float score = dot / d.sqrMagnitude();
        if (score > bestScore) bestScore = score, best = s;
    }
    // Wrapping applies when nothing lies ahead. In a row at x 0, 100 and 200, moving right from
    // 200 lands on 0.
    if (!best && navigation.wrapAround) return farthest;
    return best;
}

void Selectable::OnMove(AxisEventData& e) {
    // An inactive target leaves the selection where it is, as does an event without a system.
    if (Selectable* next = Navigate(e.moveDir, e.eventSystem); next && next->isActiveAndEnabled())
        if (e.eventSystem) e.eventSystem->SetSelectedGameObject(next->gameObject());
}

}  // namespace engine
