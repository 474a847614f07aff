#include "src/editor/move_set_editor_view.h"

namespace bw {

bool MoveSetEditorView::CheckCurrentView(const Stance*, const Move*, bool equipment) {
    return equipment;
}

MoveSetEditorView& MoveSetEditorView::Current() {
    static MoveSetEditorView none;
    if (MoveSetEditorView* view = EditorServices::editorView.get()) return *view;
    return none;
}

}  // namespace bw
