#pragma once
#include <vector>

#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class RectTransform;

/// The tints of a selectable's target graphic per state, times colorMultiplier, faded over fadeDuration
/// seconds of real time. It may be rewritten at any time; the next frame shows it.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable;

/// Where navigation goes from a selectable. Explicit uses the four targets as set; Automatic picks the
/// nearest selectable in the direction; Horizontal and Vertical allow only that axis. With wrapAround an
/// automatic move past the last element wraps to the farthest one on the other side.
struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    bool wrapAround = false;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

/// The base of every control: colour states, interactable, navigation, selection and the pointer
/// handlers (all virtual, so a control takes only what it needs).
class Selectable : public Cloneable<Selectable>,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    ColorBlock colors;
    Navigation navigation;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// interactable and every canvas group above allows interaction.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return selected_; }

    /// Makes this the selected object of the event system that reaches it.
    void Select();
    virtual Selectable* FindSelectableOnLeft() const;
    virtual Selectable* FindSelectableOnRight() const;
    virtual Selectable* FindSelectableOnUp() const;
    virtual Selectable* FindSelectableOnDown() const;
    /// The nearest reachable selectable in a screen direction (wrapping when navigation says so).
    Selectable* FindSelectable(Vector2 direction, const EventSystem* system = nullptr) const;

    static const std::vector<Selectable*>& allSelectables();

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCloned(const CloneMap& map) override;

protected:
    /// Applies the state's tint to the target graphic.
    void DoStateTransition(bool instant);
    Selectable* Navigate(MoveDirection dir, const EventSystem* system) const;

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace engine
