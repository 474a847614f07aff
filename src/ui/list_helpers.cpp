/*
 * Scrolls a list to the row just selected: Awake caches the row's own RectTransform, and OnSelect
 * passes it to SnapScrollViewTo with scrollRect.
 */
#include "src/ui/list_helpers.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "src/ui/ui_helpers.h"

namespace bw {

void InputMoveScrollViewOnSelect::Awake() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void InputMoveScrollViewOnSelect::OnSelect(engine::BaseEventData&) {
    Utils::UIHelpers::SnapScrollViewTo(rectTransform.get(), scrollRect.get());
}

}  // namespace bw
