#pragma once
#include "engine/ui/selectable.h"

namespace engine {

/// Runs onClick on a left click or submit while interactable.
class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
};

}  // namespace engine
