// Posing: joint and handle selection, the gizmos and their drags, the rigs, temporary keyframes, the joint
// filter, committing keyframes and the hand-state pop-up.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/editor/command_invoker.h"
#include "src/editor/gizmo_math.h"
#include "src/editor/joint_picking.h"
#include "src/editor/keyframe_commands.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/rig_hint.h"
#include "src/editor/rig_manager.h"
#include "src/editor/rotational_label.h"
#include "src/editor/selected_joint.h"
#include "src/fighter/configurable_joint_script.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/user_controls.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"
#include "src/ui/ui_helpers.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Utils::ButtonState;
using Utils::UIHelpers;

// A missing button, or one without a text child, is skipped, so callers need not check whether the
// button exists.
void SetCaption(engine::Button* button, const char* caption) {
    if (!button) return;
    if (auto* text = button->GetComponentInChildren<engine::Text>(true)) text->text = caption;
}

void Show(const engine::Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

bool IsWrist(JointType joint) {
    return joint == JointType::WRIST_RIGHT || joint == JointType::WRIST_LEFT;
}

}  // namespace

// --- Picking and selection.

std::vector<engine::RaycastHit> MoveSetEditor::RaycastPhysicsMouse() const {
    // With no active camera, or no camera component on it, the result is an empty list, so callers
    // handle that case like a click that hit nothing.
    if (!activeCamera) return {};
    auto* camera = activeCamera->GetComponent<engine::Camera>();
    if (!camera) return {};
    const engine::Ray ray = camera->ScreenPointToRay(PointerPosition());
    // Every collider along the ray is returned rather than one chosen hit. The pick functions
    // decide which hit counts, and selection and the hand-state pop-up apply different ones.
    return engine::Physics::RaycastAll(ray.origin, ray.direction);
}

void MoveSetEditor::HandleJointSelect() {
    // A click selects only on the frame the button goes down, with no gizmo axis held and with
    // RaycastMouse() returning nothing. Without the drag check, grabbing a gizmo in front of a
    // joint could change the selection under it.
    if (dragginGizmo() || inputState != PointerInputState::PressedThisFrame || !RaycastMouse().empty())
        return;
    const JointPicking::Pick pick = JointPicking::PickForSelection(RaycastPhysicsMouse(), usingIKRig);
    // A miss keeps the current selection. Clicking empty space does not deselect.
    if (!pick.picked || dragginGizmo()) return;
    if (usingIKRig)
        SetSelectedRig(pick.picked);
    else
        SetSelectedJoint(nullptr, pick.picked);
}

// The joint can be given from either side. An animation joint is matched by name in the animator's
// joint list to find its physics partner, which then replaces the first argument. Given only the
// physics joint, the animation side comes from the script that drives it. Both routes then share
// the same resolution below, and a joint that cannot be resolved on both sides leaves the old
// selection untouched.
void MoveSetEditor::SetSelectedJoint(GameObject* physicsJoint, GameObject* animationJoint) {
    auto joint = std::make_shared<SelectedJoint>();
    PlayerAnimator* a = animator.get();
    if (a) a->InitializePlayerAnimator();
    if (animationJoint && a)
        for (const FighterJoint& f : a->FighterJoints)
            if (f.joint && f.joint->name() == animationJoint->name()) {
                physicsJoint = f.physicsJoint.get();
                joint->JointType = f.jointType;
                break;
            }
    if (physicsJoint) {
        joint->PhysicsJoint = physicsJoint;
        // The script may sit on the physics joint itself or on one of its ancestors, so the search
        // climbs the parents and stops at the first script whose target has the same name as the
        // physics joint.
        for (GameObject* g = physicsJoint; g && !joint->JointScript; g = g->ParentObject())
            for (ConfigurableJointScript* script : g->GetComponents<ConfigurableJointScript>())
                if (script->target && script->target->name() == physicsJoint->name()) {
                    joint->JointScript = script;
                    joint->AnimationJoint = script->target->gameObject();
                    break;
                }
        // When the caller passed only a physics joint, this is the one place where the joint type
        // is found. It is looked up by the animation joint's name.
        if (joint->AnimationJoint && a)
            for (const FighterJoint& f : a->FighterJoints)
                if (f.joint && f.joint->name() == joint->AnimationJoint->name())
                    joint->JointType = f.jointType;
    }
    if (!joint->AnimationJoint || !joint->PhysicsJoint) return;
    selectedJoint = joint;
    // The selected and the temporary keyframe must belong to the selected joint, or a later drag
    // would write one joint's rotation into another's keyframe. The temporary one stays in
    // tempSingleMoves, so coming back to that joint and dragging picks it up again through
    // CreateTempSingleMove.
    if (selectedSingleMove && selectedSingleMove->joint != joint->JointType) selectedSingleMove = nullptr;
    if (tempSingleMove && tempSingleMove->joint != joint->JointType) tempSingleMove = nullptr;
    UpdateTimeLineMoves();
    SetupGizmoForJoint();
}

void MoveSetEditor::SetSelectedRig(GameObject* rigObject) {
    if (!rigObject) return;
    // The handle is either a rig itself or a hint that points to its rig. An object with neither
    // component is still selected, but with a null Rig, which is why later code tests Rig before
    // reading it.
    auto target = std::make_shared<SelectedRigTarget>();
    target->gameObject = rigObject;
    if (SimpleRig* rig = rigObject->GetComponent<SimpleRig>()) {
        target->Rig = rig;
    } else if (RigHint* hint = rigObject->GetComponent<RigHint>()) {
        target->Rig = hint->simpleRig;
        target->isHint = true;
    }
    selectedRigTarget = target;
    SetupGizmoForJoint();
}

void MoveSetEditor::SetSelectedHandByRig(GameObject* object) {
    if (!object) return;
    // Only rigs whose tip is a wrist have a hand state, so a right click on any other rig opens
    // nothing.
    if (auto* rig = object->GetComponent<SimpleThreePointIKRig>(); rig && IsWrist(rig->jointTypeTip))
        ShowHandStatePanel(rig->jointTypeTip, false);
}

// The hand meshes are recognised by their exact object names, so renaming either object stops the
// pop-up from opening for it.
void MoveSetEditor::SetSelectedHandByMeshObject(GameObject* object) {
    if (!object) return;
    if (object->name() == "WRIST_LEFT") ShowHandStatePanel(JointType::WRIST_LEFT, false);
    if (object->name() == "WRIST_RIGHT") ShowHandStatePanel(JointType::WRIST_RIGHT, false);
}

void MoveSetEditor::ClearSelectedGizmoTargets() {
    selectedJoint.reset();
    selectedRigTarget.reset();
    SetupGizmoForJoint();
}

// Unlike ClearSelectedGizmoTargets, this does not refresh the gizmos. They keep their last
// visibility until SetupGizmoForJoint runs again.
void MoveSetEditor::ClearSelectedJoint() {
    selectedJoint.reset();
    selectedRigTarget.reset();
}

void MoveSetEditor::SelectJointOfKeyframe(const JointMove& keyframe) {
    // Passing the physics joint and no animation joint makes SetSelectedJoint resolve the rest
    // from the driving script. A keyframe whose joint the animator does not know changes nothing.
    if (FighterJoint* f = animator ? animator->GetFighterJointPublic(keyframe.joint) : nullptr)
        SetSelectedJoint(f->physicsJoint.get(), nullptr);
}

// --- Gizmos.

void MoveSetEditor::SetupGizmoForJoint() {
    const auto axes = [this](const std::string& shown) {
        for (const char* axis : {"x", "y", "z"}) SetGizmoAxisVisibility(shown, axis);
    };
    if (usingIKRig) {
        // The axes are shared state on the gizmos, so a limit left by an earlier joint or by the
        // two-handed hand is lifted before new limits apply.
        axes("xyz");
        Show(physicsRotationGizmo, false);
        Show(animationRotationGizmo, false);
        Show(animationPositionGizmo, false);
        // This may change rigEditMode, so it has to run before the mode decides which gizmo to
        // show, and before the button caption is updated at the end.
        CheckRigMode();
        if (selectedRigTarget && selectedMove) {
            if (rigEditMode == EditMode::Rotate && selectedRigTarget->gameObject) {
                Show(animationRotationGizmo, true);
            } else {
                // With both hands on the weapon rig the selected hand handle can only slide along
                // one line, so just the z arrow is left. CalculateGizmoChange holds the handle to
                // that line as well.
                if (twoHandedRigAndHandSelected()) axes("z");
                Show(animationPositionGizmo, true);
            }
        }
    } else {
        Show(animationPositionGizmo, false);
        const bool shown = selectedJoint && selectedMove;
        Show(physicsRotationGizmo, shown);
        Show(animationRotationGizmo, shown);
        // Only the axes the joint can turn about are shown. A joint whose axes are "x" gets one
        // ring, and RotateJoint treats the same joints separately.
        if (shown) axes(MoveClassHelpers::GetAxesForJointType(selectedJoint->JointType));
    }
    UpdateSwapEditModeButton();
    UpdateGizmoPosition();
}

void MoveSetEditor::SetGizmoAxisVisibility(const std::string& axesForJoint, const std::string& axis) {
    GizmoMath::SetGizmoAxisVisibility(
        {physicsRotationGizmo.get(), animationRotationGizmo.get(), animationPositionGizmo.get()},
        axesForJoint, axis);
}

// Gizmos take the target's rotation as well as its position, so their axes line up with the local
// axes of the bone or handle. In joint mode two gizmos are placed, one on the physics bone and one
// on the animated bone.
void MoveSetEditor::UpdateGizmoPosition() {
    const auto place = [](const engine::Ref<GameObject>& gizmo, const Transform& at) {
        if (gizmo) gizmo->transform()->SetPositionAndRotation(at.position(), at.rotation());
    };
    if (usingIKRig) {
        if (selectedRigTarget && selectedRigTarget->gameObject)
            place(rigEditMode == EditMode::Rotate ? animationRotationGizmo : animationPositionGizmo,
                  *selectedRigTarget->gameObject->transform());
    } else if (selectedJoint) {
        if (selectedJoint->PhysicsJoint)
            place(physicsRotationGizmo, *selectedJoint->PhysicsJoint->transform());
        if (selectedJoint->AnimationJoint)
            place(animationRotationGizmo, *selectedJoint->AnimationJoint->transform());
    }
}

bool MoveSetEditor::dragginGizmo() const {
    // An empty axis name means no drag. The two strings cover all gizmos between them, because rig
    // mode reuses the physical axis for the position gizmo and the animation axis for the rotation
    // gizmo.
    return !draggingPhysicalAxis.empty() || !draggingAnimationAxis.empty();
}

// Applies one frame of a gizmo drag. In rig mode it turns or moves the selected handle and writes
// no keyframe. In joint mode it turns the animated bone and records the result in a temporary
// keyframe, whichever of the two rotation gizmos is held.
void MoveSetEditor::CalculateGizmoChange() {
    const Vector2 pointer = PointerPosition();
    if (usingIKRig) {
        const bool rotate = rigEditMode == EditMode::Rotate;
        GameObject* gizmo = (rotate ? animationRotationGizmo : animationPositionGizmo).get();
        const std::string& axis = rotate ? draggingAnimationAxis : draggingPhysicalAxis;
        GameObject* handle = selectedRigTarget ? selectedRigTarget->gameObject.get() : nullptr;
        if (handle && gizmo && animationCamera) {
            if (rotate) {
                RotateJoint(GetRotationAngle(animationCamera.get(), gizmo, axis));
            } else if (auto* camera = animationCamera->GetComponent<engine::Camera>()) {
                Transform& h = *handle->transform();
                const Vector3 direction = GizmoMath::AxisVector(h, axis);
                // The pointer ray is reduced to the nearest point on the dragged axis, so mouse
                // movement across the axis has no effect. When no such point can be found the
                // handle stays where it is for this frame.
                const std::optional<Vector3> p =
                    GizmoMath::ClosestPointOnAxis(camera->ScreenPointToRay(pointer), h.position(), direction);
                // The first frame only stores how far from the handle the axis was grabbed, so the
                // handle does not jump to the pointer. For example, a grab 0.2 ahead of the handle
                // stores 0.2, and when the pointer later reaches 0.5 on the axis the handle is
                // placed at 0.3.
                if (p && !distanceToGizmoHoldPosition) {
                    distanceToGizmoHoldPosition = Vector3::Distance(h.position(), *p);
                } else if (p) {
                    const Vector3 before = h.localPosition();
                    h.SetPosition(*p - direction * *distanceToGizmoHoldPosition);
                    // The two-handed hand may change only its local y. Its local x and z are put
                    // back to the values from before the move, whatever the dragged direction
                    // added to them.
                    if (twoHandedRigAndHandSelected())
                        h.SetLocalPosition(Vector3(before.x, h.localPosition().y, before.z));
                    UpdateGizmoPosition();
                }
            }
        }
    } else if (selectedJoint) {
        const bool animation = !draggingAnimationAxis.empty();
        GameObject* camera = (animation ? animationCamera : physicsCamera).get();
        GameObject* gizmo = (animation ? animationRotationGizmo : physicsRotationGizmo).get();
        // Dragging never edits a committed keyframe directly. It is deselected first, and the new
        // pose goes into a temporary keyframe until CreateKeyframe commits it.
        if (selectedSingleMove) {
            ClearSelectedSingleMoves();
            UpdateTimeLineMoves();
        }
        // This must come before RotateJoint, which writes the new rotation into tempSingleMove and
        // would otherwise have nothing to record into.
        if (!tempSingleMove) CreateTempSingleMove();
        if (camera && gizmo)
            RotateJoint(
                GetRotationAngle(camera, gizmo, animation ? draggingAnimationAxis : draggingPhysicalAxis));
    }
    // Stored only after the rotation is computed, because GetRotationAngle compares the current
    // pointer with this value. Updating it earlier would make every step zero.
    previousMousePosition = pointer;
    UpdateAnimation();
}

Vector3 MoveSetEditor::GetRotationAngle(GameObject* camera, GameObject* gizmo,
                                        const std::string& axis) const {
    // The mouse stands in for touch 0: the left button held is the touch pressed.
    const PointerInputState state = GetPointerInputState();
    // A rotation is produced only while the pointer is held down. In every other state the answer
    // is zero, as it is when the camera or gizmo is missing.
    if (state != PointerInputState::Pressed && state != PointerInputState::PressedThisFrame)
        return Vector3::zero;
    auto* c = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    if (!c || !gizmo) return Vector3::zero;
    return GizmoMath::GetRotationAngle(*c, *gizmo->transform(), axis, PointerPosition(),
                                       previousMousePosition);
}

void MoveSetEditor::RotateJoint(Vector3 rotation) {
    if (usingIKRig) {
        if (!selectedRigTarget || !selectedRigTarget->gameObject) return;
        // The hip is turned by a separate rule, selected by this flag. The joint branch below
        // passes the same flag for the hip bone, so both modes turn it alike.
        const bool hip = selectedRigTarget->Rig && selectedRigTarget->Rig->jointTypeBase == JointType::HIP;
        GizmoMath::RotateLocal(*selectedRigTarget->gameObject->transform(), rotation, hip);
        return;
    }
    if (!selectedJoint || !selectedJoint->AnimationJoint) return;
    Transform& bone = *selectedJoint->AnimationJoint->transform();
    // Joints that bend about x alone go through RotateKnee, which gets the temporary keyframe as
    // well as the bone. The early return matters, since reading the bone's angles back afterwards
    // would overwrite the keyframe with values taken from the transform.
    if (MoveClassHelpers::GetAxesForJointType(selectedJoint->JointType) == "x") {
        if (tempSingleMove) GizmoMath::RotateKnee(*tempSingleMove, bone, rotation.x);
        return;
    }
    GizmoMath::RotateLocal(bone, rotation, selectedJoint->JointType == JointType::HIP);
    SetTempSingleMoveRotation();
}

Vector3 MoveSetEditor::GetRotationForHips(Vector3 targetCurrentRotation, Vector3 rotation) const {
    return GizmoMath::GetRotationForHips(targetCurrentRotation, rotation);
}

// --- Temporary keyframes.

std::shared_ptr<JointMove> MoveSetEditor::CreateTempSingleMove() {
    if (!selectedJoint) return nullptr;
    for (const auto& move : tempSingleMoves)
        if (move->joint == selectedJoint->JointType) return tempSingleMove = move;
    auto move = std::make_shared<JointMove>();
    move->joint = selectedJoint->JointType;
    move->executionTime = timeLineSlider ? timeLineSlider->value() : 0.0f;
    move->temp = true;
    tempSingleMoves.push_back(move);
    return tempSingleMove = move;
}

void MoveSetEditor::SetTempSingleMoveRotation() {
    if (!tempSingleMove || !selectedJoint || !selectedJoint->AnimationJoint) return;
    tempSingleMove->targetRotation.SetValues(Generic::ConvertToNegativeAndPositiveRotation(
        selectedJoint->AnimationJoint->transform()->localEulerAngles()));
}

// The given keyframe replaces any temporary one for the same joint. The caller's object itself is
// marked temporary and moved to the slider's time, not a copy of it.
void MoveSetEditor::AddTempSingleMove(const std::shared_ptr<JointMove>& newMove) {
    if (!newMove) return;
    std::erase_if(tempSingleMoves, [&](const auto& m) { return m->joint == newMove->joint; });
    newMove->temp = true;
    newMove->executionTime = timeLineSlider ? timeLineSlider->value() : 0.0f;
    tempSingleMoves.push_back(newMove);
}

// A null list means no temporary keyframes. Otherwise the list is replaced, but the keyframe
// objects are shared with the caller, so later edits show on both sides.
void MoveSetEditor::SetTempSingleMoves(const std::vector<std::shared_ptr<JointMove>>* moves) {
    tempSingleMoves.clear();
    if (moves) tempSingleMoves = *moves;
}

void MoveSetEditor::ClearTempSingleMoves() {
    tempSingleMove = nullptr;
    tempSingleMoves.clear();
    ClearRig();
}

// --- Rig switches.

void MoveSetEditor::ClearRig() {
    if (rigManager) rigManager->SetDoAnimation(false);
    reActivateRig = true;
    if (usingIKRig && rigManager) rigManager->RecalculateTargetPosition();
}

// Without a forced mode this is a real switch between joint and rig posing. With one, the rigs,
// caption and two-handed button follow the given value but usingIKRig keeps its own. Forcing false
// in rig mode therefore deactivates the rigs while the editor still counts as being in rig mode.
void MoveSetEditor::SwapRig(std::optional<bool> forcedMode, bool swapTwoHandedMode) {
    if (swapTwoHandedMode) SwapTwoHandedRig(false);
    if (!forcedMode) {
        // A selected joint has no meaning in rig mode, nor a handle in joint mode, so both go
        // before the switch. The gizmos are set up after the flag flips because they depend on it.
        selectedJoint.reset();
        selectedRigTarget.reset();
        usingIKRig = !usingIKRig;
        SetupGizmoForJoint();
    }
    const bool mode = forcedMode.value_or(usingIKRig);
    if (rigManager) rigManager->SetActive(mode);
    SetCaption(swapRigButton.get(), mode ? "开启骨骼绑定" : "禁用骨骼绑定");
    if (twoHandedRigButton) twoHandedRigButton->gameObject()->SetActive(mode);
    UpdateAnimation();
}

void MoveSetEditor::SwapTwoHandedRig(std::optional<bool> forcedMode) {
    usingTwoHandedRig = forcedMode.value_or(!usingTwoHandedRig);
    if (rigManager && rigManager->twoHandedRig) rigManager->twoHandedRig->SetActive(usingTwoHandedRig);
    SetupGizmoForJoint();
    SetCaption(twoHandedRigButton.get(), usingTwoHandedRig ? "双手" : "单手");
    // A hand handle selected in two-handed mode is dropped when that mode ends, and the gizmos are
    // set up again so that none stays on it. Hints and handles of other rigs remain selected.
    if (!usingTwoHandedRig && selectedRigTarget && selectedRigTarget->Rig && selectedRigTarget->Rig->isHand &&
        !selectedRigTarget->isHint) {
        selectedJoint.reset();
        selectedRigTarget.reset();
        SetupGizmoForJoint();
    }
    UpdateAnimation();
}

bool MoveSetEditor::twoHandedRigAndHandSelected() const {
    return selectedRigTarget && usingTwoHandedRig && !selectedRigTarget->isHint && selectedRigTarget->Rig &&
           selectedRigTarget->Rig->isHand;
}

void MoveSetEditor::CheckRigMode() {
    // The hip handle only turns: moving it would move the animated hip where no keyframe keeps it.
    if (selectedRigTarget && !selectedRigTarget->isHint && selectedRigTarget->Rig &&
        selectedRigTarget->Rig->jointTypeBase == JointType::HIP)
        rigEditMode = EditMode::Rotate;
    else if (rigEditMode == EditMode::Rotate &&
             ((selectedRigTarget && !selectedRigTarget->canRotate()) || twoHandedRigAndHandSelected()))
        rigEditMode = EditMode::Move;
}

void MoveSetEditor::UpdateSwapEditModeButton() {
    if (!swapEditModeButton) return;
    SetCaption(swapEditModeButton.get(), rigEditMode == EditMode::Rotate ? "旋转" : "移动");
    // With no handle selected the button stays visible in rig mode, so the mode can be chosen
    // before picking a handle.
    swapEditModeButton->gameObject()->SetActive(usingIKRig &&
                                                (!selectedRigTarget || selectedRigTarget->canRotate()));
}

void MoveSetEditor::SetEditMode(EditMode mode) {
    rigEditMode = mode;
    // The requested mode is only a wish, since the selected handle can overrule it. Swapping on
    // the hip asks for Move and ends up in Rotate again. SetupGizmoForJoint repeats this check
    // only in rig mode, so the call here also covers joint mode.
    CheckRigMode();
    SetupGizmoForJoint();
}

void MoveSetEditor::SwapEditMode() {
    SetEditMode(rigEditMode == EditMode::Move ? EditMode::Rotate : EditMode::Move);
}

void MoveSetEditor::HandleRigAnimations() {
    if (rigManager) rigManager->HandleRigAnimations();
}

void MoveSetEditor::RecalculateRigTargetPosition() {
    if (rigManager) rigManager->RecalculateTargetPosition();
}

void MoveSetEditor::SetRigDoAnimation(bool doAnimation) {
    if (rigManager) rigManager->SetDoAnimation(doAnimation);
}

void MoveSetEditor::SetRigsActive(bool active) {
    if (rigManager) rigManager->SetActive(active);
}

std::optional<Vector3> MoveSetEditor::SelectedRigTargetPosition() const {
    if (!usingIKRig || !selectedRigTarget || !selectedRigTarget->gameObject) return std::nullopt;
    return selectedRigTarget->gameObject->transform()->position();
}

Transform* MoveSetEditor::SelectedJointPhysicsBone() const {
    return selectedJoint && selectedJoint->PhysicsJoint ? selectedJoint->PhysicsJoint->transform() : nullptr;
}

Transform* MoveSetEditor::SelectedJointAnimatedBone() const {
    return selectedJoint && selectedJoint->AnimationJoint ? selectedJoint->AnimationJoint->transform()
                                                          : nullptr;
}

// --- Rotation labels.

bool MoveSetEditor::PressRotationalLabel(GameObject& element) {
    auto* label = element.GetComponent<RotationalLabel>();
    if (!label) return false;
    // Pressing a label whose field cannot be edited clears the label selection but still returns
    // true, since a label was pressed. An element without a label returns false and keeps the
    // earlier selection.
    selectedRotationLabel = label->inputField && label->inputField->interactable() ? label : nullptr;
    return true;
}

void MoveSetEditor::RotationalLabelAddToValue(float value) {
    if (selectedRotationLabel) selectedRotationLabel->AddToValue(value);
}

// --- Joint filters.

void MoveSetEditor::InitFilters() {
    FillJointFilters();
}

void MoveSetEditor::FillJointFilters() {
    std::vector<JointType> joints;
    // This relies on the joint types being numbered from 0 without gaps up to kJointTypeCount.
    for (int i = 0; i < kJointTypeCount; ++i) joints.push_back(JointType(i));
    // Code-point order of the display names.
    std::stable_sort(joints.begin(), joints.end(), [](JointType a, JointType b) {
        return EnumExtensions::GetDescription(a) < EnumExtensions::GetDescription(b);
    });
    jointFilterItems.clear();
    for (JointType joint : joints) {
        if (jointFilterItemTemplate.empty() || !jointFilterPanel) break;
        GameObject* object =
            engine::Templates::Instantiate(jointFilterItemTemplate, jointFilterPanel->transform());
        auto* item = object ? object->GetComponent<MultiselectItem>() : nullptr;
        // One broken template would fail for every joint, so the loop stops at the first failure
        // instead of logging once per joint type.
        if (!item) {
            engine::Log::Error("The joint filter template '" + jointFilterItemTemplate +
                               "' has no MultiselectItem");
            break;
        }
        item->SetText(EnumExtensions::GetDescription(joint));
        item->value = joint;
        if (item->checkBox) {
            // The initial state is set silently and before the listener is attached, so building
            // the list does not refresh the timeline for each row.
            item->checkBox->SetIsOnWithoutNotify(false);
            item->checkBox->onValueChanged.AddListener([this](bool) { OnJointFilterValueChanged(); });
        }
        jointFilterItems.emplace_back(item);
    }
    if (mainFilterPanel)
        mainFilterPanel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                   float(jointFilterItems.size()) * 30 + 80);
    if (selectAllJointsFilterButton)
        selectAllJointsFilterButton->onClick.AddListener([this] { SetAllJointFilters(true); });
    if (selectNoneJointsFilterButton)
        selectNoneJointsFilterButton->onClick.AddListener([this] { SetAllJointFilters(false); });
}

void MoveSetEditor::SetAllJointFilters(bool selected) {
    for (const auto& item : jointFilterItems)
        if (item && item->checkBox) item->checkBox->SetIsOnWithoutNotify(selected);
    UpdateSelectedJointsList();
    UpdateTimeLineMoves();
}

void MoveSetEditor::OnJointFilterValueChanged() {
    UpdateSelectedJointsList();
    UpdateTimeLineMoves();
}

void MoveSetEditor::UpdateSelectedJointsList() {
    selectedJointTypes.clear();
    for (const auto& item : jointFilterItems)
        if (item && item->checkBox && item->checkBox->isOn())
            if (const auto* joint = std::any_cast<JointType>(&item->value))
                selectedJointTypes.push_back(*joint);
}

// --- Committing keyframes.

void MoveSetEditor::CreateKeyframe() {
    if (!selectedMove) return;
    // With a joint selected and nothing dragged, the button captures the joint's current pose as a
    // keyframe at the slider time. If a committed keyframe is selected instead, nothing is
    // captured and the method ends below.
    if (selectedJoint && !selectedSingleMove && tempSingleMoves.empty()) {
        CreateTempSingleMove();
        SetTempSingleMoveRotation();
    }
    if (tempSingleMoves.empty()) return;
    std::optional<float> restoreTime;
    KeyframeList added, deleted;
    for (const auto& temp : tempSingleMoves) {
        // The time handed to the command is that of the first temporary keyframe, even when the
        // others lie at different times.
        if (!restoreTime) restoreTime = float(temp->executionTime);
        std::shared_ptr<JointMove> firstReplaced;
        // A joint keeps one keyframe per time, so any with the same joint and time goes on the
        // deleted list. For example, a temporary elbow keyframe at 0.5 replaces an elbow keyframe
        // at 0.5 but leaves one at 0.7 alone.
        for (const auto& k : selectedMove->jointMoveList)
            if (k && k->joint == temp->joint &&
                Generic::DoubleEquals(k->executionTime, temp->executionTime)) {
                if (!firstReplaced) firstReplaced = k;
                deleted.push_back(k);
            }
        // Posing changes only the rotation, so the hand state of the replaced wrist keyframe is
        // carried over. Without this, turning a wrist again would lose its grip setting.
        if (IsWrist(temp->joint) && firstReplaced) temp->handState = firstReplaced->handState;
        temp->temp = false;
        added.push_back(temp);
    }
    // Additions and deletions go into one command, so the whole pose is committed as a single
    // step.
    CommandInvoker::ExecuteCommand(std::make_shared<SetKeyframesCommand>(selectedStance, selectedMove, added,
                                                                         deleted, restoreTime, true));
}

// --- Hand-state pop-up.

void MoveSetEditor::HandleMouseRightClick() {
    if (!userControls || !userControls->MoveEditorMap().Right_Click().WasPerformedThisFrame()) return;
    GameObject* picked = JointPicking::PickForHandState(RaycastPhysicsMouse(), usingIKRig);
    if (!picked || dragginGizmo()) return;
    if (usingIKRig)
        SetSelectedHandByRig(picked);
    else
        SetSelectedHandByMeshObject(picked);
}

void MoveSetEditor::ShowHandStatePanel(JointType jointType, bool usedButton) {
    if (!selectedStance || !selectedMove || !handStateSelectPanel) return;
    // Remembers which wrist the pop-up is for. SetHandHoldState reads it when a choice is made and
    // does nothing but hide the panel if it is empty.
    selectedJointTypeForHandState = jointType;
    engine::RectTransform& panel = *handStateSelectPanel;
    panel.gameObject()->SetActive(true);
    const Vector2 pointer = PointerPosition();
    const Vector2 size = panel.rect().size();
    // Opened from a button, the panel is shifted by half its size, less 10 vertically. With a size
    // of 200 by 100 and the pointer at (300, 300) it goes to (200, 260), and from a right click to
    // (290, 300).
    panel.anchoredPosition = usedButton ? Vector2(pointer.x - size.x / 2, pointer.y - (size.y / 2 - 10))
                                        : Vector2(pointer.x - 10, pointer.y);
    engine::Button* buttons[] = {handStateSelectButtonHold.get(), handStateSelectButtonLooseHold.get(),
                                 handStateSelectButtonNoHold.get(), handStateSelectButtonEmptyHold.get()};
    for (engine::Button* b : buttons)
        if (b) UIHelpers::SetButtonColor(b, ButtonState::Basic);
    const std::optional<HandState> state = GetCurrentHandStateForJointType(jointType);
    // The fourth button stands for having no hand state at all, which differs from the explicit
    // state behind the third button.
    engine::Button* current = !state                           ? buttons[3]
                              : *state == HandState::Hold      ? buttons[0]
                              : *state == HandState::LooseHold ? buttons[1]
                                                               : buttons[2];
    if (current) UIHelpers::SetButtonColor(current, ButtonState::Selected);
}

void MoveSetEditor::HideHandStatePanel() {
    selectedJointTypeForHandState.reset();
    if (handStateSelectPanel && handStateSelectPanel->gameObject()->activeSelf())
        handStateSelectPanel->gameObject()->SetActive(false);
}

// Sets the hand state at the slider time. An existing wrist keyframe there is changed in place
// through its own command, and an empty state is passed on to it too. Without a keyframe, a given
// state creates one, while an empty state has nothing to clear and adds nothing.
void MoveSetEditor::SetHandHoldState(std::optional<HandState> state) {
    if (selectedJointTypeForHandState && selectedStance && selectedMove) {
        const JointType joint = *selectedJointTypeForHandState;
        // The slider value is rounded before the comparison and also used for a new keyframe, so
        // the search and the stored time agree.
        const double t = RoundKeyframeTime(timeLineSlider ? timeLineSlider->value() : 0.0f);
        std::shared_ptr<JointMove> existing;
        for (const auto& k : selectedMove->jointMoveList)
            if (k && k->joint == joint && Generic::DoubleEquals(k->executionTime, t)) {
                existing = k;
                break;
            }
        if (existing) {
            CommandInvoker::ExecuteCommand(
                std::make_shared<SetKeyframeHandStateCommand>(selectedStance, selectedMove, existing, state));
        } else if (state) {
            auto k = std::make_shared<JointMove>();
            k->joint = joint;
            k->executionTime = t;
            k->handState = state;
            // A new keyframe also carries a rotation, so the bone's current local angles are
            // recorded with the hand state. Zero is used only when the animator or the bone is
            // missing.
            if (FighterJoint* f = animator ? animator->GetFighterJointPublic(joint) : nullptr; f && f->joint)
                k->targetRotation.SetValues(f->joint->transform()->localEulerAngles());
            else
                k->targetRotation.SetValues(Vector3::zero);
            CommandInvoker::ExecuteCommand(std::make_shared<SetKeyframesCommand>(
                selectedStance, selectedMove, KeyframeList{k}, KeyframeList{}, std::nullopt, false));
        }
    }
    HideHandStatePanel();
}

// --- Clipboard, save, leave and test fight wait for their own code.

void MoveSetEditor::CopyPerformed() {}
void MoveSetEditor::PastePerformed() {}
void MoveSetEditor::SaveButtonPress() {}
void MoveSetEditor::LeaveConfirm() {}

}  // namespace bw
