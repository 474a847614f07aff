#pragma once
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

/// A value between min and max set by dragging the handle or by navigation. Every set clamps (and rounds
/// with wholeNumbers); onValueChanged runs only when the value really changes, never from the
/// WithoutNotify set. fillRect grows from the start to the value, handleRect sits at it.
class Slider : public Cloneable<Slider, Selectable>, public IDragHandler, public IBeginDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// The value is clamped into the new range (and notified when that changes it).
    void SetRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Mathf::Lerp(min_, max_, t)); }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void Update() override;
    void OnCloned(const CloneMap& map) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

/// A bar whose handle covers size (0..1) of it at value (0..1); numberOfSteps > 1 snaps the value.
class Scrollbar : public Cloneable<Scrollbar, Selectable>, public IDragHandler, public IBeginDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> handleRect;
    int numberOfSteps = 0;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void Update() override;
    void OnCloned(const CloneMap& map) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float value_ = 0, size_ = 0.2f;
    Vector2 grabOffset_;
};

}  // namespace engine
