/*
 * Turns each frame of pointer, navigation and text input into handler calls on game objects.
 * TickAll walks the shared list of enabled systems; Tick has an input module fill a frame and
 * hands it to Process, which runs pointers first, then navigation, then text for whatever is
 * selected by then. Targets come from a raycast through the canvases, followed by a climb up the
 * parents to a component with the wanted handler. Press, hover and drag state is kept per pointer
 * id between frames, and Release ends a press whether the button rose, the pointer vanished or the
 * system was disabled.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Kept in the order of enabling, which current() relies on. The local static is built on first
// use, so it exists whichever system enables first.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> s;
    return s;
}

// Handler interfaces do not derive from Component, so this casts sideways to reach the owning
// object; a null handler simply casts to null.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    auto* c = dynamic_cast<Component*>(FindHandlerInParents<H>(go));
    return c ? c->gameObject() : nullptr;
}

/// Every enabled handler H on go itself, active or not (a released press reaches a hidden object).
template <class H, class F>
void ForEachOn(GameObject* go, F&& f) {
    if (!go) return;
    // Handlers are gathered before the first call because one of them may add or remove
    // components, which would disturb a loop over components().
    std::vector<H*> found;
    for (const auto& c : go->components())
        if (!c->isDestroyRequested() && c->enabled())
            if (auto* h = dynamic_cast<H*>(c.get())) found.push_back(h);
    for (H* h : found) f(*h);
}

template <class H, class F>
void ForEachActiveOn(GameObject* go, F&& f) {
    if (go && go->activeInHierarchy()) ForEachOn<H>(go, std::forward<F>(f));
}

// A null `of` gives false, so hover walks that compare against "nothing under the pointer" run up
// to the root.
bool IsAncestorOrSelf(const GameObject* a, const GameObject* of) {
    for (const GameObject* g = of; g; g = g->ParentObject())
        if (g == a) return true;
    return false;
}

// Visits parents before children, in draw order. `blocked` is passed by value, so a CanvasGroup
// affects only its own subtree, while `depth` is shared by the whole walk.
void VisitGraphics(GameObject* go, bool blocked, int& depth, int order, Vector2 p, const EventSystem& es,
                   std::vector<RaycastResult>& out) {
    if (!go->activeInHierarchy()) return;
    for (auto* g : go->GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) blocked = true;
    for (auto* g : go->GetComponents<Graphic>()) {
        // Counted before the filters, so depth remains the draw position even when earlier
        // graphics are skipped.
        ++depth;
        if (!g->enabled() || !g->raycastTarget || blocked || !es.Reaches(go)) continue;
        if (g->Raycast(p)) out.push_back({go, g, go->name(), order, depth});
    }
    for (Transform* t : go->transform()->children())
        VisitGraphics(t->gameObject(), blocked, depth, order, p, es, out);
}

}  // namespace

// Move, submit, cancel, text and scroll last one frame; pointer positions and buttons stay, so a
// held button remains held until `next` is changed.
void ManualInputModule::Fill(UiInputFrame& frame) {
    frame = next;
    next.move = {};
    next.submit = next.cancel = false;
    next.text.clear();
    for (auto& p : next.pointers) p.scroll = {};
}

// Searches from the back, so the most recently enabled plain system wins over older ones and over
// multiplayer ones.
EventSystem* EventSystem::current() {
    auto& s = Systems();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (!(*it)->isMultiplayer()) return *it;
    return s.empty() ? nullptr : s.back();
}

const std::vector<EventSystem*>& EventSystem::all() {
    return Systems();
}

void EventSystem::OnEnable() {
    auto& s = Systems();
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::Start() {
    // Happens at most once: the flag is set even when nothing was selected, and Tick calls Start
    // itself if it has not run yet.
    if (!firstSelectionDone_ && !selected_ && firstSelectedGameObject)
        SetSelectedGameObject(firstSelectedGameObject.get());
    firstSelectionDone_ = true;
}

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Ends open presses, so a pressed object still gets its pointer-up and a running drag its end.
    for (auto& [id, s] : pointers_) Release(s);
    pointers_.clear();
}

void EventSystem::OnDestroy() {
    std::erase(Systems(), this);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (go && !Reaches(go)) return;
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // Stored before the handlers run, so they already see the new selection. If OnDeselect selects
    // something else, the nested call sends its own OnSelect and the check below drops the
    // outdated one.
    selected_ = go;
    BaseEventData e{this};
    ForEachOn<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    if (selected_.get() == go) ForEachOn<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
    // Canvases come bottom first, overlay ones after camera ones; within one, later graphics draw on top.
    std::vector<RaycastResult> out;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        int depth = 0;
        std::vector<RaycastResult> hits;
        VisitGraphics(c->gameObject(), false, depth, c->sortingOrder, p, *this, hits);
        out.insert(out.end(), hits.begin(), hits.end());
    }
    // Reversed to put the front-most hit first: A1, A2 from a lower canvas and B1 from an overlay
    // become B1, A2, A1.
    std::reverse(out.begin(), out.end());
    return out;
}

// Answers from the hover stored by the last processed frame; it does not raycast again.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, s] : pointers_)
        if ((pointerId == -2 || id == pointerId) && s.data.pointerEnter) return true;
    return false;
}

void EventSystem::TickAll() {
    // Iterates a copy because handlers may enable or disable systems. One removed meanwhile is
    // skipped; one added waits for the next call.
    const auto systems = Systems();
    for (EventSystem* s : systems)
        if (std::find(Systems().begin(), Systems().end(), s) != Systems().end()) s->Tick();
}

void EventSystem::Tick() {
    if (!firstSelectionDone_) Start();
    UiInputFrame frame;
    BaseInputModule* module = nullptr;
    // With several enabled modules the last one wins.
    for (auto* m : GetComponents<BaseInputModule>())
        if (m->enabled()) module = m;
    if (!module) return;
    module->Fill(frame);
    Process(frame);
}

void EventSystem::Process(const UiInputFrame& frame) {
    if (!focused_) return;
    for (auto& [id, s] : pointers_) s.seen = false;
    for (const UiPointerInput& p : frame.pointers) {
        PointerState& s = pointers_[p.pointerId];
        s.seen = true;
        ProcessPointer(s, &p);
    }
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!it->second.seen) {
            // A pointer absent from this frame was lifted: it is released and exits its hover
            // before its state is erased.
            ProcessPointer(it->second, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    ProcessNavigation(frame);
    // Looked up after navigation, so text goes to the object a move has just selected.
    if (GameObject* sel = selected_.get(); sel && sel->activeInHierarchy())
        for (const UiTextEvent& t : frame.text)
            ForEachOn<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnTextInput(t); });
}

void EventSystem::ProcessPointer(PointerState& s, const UiPointerInput* in) {
    PointerEventData& d = s.data;
    d.eventSystem = this;
    if (!in) {
        Release(s);
        GameObject* old = d.pointerEnter.get();
        for (GameObject* g = old; g; g = g->ParentObject())
            ForEachActiveOn<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        d.pointerEnter = nullptr;
        return;
    }
    // A fresh state already carries the mouse id -1, so the id alone cannot reveal a first
    // sighting. A mouse first seen at (500, 300) gets a zero delta instead of a jump of that size.
    const bool first =
        d.pointerId != in->pointerId || (!d.pointerEnter && !d.pointerPress && d.position == Vector2{});
    d.pointerId = in->pointerId;
    d.delta = first ? Vector2{} : in->position - d.position;
    d.position = in->position;
    const auto hits = RaycastAll(in->position);
    GameObject* over = hits.empty() ? nullptr : hits.front().gameObject.get();

    // Hover: exit what is no longer under the pointer, enter what now is, up to the common ancestor.
    GameObject* old = d.pointerEnter.get();
    // Moving from Panel/A to Panel/B exits A and enters B; Panel contains both and hears neither.
    if (old != over) {
        for (GameObject* g = old; g && !IsAncestorOrSelf(g, over); g = g->ParentObject())
            ForEachActiveOn<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        d.pointerEnter = over;
        for (GameObject* g = over; g && !IsAncestorOrSelf(g, old); g = g->ParentObject())
            ForEachActiveOn<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }

    if (in->down[0] && !s.down[0]) {
        d.button = PointerButton::Left;
        d.pressPosition = in->position;
        d.dragging = false;
        // Pressing where no select handler exists clears the selection. This precedes
        // OnPointerDown, so down handlers see the result.
        if (GameObject* sel = HandlerObject<ISelectHandler>(over); sel != selected_.get())
            SetSelectedGameObject(sel);
        GameObject* press = HandlerObject<IPointerDownHandler>(over);
        if (!press) press = HandlerObject<IPointerClickHandler>(over);
        const double now = Time::unscaledTime();
        // Measured from press to press, since lastClickTime holds the press time of the last
        // completed click: presses at 1.0, 1.2 and 1.4 s count 1, 2, 3.
        if (press && press == s.lastClickObject.get() && now - s.lastClickTime < kMultiClickTime)
            ++d.clickCount;
        else
            d.clickCount = 1;
        d.clickTime = now;
        d.pointerPress = press;
        d.pointerDrag = HandlerObject<IDragHandler>(over);
        ForEachActiveOn<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    } else if (in->down[0] && s.down[0]) {
        GameObject* drag = d.pointerDrag.get();
        // Distance is taken from the press point, not the last frame, so slow movement adds up.
        // With a threshold of 10, an offset of 6 does nothing and 10 begins the drag.
        if (drag && !d.dragging && (in->position - d.pressPosition).magnitude() >= pixelDragThreshold) {
            d.dragging = true;
            ForEachOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        if (drag && d.dragging && d.delta != Vector2{})
            ForEachOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    } else if (!in->down[0] && s.down[0]) {
        Release(s);
    }

    // Right and middle buttons click only.
    for (int b = 1; b < 3; ++b) {
        if (in->down[b] && !s.down[b]) s.data.pressPosition = in->position;
        if (!in->down[b] && s.down[b]) {
            if (GameObject* clickObj = HandlerObject<IPointerClickHandler>(over)) {
                // A copy, so the button and click count of a left press in progress stay
                // untouched.
                PointerEventData e = d;
                e.button = PointerButton(b);
                e.clickCount = 1;
                ForEachActiveOn<IPointerClickHandler>(clickObj,
                                                      [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
            }
        }
    }
    if (in->scroll != Vector2{}) {
        d.scrollDelta = in->scroll;
        if (GameObject* target = HandlerObject<IScrollHandler>(over))
            ForEachOn<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
        d.scrollDelta = {};
    }
    // Updated last because the branches above compare against the previous frame's buttons.
    for (int b = 0; b < 3; ++b) s.down[b] = in->down[b];
}

void EventSystem::Release(PointerState& s) {
    PointerEventData& d = s.data;
    const bool wasDown = s.down[0];
    // Cleared before any handler runs, so a nested release of the same press returns at once.
    s.down[0] = false;
    if (!wasDown) return;
    GameObject* press = d.pointerPress.get();
    ForEachOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickObj = HandlerObject<IPointerClickHandler>(d.pointerEnter.get());
    // The click handler under the pointer must be the pressed object itself. If a child with only
    // a down handler took the press, its clickable parent gets no click.
    if (press && clickObj == press) {
        ForEachActiveOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        s.lastClickObject = press;
        s.lastClickTime = d.clickTime;
    }
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag.get())
            ForEachOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

void EventSystem::ProcessNavigation(const UiInputFrame& frame) {
    if (!sendNavigationEvents) {
        // Forgetting the direction makes one still held fire at once when navigation is turned
        // back on.
        heldDir_ = MoveDirection::None;
        return;
    }
    GameObject* sel = selected_.get();
    if (sel && (!sel->activeInHierarchy() || !Reaches(sel))) sel = nullptr;
    MoveDirection dir = MoveDirection::None;
    const Vector2 m = frame.move;
    // The stronger axis wins, ties go horizontal, and 0.5 or less is ignored: (0.7, -0.7) is
    // Right, (0.2, -0.9) is Down, (0.4, 0.3) is None.
    if (std::fabs(m.x) >= std::fabs(m.y) && std::fabs(m.x) > 0.5f)
        dir = m.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    else if (std::fabs(m.y) > 0.5f)
        dir = m.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    const double now = Time::unscaledTime();
    bool fire = false;
    if (dir != MoveDirection::None) {
        // A direction held from 0 s fires at 0, 0.5, 0.6, 0.7 and so on; the small tolerance
        // absorbs rounding. After a long stall it fires once and reschedules from now, without a
        // burst of missed repeats.
        if (dir != heldDir_) {
            fire = true;
            nextRepeat_ = now + kRepeatDelay;
        } else if (now + 1e-6 >= nextRepeat_) {
            fire = true;
            nextRepeat_ += kRepeatRate;
            if (nextRepeat_ < now) nextRepeat_ = now + kRepeatRate;
        }
    }
    heldDir_ = dir;
    if (fire) {
        if (!sel) {
            SetSelectedGameObject(firstSelectedGameObject.get());
        } else {
            AxisEventData e{this, dir, m};
            ForEachActiveOn<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(e); });
        }
    }
    // Read again because the move may have changed the selection. Submit and cancel climb to a
    // parent handler, unlike OnMove.
    sel = selected_.get();
    BaseEventData e{this};
    if (frame.submit && sel)
        if (GameObject* t = HandlerObject<ISubmitHandler>(sel))
            ForEachActiveOn<ISubmitHandler>(t, [&](ISubmitHandler& h) { h.OnSubmit(e); });
    if (frame.cancel && sel)
        if (GameObject* t = HandlerObject<ICancelHandler>(sel))
            ForEachActiveOn<ICancelHandler>(t, [&](ICancelHandler& h) { h.OnCancel(e); });
}

// Without a playerRoot every non-null object is in reach.
bool MultiplayerEventSystem::Reaches(const GameObject* go) const {
    const GameObject* root = playerRoot.get();
    return go && (!root || IsAncestorOrSelf(root, go));
}

}  // namespace engine
