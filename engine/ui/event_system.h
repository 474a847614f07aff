#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

class EventSystem;
class Graphic;

// ---- What the event system hears: one frame of UI input, filled by an input module --------------------

enum class PointerButton { Left, Right, Middle };

/// One pointer this frame: a mouse (id -1) or a touch (its finger id), in screen pixels (origin bottom
/// left). A pointer missing from a later frame has been lifted.
struct UiPointerInput {
    int pointerId = -1;
    Vector2 position;
    bool down[3] = {false, false, false};
    /// Wheel or two-finger scroll this frame, in lines (+y up).
    Vector2 scroll;
};

/// Keys a focused text field edits with.
enum class UiKey {
    None,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Enter,
    Escape,
    SelectAll,
    Copy,
    Cut,
    Paste
};

/// Text typed this frame: committed text, the IME's composition (empty when it ends) or an editing key.
struct UiTextEvent {
    enum class Kind { Text, Composition, Key };
    Kind kind = Kind::Text;
    std::string text;
    /// Caret inside the composition, in characters.
    int cursor = 0;
    UiKey key = UiKey::None;
    bool shift = false;
};

struct UiInputFrame {
    std::vector<UiPointerInput> pointers;
    /// Navigation held this frame (-1..1 per axis); the event system repeats it.
    Vector2 move;
    bool submit = false;
    bool cancel = false;
    std::vector<UiTextEvent> text;
};

/// Fills a frame of input for the event system on its object.
class BaseInputModule : public Component {
public:
    virtual void Fill(UiInputFrame& frame) = 0;
};

/// An input module driven by code: tests and tools set `next`, which is used for one frame (pointers
/// stay as set until changed).
class ManualInputModule : public Cloneable<ManualInputModule, BaseInputModule> {
public:
    UiInputFrame next;
    void Fill(UiInputFrame& frame) override;
};

// ---- Event data and handlers ----------------------------------------------------------------------------

struct PointerEventData {
    EventSystem* eventSystem = nullptr;
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    double clickTime = 0;
    bool dragging = false;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
};

enum class MoveDirection { Left, Up, Right, Down, None };

struct AxisEventData {
    EventSystem* eventSystem = nullptr;
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

struct BaseEventData {
    EventSystem* eventSystem = nullptr;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& e) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& e) = 0;
};
/// Gets the frame's text events while its object is selected.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const UiTextEvent& e) = 0;
};

/// The first component of type H on go or up its parents (active ones), or null.
template <class H>
H* FindHandlerInParents(GameObject* go);

struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    std::string name;
    /// Canvas sorting order and draw position; results come front to back.
    int sortingOrder = 0;
    int depth = 0;
};

// ---- The event system ----------------------------------------------------------------------------------

/// Turns a frame of input into UI events: pointers (each id with its own press, drag and hover),
/// selection, key and pad navigation with repeat, submit, cancel and text to the selected object.
/// It runs in the frame's input slot after the devices update; Process runs one frame by hand (tests).
///
/// A press goes to the nearest pointer-down handler above the top-most hit; its pointer-up (and the end
/// of a drag) goes to that object wherever the pointer is released, even when it was deactivated
/// meanwhile. A drag goes to the nearest drag handler above the press. A click needs the release over the
/// same click handler; presses within 0.3 s on the same object count up clickCount.
class EventSystem : public Cloneable<EventSystem> {
public:
    /// The plain event system in charge, else the last enabled one; null when none.
    static EventSystem* current();
    static const std::vector<EventSystem*>& all();

    Ref<GameObject> firstSelectedGameObject;
    /// Navigation, submit and cancel are delivered; pointers work either way.
    bool sendNavigationEvents = true;
    /// Pixels a pressed pointer moves before a drag begins.
    float pixelDragThreshold = 10.0f;
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatRate = 0.1f;
    static constexpr double kMultiClickTime = 0.3;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    /// False while the application has lost focus: input is ignored.
    bool isFocused() const { return focused_; }
    void OnApplicationFocus(bool focused) { focused_ = focused; }

    /// Whether the pointer (any, with -2) is over a UI graphic this event system can reach.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Everything that catches the pointer at a screen point, front to back.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;

    /// One frame: reads the input module (if any) and delivers its events. The first frame selects
    /// firstSelectedGameObject when nothing is selected.
    void Tick();
    /// Delivers one frame of input.
    void Process(const UiInputFrame& frame);

    /// Whether an object lies under this system's reach (every object for the plain kind).
    virtual bool Reaches(const GameObject* go) const { return go != nullptr; }
    virtual bool isMultiplayer() const { return false; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Runs every enabled event system once (the frame's UI input step).
    static void TickAll();

private:
    struct PointerState {
        PointerEventData data;
        bool down[3] = {false, false, false};
        Ref<GameObject> lastClickObject;
        double lastClickTime = -10;
        bool seen = false;
    };
    void ProcessPointer(PointerState& s, const UiPointerInput* in);
    void Release(PointerState& s);
    void ProcessNavigation(const UiInputFrame& frame);

    Ref<GameObject> selected_;
    bool focused_ = true;
    std::map<int, PointerState> pointers_;
    MoveDirection heldDir_ = MoveDirection::None;
    bool firstSelectionDone_ = false;
    double nextRepeat_ = 0;
};

/// An event system for one player: it reaches only objects under playerRoot (hits, navigation and
/// selection stay there) and is fed by that player's own input module.
class MultiplayerEventSystem : public Cloneable<MultiplayerEventSystem, EventSystem> {
public:
    Ref<GameObject> playerRoot;
    bool Reaches(const GameObject* go) const override;
    bool isMultiplayer() const override { return true; }
};

template <class H>
H* FindHandlerInParents(GameObject* go) {
    for (GameObject* g = go; g; g = g->ParentObject()) {
        if (!g->activeInHierarchy()) continue;
        for (const auto& c : g->components())
            if (!c->isDestroyRequested() && c->enabled())
                if (auto* h = dynamic_cast<H*>(c.get())) return h;
    }
    return nullptr;
}

}  // namespace engine

#include "engine/core/game_object.h"
