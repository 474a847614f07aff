/*
 * Asks the live editor to hide its hand-state panel on pointer exit, if one exists.
 */
#include "src/editor/hand_state_select_panel.h"

#include "src/editor/move_set_editor.h"

namespace bw {

void HandStateSelectPanel::OnPointerExit(engine::PointerEventData&) {
    if (MoveSetEditor* editor = MoveSetEditor::singleton.get()) editor->HideHandStatePanel();
}

}  // namespace bw
