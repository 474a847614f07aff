#pragma once
#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"

namespace engine {
class InputField;
class RectTransform;
}  // namespace engine

namespace bw {

/// Brings its row into the list's view when navigation selects it.
class InputMoveScrollViewOnSelect : public engine::Cloneable<InputMoveScrollViewOnSelect>,
                                    public engine::ISelectHandler {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> rectTransform;
    void Awake() override;
    void OnSelect(engine::BaseEventData& e) override;
};

/// A list that pointer drags never move (wheel, scrollbars and code still do), so its rows can be dragged.
using ScrollRectNoDrag = engine::ScrollRectNoDrag;

/// Kept for the scenes that carry it: it only forgets its selection when disabled.
class SelectOnInput : public engine::Cloneable<SelectOnInput> {
public:
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::GameObject> selectedObject;
    bool buttonSelected = false;
    void OnDisable() override { buttonSelected = false; }
};

/// Kept for the scenes that carry it; it does nothing.
class VectorValueInput : public engine::Cloneable<VectorValueInput> {
public:
    engine::Ref<engine::InputField> inputField;
};

}  // namespace bw
