#pragma once
#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace bw {

/// The hand-state pop-up of the move-set editor: it closes when the pointer leaves it.
class HandStateSelectPanel : public engine::Cloneable<HandStateSelectPanel>,
                             public engine::IPointerExitHandler {
public:
    void OnPointerExit(engine::PointerEventData& eventData) override;
};

}  // namespace bw
