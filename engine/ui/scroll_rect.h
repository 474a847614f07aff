#pragma once
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;
class Scrollbar;

/// Scrolls its content inside a viewport by dragging, the wheel (scrollSensitivity canvas units per line
/// times 20) or its scrollbars. Normalized positions run 0..1: x from the left, y from the bottom (1 is
/// the top). Clamped movement keeps the content covering the viewport. The drag handlers are virtual so a
/// list can scroll by wheel only.
class ScrollRect : public Cloneable<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 1.0f;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    UiEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    void SetHorizontalNormalizedPosition(float x);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void Start() override;
    void LateUpdate() override;
    void OnCloned(const CloneMap& map) override;

protected:
    /// Moves the content by a screen-pixel delta (clamped as set).
    void MoveContent(Vector2 screenDelta);

private:
    RectTransform* View() const;
    void Clamp();
    void SyncScrollbars();
    Vector2 lastNotified_{-1, -1};
    bool syncing_ = false;
    bool hooked_ = false;
};

/// A scroll view that ignores drags (it scrolls by wheel and scrollbar), so its items can be dragged.
class ScrollRectNoDrag : public Cloneable<ScrollRectNoDrag, ScrollRect> {
public:
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
};

}  // namespace engine
