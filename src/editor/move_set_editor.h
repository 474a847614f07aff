#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "src/editor/editor_mode.h"
#include "src/editor/editor_rows.h"
#include "src/editor/move_set_editor_view.h"
#include "src/input/input_services.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class CanvasScaler;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
struct RaycastHit;
struct RaycastResult;
}  // namespace engine

namespace bw {

class EquipmentPanel;
class MoveKeyframesCommand;
class MoveSet;
class MultiselectItem;
class PlayerAnimator;
class PlayerHealth;
class PlayerInputManager;
class SideToolButtons;
class TooltipItem;
class BasicInfoDialog;
class UserControls;
// Posing (rigs, joint selection, gizmos, rotation labels) plugs in here.
class RigManager;
class RotationalLabel;
class SelectedJoint;
class SelectedRigTarget;

/// One timeline dot: the scene object that shows a keyframe, pooled and never destroyed.
struct MoveDot {
    float positionX = 0, positionY = 0;
    std::string Name;
    std::shared_ptr<JointMove> SingleMove;
    engine::Ref<TooltipItem> tooltipItem;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Image> dotImage;

    void SetPosition(float x, float y) {
        positionX = x;
        positionY = y;
    }
    void UpdatePosition() const;
    /// Out of sight at (-1000, 0) and of the pointer's reach, keyframe cleared.
    void Disable();
    void Enable();
};

/// The move-set editor's controller, one per "MoveEditor" scene: it owns the edited move set (its own copy),
/// the preview fighter, the two viewports, the side panel's three-level menu, the timeline and a per-frame
/// dispatch of pointer, touch and keyboard input. Every data change goes through a command of
/// CommandInvoker; the commands reach back through the view seam, which the editor fills while it lives, and
/// it receives the input manager's actions while it listens for a move's input.
///
/// Scene references are set while its object is inactive; creation runs when the object wakes.
class MoveSetEditor : public engine::Component, public MoveSetEditorView, public IMoveSetEditor {
public:
    static inline engine::Ref<MoveSetEditor> singleton;
    /// Pan mode of the viewports; kept for the rest of the process.
    static inline bool isPY = false;

    /// Viewports leave this much of the screen to the timeline (bottom) and the side panels (right).
    static constexpr float kTimelineStrip = 240.0f;
    static constexpr float kSidePanels = 330.0f;
    static constexpr int kDotPoolStart = 512;
    static constexpr size_t kDotCapacity = 1024;
    static constexpr float kMaxDuration = 10.0f;

    // --- Edited data and selection.
    std::shared_ptr<MoveSet> moveSet;
    std::shared_ptr<Stance> selectedStance;
    std::shared_ptr<Move> selectedMove;
    std::shared_ptr<JointMove> selectedSingleMove;
    std::vector<std::shared_ptr<JointMove>> selectedJointMoves;
    std::shared_ptr<JointMove> tempSingleMove;
    std::vector<std::shared_ptr<JointMove>> tempSingleMoves;
    int latestMoveMenuUpdate = -1;
    EditorMode previousEditorMode = EditorMode::Stance;
    std::string validationInfo;

    // --- Preview fighter.
    engine::Ref<engine::GameObject> physicsFighter;
    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<PlayerAnimator> animator;
    engine::Ref<engine::Toggle> activeAnimationToggle;
    bool playingSelectedMove = false;
    float movePlayStarted = 0;
    bool updateAnimation = false;
    bool reActivateRig = false;

    // --- Viewports and cameras.
    engine::Ref<engine::GameObject> physicsCamera, animationCamera;
    engine::Ref<engine::Camera> cameraEquipment;
    engine::Ref<engine::Transform> physicsCameraTarget, animationCameraTarget;
    engine::Ref<engine::Transform> focusedPhysicsCameraTarget, focusedAnimationCameraTarget;
    engine::Ref<engine::GameObject> activeCamera;
    engine::Ref<engine::Transform> activeCameraTarget;
    float physicsZoomLevel = -5, animationZoomLevel = -5, activeZoomLevel = -5;
    float cameraWidth = 0, cameraHeight = 0;
    engine::Vector2 resolution;
    float cameraMoveMultiplier = 10;
    float previousDistance = 0;
    engine::Ref<engine::Text> text1;

    // --- Pointer and drags.
    PointerInputState inputState = PointerInputState::None;
    engine::Vector2 previousMousePosition, previousMousePos, previousTouchPosition;
    bool rotatingCamera = false, draggingMoveDot = false, draggingCurrentTime = false;
    std::shared_ptr<MoveKeyframesCommand> dragKeyframesCommand;
    std::optional<engine::Vector2> selectionStart;
    engine::Ref<RotationalLabel> selectedRotationLabel;
    std::string draggingPhysicalAxis, draggingAnimationAxis;
    std::optional<float> distanceToGizmoHoldPosition;

    // --- Joints, gizmos, rigs.
    std::shared_ptr<SelectedJoint> selectedJoint;
    std::shared_ptr<SelectedRigTarget> selectedRigTarget;
    engine::Ref<engine::GameObject> physicsRotationGizmo, animationRotationGizmo, animationPositionGizmo;
    EditMode rigEditMode = EditMode::Move;
    engine::Ref<RigManager> rigManager;
    bool usingIKRig = true;
    bool usingTwoHandedRig = false;
    engine::Ref<engine::Button> swapEditModeButton, swapRigButton, twoHandedRigButton;
    engine::Ref<engine::RectTransform> mainFilterPanel, jointFilterPanel;
    std::string jointFilterItemTemplate;
    std::vector<engine::Ref<MultiselectItem>> jointFilterItems;
    std::vector<JointType> selectedJointTypes;
    engine::Ref<engine::Button> selectAllJointsFilterButton, selectNoneJointsFilterButton;

    // --- Stance and move menus (templates are engine::Templates names).
    std::string buttonTemplate, stanceEditorTemplate, moveEditorTemplate, changeStanceEditorTemplate,
        singleMoveEditorTemplate;
    engine::Ref<engine::GameObject> stanceSelectPanel, stanceSelectPanelList, moveSelectPanel,
        moveSelectPanelList, moveEditorPanel, singleMoveListPanel;
    engine::Ref<engine::InputField> selectedMoveNameEditor;
    engine::Ref<engine::Dropdown> selectedMoveLayerEditor, selectedMoveInputTypeEditor;
    engine::Ref<engine::InputField> MoveDurationField;
    engine::Ref<engine::InputField> moveSetNameInputField;
    std::shared_ptr<Move> listenActionForMove;
    engine::Ref<BasicInfoDialog> listenActionForMoveDialog;
    engine::Ref<engine::Dropdown> listenActionForMoveDropdown;
    std::vector<SingleMoveEditorListItem> singleMoveEditorLists;

    // --- Timeline.
    engine::Ref<engine::Canvas> timelineCanvas;
    engine::Ref<engine::Slider> timeLineSlider;
    engine::Ref<engine::GameObject> timeLineMovesPanel, timeLineInputHolder;
    engine::Ref<engine::InputField> MoveCurrentTimeField;
    engine::Ref<engine::RectTransform> timeLineHolderRectTransform;
    engine::Ref<engine::GameObject> timeLineRowPanel;
    engine::Ref<engine::RectTransform> timeLineRowRectTransform;
    engine::Ref<engine::GameObject> timeLineJointPanel;
    engine::Ref<engine::RectTransform> timeLineJointRectTransform;
    engine::Ref<engine::GameObject> timeLineIndicatorPanel;
    engine::Ref<engine::RectTransform> timeLineRectTransform;
    engine::Ref<engine::GameObject> timeLinePlayMoveIndicatorPanel;
    engine::Ref<engine::RectTransform> timeLinePlayMoveRectTransform;
    std::vector<MoveDot> moveDots, pool_moveDot;

    // --- Hand-state panel.
    engine::Ref<engine::RectTransform> handStateSelectPanel;
    engine::Ref<engine::Button> handStateSelectButtonHold, handStateSelectButtonLooseHold,
        handStateSelectButtonNoHold, handStateSelectButtonEmptyHold;
    engine::Ref<engine::Text> currentHandStateRight, currentHandStateLeft;
    engine::Ref<engine::Button> buttonSetRightHandState, buttonSetLeftHandState;
    std::optional<JointType> selectedJointTypeForHandState;

    // --- Panels and buttons.
    engine::Ref<engine::GameObject> panelsHolder, moveSetPanelObject;
    std::string EquipmentEditorTemplate;
    engine::Ref<EquipmentPanel> equipmentPanel;
    engine::Ref<engine::Button> moveSetEditorButton, equipmentEditorButton, testMoveSetButton,
        playSelectedMoveButton;
    engine::Ref<engine::Dropdown> timeScaleDropdown;
    engine::Ref<SideToolButtons> sideToolButtons;
    std::string infoDialogTemplate, confirmDialogTemplate;
    engine::Ref<engine::CanvasScaler> editorCanvasScaler;

    // --- Input.
    std::unique_ptr<UserControls> userControls;
    /// The action definition the action dropdowns are filled from; none of its maps is enabled.
    std::unique_ptr<UserControls> userControlsMap;
    engine::Ref<PlayerInputManager> playerInputManager;
    std::string inputManager;

    // --- Status text.
    engine::Ref<engine::Text> t;

    MoveSetEditor();
    ~MoveSetEditor() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    // --- Shell.
    void loadMoveSet(bool loadEquipment);
    void SetupInputManager();
    void DisableControls();
    void EnableControls();
    void SetupGeneralInputs();
    void OnTimeScaleChanged();
    void EquipmentButtonClicked();
    void MoveSetButtonClicked();
    void SetVisiblePanel(engine::GameObject* panel);
    void SetActiveCameras(bool equipmentEditor);
    void SetPYorXZ();
    static PointerInputState GetPointerInputState();
    /// The pointer: touch 0 where there is a touchscreen with a touch, else the mouse.
    static engine::Vector2 PointerPosition();
    float GetPinchDelta();
    void CalculateCameraSize();
    bool HandleCameraMove();
    bool CurrentlyFocusedOnTextField() const;
    void DisposeUserControls();
    /// The viewport under a screen point: 1 physics, 2 animation, 0 none (UI is not looked at).
    int ViewportAt(engine::Vector2 point) const;

    // --- Stance and move menus.
    EditorMode CurrentEditorMode() const;
    std::vector<std::shared_ptr<Stance>> potentialStanceChanges() const;
    void UpdateMoveMenu(bool swapTwoHandedMode) override;
    void SelectStance(const std::shared_ptr<Stance>& stance);
    void SelectMove(int moveIndex);
    void ResetStance() override;
    bool CheckCurrentView(const Stance* stance, const Move* move, bool equipment = false) override;
    void BackButtonPress();
    void AddStance();
    void AddMove();
    void AddStanceChange();
    void DeleteStance(const std::shared_ptr<Stance>& stance);
    void DeleteMove(const std::shared_ptr<Stance>& stance, const std::shared_ptr<Move>& move);
    void OnStanceNameChanged(const std::shared_ptr<Stance>& stance, engine::InputField* field);
    void OnMoveSetNameChanged(engine::InputField* field);
    void OnStanceDefaultChanged(const std::shared_ptr<Stance>& stance, engine::Toggle* toggle);
    void OnPlayerInputChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown);
    void OnPlayerStanceChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown);
    void OnNameChanged(const std::shared_ptr<Move>& move, const std::string& text);
    void OnLayerChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown);
    void OnInputTypeChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown);
    void OnStanceChangeTypeChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown);
    void OnDurationChanged();
    void UpdateDurationUI() override;
    void UpdateLayerShownValue() override;
    void UpdateInputTypeShownValue() override;
    void ListenInputMove(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown);
    void ActivatePlayerAction(const PlayerAction& action) override;
    void CancelListenActionForMove();
    /// A row's action dropdown: an empty option, then the fighter actions but turns and directionals.
    void FillActionDropdown(engine::Dropdown& dropdown, const Move& move) const;

    // --- Timeline.
    void InitMoveDot();
    void UpdateTimeLineMoves() override;
    void ClearTimeLine();
    MoveDot GetMoveDotFromPool();
    void ReturnMoveDotToPool(MoveDot dot);
    MoveDot CreateNewMoveDot();
    void UpdateTimelinePlayMoveIndicator();
    void CurrentTimeChanged(const std::string& textValue, bool forceValueSet);
    void SetCurrentTime(float time) override;
    void UpdateCurrentTime();
    void CalculateCurrentTimeFromMousePosition();
    float GetTimelineMousePercentage() const;
    void SetSelectedSingleMove(const std::shared_ptr<JointMove>& keyframe);
    void ToggleSelectedSingleMove(const std::shared_ptr<JointMove>& keyframe);
    void SwapDelectedSingleMove(const std::shared_ptr<JointMove>& keyframe);
    void AddSingleMoveToSelection(const std::shared_ptr<JointMove>& keyframe);
    void ClearSelectedSingleMoves();
    bool JointMoveAlreadySelected(const std::shared_ptr<JointMove>& keyframe) const;
    void AddAreaToSelection();
    void HandleKeyFrameDragEnd();
    void DisplayTimeLineInputs(bool visible);
    /// The drag step of a pressed dot: the primary keyframe follows the pointer, the others keep their
    /// offset.
    void DragKeyframesStep();
    /// The timeline width W (the joint panel's).
    float TimelineWidth() const;

    // --- Keyframes and preview.
    void CreateKeyframe();
    void DeleteSelectedSingleMoves();
    void Undo();
    void Redo();
    void PlayAnimation();
    void UpdateAnimation();
    void PrepareSelectedMoveForUse();
    void PlaySelectedMove();
    void CancelSelectedMove();
    void PlayActiveSelectedMove();
    void HandleMouseRightClick();
    void ShowHandStatePanel(JointType jointType, bool usedButton);
    void HideHandStatePanel();
    void SetHandHoldState(std::optional<HandState> state);
    std::optional<HandState> GetCurrentHandStateForJointType(JointType jointType) const;
    void UpdateHandStateUI();
    void UpdateUIAfterKeyframeChanges(
        const std::vector<std::shared_ptr<JointMove>>& newSelectedMoves) override;
    void UpdateSingleMoveEditor(const JointMove& keyframe) override;
    void UpdateAllSingleMoveEditors() override;
    void InitInputFieldListeners();
    void SetupPlaySelectedMoveButton();

    // --- Posing: rigs, joint selection, gizmos and rotation.
    void SetSelectedJoint(engine::GameObject* physicsJoint, engine::GameObject* animationJoint);
    void SetSelectedRig(engine::GameObject* rigObject);
    void SetSelectedHandByRig(engine::GameObject* object);
    void SetSelectedHandByMeshObject(engine::GameObject* object);
    void ClearSelectedGizmoTargets();
    void SetGizmoAxisVisibility(const std::string& axesForJoint, const std::string& axis);
    /// The turn of this drag step about the gizmo's named axis, degrees; zero unless the pointer is held.
    engine::Vector3 GetRotationAngle(engine::GameObject* camera, engine::GameObject* gizmo,
                                     const std::string& axis) const;
    void RotateJoint(engine::Vector3 rotation);
    engine::Vector3 GetRotationForHips(engine::Vector3 targetCurrentRotation, engine::Vector3 rotation) const;
    void SetTempSingleMoveRotation();
    void AddTempSingleMove(const std::shared_ptr<JointMove>& newMove) override;
    /// Null empties the list.
    void SetTempSingleMoves(const std::vector<std::shared_ptr<JointMove>>* moves);
    bool twoHandedRigAndHandSelected() const;
    void UpdateSwapEditModeButton();
    void SetEditMode(EditMode mode);
    void SwapEditMode();
    void InitFilters();
    void SetAllJointFilters(bool selected);
    void OnJointFilterValueChanged();
    void UpdateSelectedJointsList();
    void SwapRig(std::optional<bool> forcedMode, bool swapTwoHandedMode);
    void SwapTwoHandedRig(std::optional<bool> forcedMode);
    void CheckRigMode();
    void SetupGizmoForJoint();
    void UpdateGizmoPosition();
    void ClearRig() override;
    void ClearTempSingleMoves() override;
    void FillJointFilters();
    void HandleJointSelect();
    void CalculateGizmoChange();
    bool dragginGizmo() const;
    void ClearSelectedJoint();
    void SelectJointOfKeyframe(const JointMove& keyframe);
    /// A pressed UI element with a rotation label takes it as the held label; false when it has none.
    bool PressRotationalLabel(engine::GameObject& element);
    void RotationalLabelAddToValue(float value);
    std::vector<engine::RaycastHit> RaycastPhysicsMouse() const;
    void HandleRigAnimations();
    void RecalculateRigTargetPosition();
    void SetRigDoAnimation(bool doAnimation);
    void SetRigsActive(bool active);
    /// The rig target to focus the animation viewport on; none without the posing rig.
    std::optional<engine::Vector3> SelectedRigTargetPosition() const;
    /// The selected joint's physics and animated bones; null without a selected joint.
    engine::Transform* SelectedJointPhysicsBone() const;
    engine::Transform* SelectedJointAnimatedBone() const;
    std::shared_ptr<JointMove> CreateTempSingleMove();

    // --- Clipboard, save, leave and test fight. Empty here.
    void CopyPerformed();
    void PastePerformed();
    void SaveButtonPress();
    void LeaveConfirm();

    /// The UI elements under the pointer, front to back.
    std::vector<engine::RaycastResult> RaycastMouse() const;

    // --- Text fields shown without notification (the commands' refreshes).
    void SetMoveNameFieldWithoutNotify(const std::string& text) override;
    void SetMoveSetNameFieldWithoutNotify(const std::string& text) override;
    void UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> position) override;

private:
    void BindButtons();
    void RebuildStanceList();
    void RebuildMoveList();
    void RebuildMoveView(bool swapTwoHandedMode);
    void AddMoveRow(const std::shared_ptr<Move>& move, int siblingIndex);
    void AddStanceChangeRow(const std::shared_ptr<Move>& move, int siblingIndex);
    void HandlePress(engine::Vector2 pointer);
    void HandleHold(engine::Vector2 pointer);
    void HandleRelease();
    void PlaceCamera(engine::GameObject* camera, engine::Transform* target, float zoom) const;
    bool HeldDragSelect() const;

    /// The frame in which listening began: its own press does not count.
    int listenStartFrame_ = -1;
    /// The last move whose preview the animator refused (told once).
    std::string refusedPreviewMove_;
};

}  // namespace bw
