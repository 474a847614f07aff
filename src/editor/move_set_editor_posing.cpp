// Where posing plugs into the editor: rigs, joint selection, gizmos, rotation labels, temporary keyframes
// and the hand-state pop-up. Until posing exists these keep the editor's state consistent and do nothing
// else; the clipboard, save, leave and test-fight operations likewise wait for their own code.
#include "engine/physics/raycast_hit.h"
#include "engine/ui/event_system.h"
#include "src/editor/move_set_editor.h"

namespace bw {

void MoveSetEditor::SwapRig(std::optional<bool>, bool) {}
void MoveSetEditor::SwapTwoHandedRig(std::optional<bool>) {}
void MoveSetEditor::CheckRigMode() {}
void MoveSetEditor::SetupGizmoForJoint() {}
void MoveSetEditor::UpdateGizmoPosition() {}
void MoveSetEditor::ClearRig() {}

void MoveSetEditor::ClearTempSingleMoves() {
    tempSingleMove = nullptr;
    tempSingleMoves.clear();
}

void MoveSetEditor::FillJointFilters() {}
void MoveSetEditor::HandleJointSelect() {}
void MoveSetEditor::CalculateGizmoChange() {}

bool MoveSetEditor::dragginGizmo() const {
    return !draggingPhysicalAxis.empty() || !draggingAnimationAxis.empty();
}

void MoveSetEditor::ClearSelectedJoint() {
    selectedJoint.reset();
    selectedRigTarget.reset();
}

void MoveSetEditor::SelectJointOfKeyframe(const JointMove&) {}

bool MoveSetEditor::PressRotationalLabel(engine::GameObject&) {
    return false;
}

void MoveSetEditor::RotationalLabelAddToValue(float) {}

std::vector<engine::RaycastHit> MoveSetEditor::RaycastPhysicsMouse() const {
    return {};
}

void MoveSetEditor::HandleRigAnimations() {}
void MoveSetEditor::RecalculateRigTargetPosition() {}
void MoveSetEditor::SetRigDoAnimation(bool) {}
void MoveSetEditor::SetRigsActive(bool) {}

std::optional<engine::Vector3> MoveSetEditor::SelectedRigTargetPosition() const {
    return std::nullopt;
}

engine::Transform* MoveSetEditor::SelectedJointPhysicsBone() const {
    return nullptr;
}

engine::Transform* MoveSetEditor::SelectedJointAnimatedBone() const {
    return nullptr;
}

void MoveSetEditor::CreateTempSingleMove() {}
void MoveSetEditor::CreateKeyframe() {}
void MoveSetEditor::HandleMouseRightClick() {}
void MoveSetEditor::ShowHandStatePanel(JointType, bool) {}

void MoveSetEditor::HideHandStatePanel() {
    selectedJointTypeForHandState.reset();
}

void MoveSetEditor::SetHandHoldState(std::optional<HandState>) {
    HideHandStatePanel();
}

void MoveSetEditor::CopyPerformed() {}
void MoveSetEditor::PastePerformed() {}
void MoveSetEditor::SaveButtonPress() {}
void MoveSetEditor::LeaveConfirm() {}

}  // namespace bw
