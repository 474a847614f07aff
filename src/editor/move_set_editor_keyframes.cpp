// Keyframe deletion, undo and redo, the preview of the selected move, the play button of the move view, and
// the refreshes the keyframe commands call.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/editor/command_invoker.h"
#include "src/editor/hand_state_select_panel.h"
#include "src/editor/keyframe_commands.h"
#include "src/editor/move_set_editor.h"
#include "src/fighter/player_animator.h"
#include "src/movesets/move_set.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/enum_extensions.h"

namespace bw {

namespace {

/// Runs the editor's play handlers on pointer down and up of its play button.
class PlaySelectedMoveHandler : public engine::Component,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler {
public:
    // SetupPlaySelectedMoveButton fills this in right after adding the component. Both handlers
    // resolve it again at the moment of the event and do nothing if it yields null.
    engine::Ref<MoveSetEditor> editor;
    void OnPointerDown(engine::PointerEventData&) override {
        if (MoveSetEditor* e = editor.get()) e->PlaySelectedMove();
    }
    void OnPointerUp(engine::PointerEventData&) override {
        if (MoveSetEditor* e = editor.get()) e->CancelSelectedMove();
    }
};

}  // namespace

// Works through SetKeyframesCommand, so the deletion goes through the command history. The rig is
// cleared and the menu refreshed even when no move is selected.
void MoveSetEditor::DeleteSelectedSingleMoves() {
    if (selectedMove) {
        // A copy, because the selection is cleared before the command is built. The singly
        // selected keyframe is held apart from the joint selection and has to be appended to it.
        KeyframeList deleted = selectedJointMoves;
        if (selectedSingleMove) deleted.push_back(selectedSingleMove);
        ClearSelectedSingleMoves();
        CommandInvoker::ExecuteCommand(std::make_shared<SetKeyframesCommand>(
            selectedStance, selectedMove, KeyframeList{}, std::move(deleted), std::nullopt, false));
    }
    ClearRig();
    UpdateMoveMenu(true);
}

// Temporary keyframes count as the newest step. While there are some, an undo discards them and
// leaves the command history alone, so it takes a second undo to reach the last command.
void MoveSetEditor::Undo() {
    if (usingTwoHandedRig) SwapTwoHandedRig(false);
    if (!tempSingleMoves.empty())
        ClearTempSingleMoves();
    else
        CommandInvoker::UndoCommand();
}

void MoveSetEditor::Redo() {
    CommandInvoker::RedoCommand();
}

// Shows the selected move at the slider's time, with the temporary keyframes mixed in. Without a
// slider the time is 0.
void MoveSetEditor::PlayAnimation() {
    PlayerAnimator* a = animator.get();
    if (!a || !selectedMove) return;
    if (updateAnimation) a->ClearPreviewHistory();
    a->playingMovePreview = true;
    bool played = false;
    {
        // The temporary keyframes are in the move only for this call: no save, copy or clipboard text may
        // ever hold one, whatever path leaves the scope.
        auto& list = selectedMove->jointMoveList;
        // The length to return to. With 5 stored and 2 temporary keyframes the list holds 7 during
        // PlayMove and 5 again afterwards.
        const size_t before = list.size();
        list.insert(list.end(), tempSingleMoves.begin(), tempSingleMoves.end());
        // A scope guard: the deleter runs because the pointer is not null, also when PlayMove
        // throws. The min keeps resize from growing the list with null entries, should it have
        // become shorter than it was before the insertion.
        const auto restore = std::unique_ptr<void, std::function<void(void*)>>(
            &list, [&list, before](void*) { list.resize(std::min(before, list.size())); });
        played = a->PlayMove(selectedMove, true, true, timeLineSlider ? timeLineSlider->value() : 0.0f, true);
    }
    // One guid is remembered, not a set of them: if A is refused, then B, then A again, the
    // message appears three times, while A refused frame after frame gives one.
    if (!played && refusedPreviewMove_ != selectedMove->guid) {
        // Once per move: the preview runs every frame.
        refusedPreviewMove_ = selectedMove->guid;
        const std::string text = LocalizationHelpers::LocalizedText("move_editor_preview_refused");
        engine::Log::Info(text);
        // The dialog is optional. With no template name, or one that is not registered, the log
        // entry is the sole notice.
        if (!infoDialogTemplate.empty() && engine::Templates::Has(infoDialogTemplate))
            if (engine::GameObject* made = engine::Templates::Instantiate(infoDialogTemplate))
                if (auto* dialog = made->GetComponent<BasicInfoDialog>()) dialog->SetText(text);
    }
    // Runs after a refused move too.
    a->HandleAnimation();
}

void MoveSetEditor::UpdateAnimation() {
    updateAnimation = true;
    if (PlayerAnimator* a = animator.get()) a->ClearPreviewHistory();
}

void MoveSetEditor::PrepareSelectedMoveForUse() {
    if (PlayerAnimator* a = animator.get(); a && selectedMove) a->PrepareMoveForUse(*selectedMove);
}

// Real playback, as opposed to the preview of PlayAnimation. The playing flag and the start time
// are both set before the indicator is refreshed at the end.
void MoveSetEditor::PlaySelectedMove() {
    if (!selectedMove) return;
    playingSelectedMove = true;
    if (PlayerAnimator* a = animator.get()) {
        // PlayAnimation leaves this flag on, so it has to be switched off before the move is
        // played for real.
        a->playingMovePreview = false;
        a->ClearPreviewHistory();
    }
    // The stance is set again ahead of PlayMove, so the order of these two calls matters.
    ResetStance();
    if (PlayerAnimator* a = animator.get()) a->PlayMove(selectedMove, false, false, 0, false);
    movePlayStarted = float(engine::Time::time());
    UpdateTimelinePlayMoveIndicator();
}

// Counterpart of PlaySelectedMove, run when the pointer is released. Setting updateAnimation makes
// the next PlayAnimation clear the preview history before it shows the move again.
void MoveSetEditor::CancelSelectedMove() {
    playingSelectedMove = false;
    updateAnimation = true;
    if (PlayerAnimator* a = animator.get(); a && selectedMove) a->CancelMove(selectedMove->guid);
    UpdateTimelinePlayMoveIndicator();
}

void MoveSetEditor::PlayActiveSelectedMove() {
    if (PlayerAnimator* a = animator.get(); a && selectedMove)
        a->PlayMove(selectedMove, false, false, 0, false);
}

// Looks for a keyframe of the joint at the slider's time, using DoubleEquals rather than an exact
// comparison of the times. The first match in list order decides, and null entries are skipped.
std::optional<HandState> MoveSetEditor::GetCurrentHandStateForJointType(JointType jointType) const {
    if (!selectedMove) return std::nullopt;
    const float now = timeLineSlider ? timeLineSlider->value() : 0.0f;
    for (const auto& k : selectedMove->jointMoveList)
        if (k && k->joint == jointType && Generic::DoubleEquals(k->executionTime, now)) return k->handState;
    return std::nullopt;
}

void MoveSetEditor::UpdateHandStateUI() {
    // A missing state becomes an empty string, so a label is blanked instead of keeping the state
    // of an earlier time.
    auto describe = [this](JointType joint) {
        const std::optional<HandState> state = GetCurrentHandStateForJointType(joint);
        return state ? EnumExtensions::GetDescription(*state) : std::string();
    };
    if (currentHandStateLeft) currentHandStateLeft->text = describe(JointType::WRIST_LEFT);
    if (currentHandStateRight) currentHandStateRight->text = describe(JointType::WRIST_RIGHT);
}

// Replaces the selection with the given keyframes; an empty list leaves nothing selected.
void MoveSetEditor::UpdateUIAfterKeyframeChanges(
    const std::vector<std::shared_ptr<JointMove>>& newSelectedMoves) {
    ClearSelectedSingleMoves();
    for (const auto& k : newSelectedMoves) AddSingleMoveToSelection(k);
    // UpdateMoveMenu refreshes the timeline as well, but it returns early if the view has already
    // switched in this frame. This direct call makes sure that the timeline follows the keyframes
    // in that case too.
    UpdateTimeLineMoves();
    UpdateMoveMenu(false);
}

// Matches by address, so the caller must pass the keyframe held by the move. A copy with equal
// values finds no editor.
void MoveSetEditor::UpdateSingleMoveEditor(const JointMove& keyframe) {
    for (const SingleMoveEditorListItem& item : singleMoveEditorLists)
        if (item.SingleMove.get() == &keyframe) item.UpdateEditor();
}

void MoveSetEditor::UpdateAllSingleMoveEditors() {
    for (const SingleMoveEditorListItem& item : singleMoveEditorLists) item.UpdateEditor();
}

// Run this once per set of widgets, since another call would add a second set of listeners. The
// handlers read selectedMove when they fire, so they need no new registration when another move is
// opened.
void MoveSetEditor::InitInputFieldListeners() {
    if (engine::InputField* name = selectedMoveNameEditor.get())
        name->onEndEdit.AddListener([this](const std::string& text) {
            if (selectedMove) OnNameChanged(selectedMove, text);
        });
    if (engine::Dropdown* layer = selectedMoveLayerEditor.get())
        layer->onValueChanged.AddListener([this, layer](int) { OnLayerChanged(selectedMove, layer); });
    if (engine::Dropdown* types = selectedMoveInputTypeEditor.get())
        types->onValueChanged.AddListener([this, types](int) { OnInputTypeChanged(selectedMove, types); });
    // Buttons that are not assigned are skipped, so a layout may leave some of them out.
    const auto bind = [this](const engine::Ref<engine::Button>& button, std::function<void()> action) {
        if (engine::Button* b = button.get()) b->onClick.AddListener(std::move(action));
    };
    bind(handStateSelectButtonHold, [this] { SetHandHoldState(HandState::Hold); });
    bind(handStateSelectButtonLooseHold, [this] { SetHandHoldState(HandState::LooseHold); });
    bind(handStateSelectButtonNoHold, [this] { SetHandHoldState(HandState::NoHold); });
    bind(handStateSelectButtonEmptyHold, [this] { SetHandHoldState(std::nullopt); });
    bind(buttonSetLeftHandState, [this] { ShowHandStatePanel(JointType::WRIST_LEFT, true); });
    bind(buttonSetRightHandState, [this] { ShowHandStatePanel(JointType::WRIST_RIGHT, true); });
    // The component is added if the panel lacks it, which leaves one placed on the panel
    // beforehand in use.
    if (engine::RectTransform* panel = handStateSelectPanel.get())
        if (!panel->gameObject()->GetComponent<HandStateSelectPanel>())
            panel->gameObject()->AddComponent<HandStateSelectPanel>();
}

// Uses pointer down and up instead of onClick, because the move plays for as long as the button is
// held and a click is reported on release.
void MoveSetEditor::SetupPlaySelectedMoveButton() {
    if (engine::Button* button = playSelectedMoveButton.get())
        button->gameObject()->AddComponent<PlaySelectedMoveHandler>()->editor =
            engine::Ref<MoveSetEditor>(this);
}

}  // namespace bw
