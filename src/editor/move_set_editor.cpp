// The editor's shell: creation, start-up, the per-frame dispatch, viewports and cameras, panels.
#include "src/editor/move_set_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_control.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touchscreen.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/preference_store.h"
#include "src/editor/command_invoker.h"
#include "src/editor/equipment_panel.h"
#include "src/editor/keyframe_commands.h"
#include "src/editor/move_editor_camera.h"
#include "src/editor/side_tool_buttons.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/player_input_manager.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/option_rows.h"
#include "src/ui/ui_helpers.h"
#include "src/ui/ui_settings.h"

namespace bw {

using BasicUI::UISettings;
using Utils::ButtonState;
using Utils::UIHelpers;

using engine::Vector2;
using engine::Vector3;

namespace {

// Null means that no such parameter was handed over, which gives callers a single case to test.
template <class T>
std::shared_ptr<T> Parameter(std::string_view name) {
    if (const auto* value = SceneManagerWithParameters::GetParameter<std::shared_ptr<T>>(name)) return *value;
    return nullptr;
}

// Null when there is no mouse, for instance on a touch-only device, so callers have to test the
// result before reading it.
const engine::InputControl* MouseControl(const char* path) {
    engine::Mouse* mouse = engine::Mouse::current();
    return mouse && mouse->added() ? mouse->TryGetControl(path) : nullptr;
}

// Read straight from the keyboard, past the action maps. Escape therefore still leads back in
// Update while DisableControls has switched the Generic map off or an input is being recorded for
// a move, when the Back action does not.
bool EscapePressedThisFrame() {
    engine::Keyboard* keyboard = engine::Keyboard::current();
    const engine::InputControl* escape = keyboard ? keyboard->TryGetControl("escape") : nullptr;
    return escape && escape->wasPressedThisFrame();
}

bool TouchDown(engine::TouchPhase p) {
    return p == engine::TouchPhase::Began || p == engine::TouchPhase::Moved ||
           p == engine::TouchPhase::Stationary;
}

engine::Camera* CameraOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

MoveSetEditor::MoveSetEditor() = default;
MoveSetEditor::~MoveSetEditor() = default;

// Takes over the move set, stance and move passed as scene parameters, then builds the panels and
// listeners that use them. moveSet may still be null afterwards; Start fills that gap through
// loadMoveSet.
void MoveSetEditor::Awake() {
    singleton = engine::Ref<MoveSetEditor>(this);
    EditorServices::editorView.Install(static_cast<MoveSetEditorView*>(this));
    selectedMove = nullptr;
    selectedStance = nullptr;

    userControls = SettingsHelper::GetUserControls();
    if (userControls) {
        userControls->MoveEditorMap().Enable();
        userControls->Generic().Enable();
    }
    // No usable window has this size, so the first CalculateCameraSize finds a difference and lays
    // out the viewports.
    resolution = Vector2(0, 0);

    moveSet = Parameter<MoveSet>("MoveSet");
    selectedStance = Parameter<Stance>("SelectedStance");
    // The rig cannot be set up yet, so the flag leaves that to the first Update that previews the
    // move.
    if (SceneManagerWithParameters::GetParameter("SelectedMove")) {
        selectedMove = Parameter<Move>("SelectedMove");
        reActivateRig = true;
    }
    if (moveSet) {
        // A copy of a built-in keeps its run-time marks; the test fight would treat it as one.
        moveSet->defaultMoveset = false;
        moveSet->communityMoveset = false;
    }

    BindButtons();

    if (!EquipmentEditorTemplate.empty() && engine::Templates::Has(EquipmentEditorTemplate)) {
        engine::GameObject* made = engine::Templates::Instantiate(
            EquipmentEditorTemplate, panelsHolder ? panelsHolder->transform() : nullptr);
        if (auto* panel = made->GetComponent<EquipmentPanel>()) {
            equipmentPanel = engine::Ref<EquipmentPanel>(panel);
            panel->SetPlayerHealth(playerHealth.get());
            panel->moveSet = moveSet;
        }
        // Built hidden; SetVisiblePanel turns it on when the equipment button is clicked.
        made->SetActive(false);
    }
    if (PlayerHealth* health = playerHealth.get()) health->SetupPlayerForMoveEditor();
    SetupInputManager();
    InitMoveDot();
    FillJointFilters();
    InitInputFieldListeners();

    // A player's own name survives the visit; only a blank one (a new set) is named after the save counter.
    if (moveSet && moveSet->name.empty())
        moveSet->name = "招式" + std::to_string(PreferenceStore::GetInt("moveSetID", 0));
}

// Each control is optional, and a scene without one simply lacks that function. The listeners
// capture this, so they depend on the editor still existing when a control fires.
void MoveSetEditor::BindButtons() {
    if (engine::Button* b = equipmentEditorButton.get()) {
        b->onClick.AddListener([this] { EquipmentButtonClicked(); });
        UIHelpers::SetButtonColor(b, ButtonState::Basic);
    }
    if (engine::Button* b = moveSetEditorButton.get()) {
        b->onClick.AddListener([this] {
            SetVisiblePanel(moveSetPanelObject.get());
            SetActiveCameras(false);
        });
        UIHelpers::SetButtonColor(b, ButtonState::Basic);
    }
    if (engine::Button* b = swapEditModeButton.get())
        b->onClick.AddListener([this] {
            // Keep these steps in line with the two edit-mode keys in Update, which set a fixed
            // mode instead of toggling and then make the same two calls.
            rigEditMode = rigEditMode == EditMode::Move ? EditMode::Rotate : EditMode::Move;
            CheckRigMode();
            SetupGizmoForJoint();
        });
    if (engine::Button* b = swapRigButton.get())
        b->onClick.AddListener([this] { SwapRig(std::nullopt, true); });
    if (engine::Button* b = twoHandedRigButton.get()) {
        b->gameObject()->SetActive(false);
        b->onClick.AddListener([this] { SwapTwoHandedRig(std::nullopt); });
    }
    if (engine::InputField* f = MoveCurrentTimeField.get())
        f->onValueChanged.AddListener([this](const std::string& text) { CurrentTimeChanged(text, false); });
}

void MoveSetEditor::Start() {
    SetupPlaySelectedMoveButton();
    // A second controls object, owned apart from userControls. DisposeUserControls has to release
    // both.
    userControlsMap = SettingsHelper::GetUserControls();
    tempSingleMove = nullptr;
    tempSingleMoves.clear();
    selectedSingleMove = nullptr;
    singleMoveEditorLists.clear();
    // An animator assigned in the scene wins; the search is only the fallback.
    if (!animator) animator = engine::Ref<PlayerAnimator>(engine::FindObjectOfType<PlayerAnimator>());

    // Creates a move set when none was handed over, so it has to come before the name field is set
    // up below.
    loadMoveSet(true);
    UpdateMoveMenu(true);

    activeCamera.reset();
    activeCameraTarget.reset();
    // The cameras look at these free-standing objects, not at bones. Panning can then shift a
    // target without moving the fighter, and a focused bone merely lends its position.
    engine::GameObject* physicsTarget = engine::GameObject::Create("physicsCameraTarget");
    engine::GameObject* animationTarget = engine::GameObject::Create("animationCameraTarget");
    physicsCameraTarget = engine::Ref<engine::Transform>(physicsTarget->transform());
    animationCameraTarget = engine::Ref<engine::Transform>(animationTarget->transform());
    if (focusedPhysicsCameraTarget)
        physicsTarget->transform()->SetPosition(focusedPhysicsCameraTarget->position());
    if (focusedAnimationCameraTarget)
        animationTarget->transform()->SetPosition(focusedAnimationCameraTarget->position());
    PlaceCamera(physicsCamera.get(), physicsCameraTarget.get(), activeZoomLevel);
    PlaceCamera(animationCamera.get(), animationCameraTarget.get(), activeZoomLevel);

    if (moveSet && moveSetNameInputField) {
        // Awake names blank sets, but one created later in loadMoveSet has missed that step; the
        // field then shows a placeholder while the model's name stays blank. Filling the field
        // before the listener is added, and without notification, keeps this from counting as a
        // rename.
        moveSetNameInputField->SetTextWithoutNotify(moveSet->name.empty() ? "招式" : moveSet->name);
        moveSetNameInputField->onEndEdit.AddListener(
            [this](const std::string&) { OnMoveSetNameChanged(moveSetNameInputField.get()); });
    }
    if (EquipmentPanel* panel = equipmentPanel.get()) panel->UpdateEquipmentInfo(false, false);
    SetupGeneralInputs();
}

void MoveSetEditor::OnDestroy() {
    CancelListenActionForMove();
    DisposeUserControls();
    // Cleared only while it still points here: the Awake of a newer editor may have replaced it
    // already, and that reference must survive.
    if (singleton.get() == this) singleton.reset();
}

// Hands the current move set to everything that works from it. The animator gets the set before
// the stance, since the stance is part of it. With loadEquipment false, the fighter keeps what it
// is wearing.
void MoveSetEditor::loadMoveSet(bool loadEquipment) {
    if (!moveSet) moveSet = MoveSetHelpers::CreateNewMoveSet();
    PlayerAnimator* a = animator.get();
    if (a) {
        a->SetMoveSet(moveSet, false, false);
        if (selectedStance) a->SetStance(selectedStance, false, false, stanceChangeType::Default);
    }
    // The panel got its pointer in Awake, when the set could still be null, so a set created above
    // has to be passed on again.
    if (EquipmentPanel* panel = equipmentPanel.get()) panel->moveSet = moveSet;
    if (loadEquipment)
        if (PlayerHealth* health = playerHealth.get()) health->SetEquipment(moveSet->defaultEquipment, false);
}

void MoveSetEditor::SetupInputManager() {
    // An existing manager ends the call, so calling this again does not create a second one.
    if (playerInputManager || inputManager.empty() || !engine::Templates::Has(inputManager)) return;
    engine::GameObject* made = engine::Templates::Instantiate(inputManager);
    if (auto* manager = made ? made->GetComponent<PlayerInputManager>() : nullptr) {
        playerInputManager = engine::Ref<PlayerInputManager>(manager);
        manager->ConnectToMoveSetEditor(this);
    }
}

// Only the Generic map is switched off; the editor's own map stays as it was, so its shortcuts in
// Update keep responding.
void MoveSetEditor::DisableControls() {
    if (userControls) userControls->Generic().Disable();
}

void MoveSetEditor::EnableControls() {
    if (userControls) userControls->Generic().Enable();
}

void MoveSetEditor::DisposeUserControls() {
    // Both pointers end up null. A second call then finds nothing to do, and Update can tell from
    // userControls that the editor has been left.
    for (std::unique_ptr<UserControls>* c : {&userControls, &userControlsMap}) {
        if (!*c) continue;
        (*c)->Disable();
        (*c)->Dispose();
        c->reset();
    }
}

void MoveSetEditor::SetupGeneralInputs() {
    engine::Dropdown* dropdown = timeScaleDropdown.get();
    if (!dropdown) return;
    // The value beside each label is what OnTimeScaleChanged passes on, and the 1.00x row carries
    // -1 instead of 1. Code that reads the setting has to expect this.
    const std::pair<const char*, float> options[] = {
        {"1.00x", -1}, {"0.75x", 0.75f}, {"0.50x", 0.5f}, {"0.25x", 0.25f}};
    std::vector<std::shared_ptr<engine::Dropdown::OptionData>> list;
    for (const auto& [text, value] : options) {
        auto o = std::make_shared<OptionDataWithValue>();
        o->text = text;
        o->floatValue = value;
        list.push_back(std::move(o));
    }
    // Rows already in the dropdown are kept, so the search below starts at the first new one: with
    // 2 earlier rows, the new ones have indices 2 to 5.
    const int first = int(dropdown->options().size());
    dropdown->AddOptions(std::move(list));
    dropdown->onValueChanged.AddListener([this](int) { OnTimeScaleChanged(); });
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    const float current = settings ? settings->TimeScaleMin() : 1.0f;
    // The exact float comparison works for values that came from these rows, since -1, 0.75, 0.5
    // and 0.25 all have exact binary forms.
    for (int i = first; i < int(dropdown->options().size()); ++i)
        if (OrlinUIExtensionMethods::MyExtensions::GetFloatValue(dropdown->options()[size_t(i)].get()) ==
            current) {
            dropdown->SetValueWithoutNotify(i);
            dropdown->RefreshShownValue();
            // Selecting without notification skips the listener, so the stored scale has to be
            // applied by hand.
            OnTimeScaleChanged();
            break;
        }
}

void MoveSetEditor::OnTimeScaleChanged() {
    engine::Dropdown* dropdown = timeScaleDropdown.get();
    // An empty dropdown or an index of -1 leaves the time scale as it was.
    if (!dropdown || dropdown->value() < 0 || dropdown->value() >= int(dropdown->options().size())) return;
    const float value = OrlinUIExtensionMethods::MyExtensions::GetFloatValue(
        dropdown->options()[size_t(dropdown->value())].get());
    if (IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        settings->SetTimeScaleMin(value);
    GeneralManager::SetTimeScale(value);
}

void MoveSetEditor::EquipmentButtonClicked() {
    SetVisiblePanel(equipmentPanel ? equipmentPanel->gameObject() : nullptr);
    SetActiveCameras(true);
}

void MoveSetEditor::MoveSetButtonClicked() {
    SetVisiblePanel(moveSetPanelObject.get());
    SetActiveCameras(false);
}

// Both panels go off before the wanted one comes on, so they do not overlap. A null panel takes
// the second branch: the side tools and the timeline return, but no panel opens.
void MoveSetEditor::SetVisiblePanel(engine::GameObject* panel) {
    engine::GameObject* equipmentObject = equipmentPanel ? equipmentPanel->gameObject() : nullptr;
    if (moveSetPanelObject) moveSetPanelObject->SetActive(false);
    if (equipmentObject) equipmentObject->SetActive(false);
    // The null test matters: without an equipment panel both pointers could be null and would
    // compare equal.
    if (panel && panel == equipmentObject) {
        if (sideToolButtons) sideToolButtons->SetCanvasVisible(false);
        if (timelineCanvas) timelineCanvas->gameObject()->SetActive(false);
        // The selection is dropped first, so that the gizmo set-up after it finds no joint.
        ClearSelectedJoint();
        SetupGizmoForJoint();
        SetRigsActive(false);
    } else {
        if (sideToolButtons) sideToolButtons->SetCanvasVisible(true);
        if (timelineCanvas) timelineCanvas->gameObject()->SetActive(true);
        if (usingIKRig) SetRigsActive(true);
    }
    if (panel) panel->SetActive(true);
}

void MoveSetEditor::SetActiveCameras(bool equipmentEditor) {
    if (engine::Camera* equipment = cameraEquipment.get()) {
        // Worked out anew each time the panel opens, because the body may have moved. A first
        // child at (2, 1, 0) puts the camera at (2, 1, -3).
        if (equipmentEditor && animator && animator->transform()->childCount() > 0)
            equipment->transform()->SetPosition(animator->transform()->GetChild(0)->position() +
                                                Vector3(0, 0, -3));
        equipment->gameObject()->SetActive(equipmentEditor);
        equipment->SetEnabled(equipmentEditor);
    }
    // Only the Camera components are switched. Their objects stay active, so Update can go on
    // positioning them and they are in place when the equipment panel closes.
    for (const auto* camera : {&physicsCamera, &animationCamera})
        if (engine::Camera* c = CameraOf(*camera)) c->SetEnabled(!equipmentEditor);
    if (testMoveSetButton) testMoveSetButton->gameObject()->SetActive(!equipmentEditor);
    if (equipmentEditorButton) equipmentEditorButton->gameObject()->SetActive(!equipmentEditor);
}

// isPY chooses what a held pointer does to the view: HandleCameraMove pans only while it is true,
// and HandleHold returns at once in that case. The label names the mode now in force.
void MoveSetEditor::SetPYorXZ() {
    isPY = !isPY;
    if (text1) text1->text = isPY ? "平移视角" : "旋转视角";
}

bool MoveSetEditor::CurrentlyFocusedOnTextField() const {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected && selected->GetComponent<engine::InputField>();
}

// ---- Pointer
// ------------------------------------------------------------------------------------------------

PointerInputState MoveSetEditor::GetPointerInputState() {
    const engine::InputControl* left = MouseControl("leftButton");
    engine::Touchscreen* touch = engine::Touchscreen::current();
    // Mouse and all touches are merged into one state. If one finger lifts while another stays
    // down, the result is Pressed and not ReleasedThisFrame, so a running drag goes on.
    bool began = false, down = false, ended = false;
    if (touch && touch->added())
        for (int i = 0; i < engine::Touchscreen::kMaxTouches; ++i) {
            const engine::TouchPhase p = touch->touch(i).phase;
            began |= p == engine::TouchPhase::Began;
            down |= TouchDown(p);
            ended |= p == engine::TouchPhase::Ended || p == engine::TouchPhase::Canceled;
        }
    // Tested before the held state, because a button or finger that has just gone down counts as
    // held too and the press would be lost.
    if ((left && left->wasPressedThisFrame()) || began) return PointerInputState::PressedThisFrame;
    if ((left && left->isPressed()) || down) return PointerInputState::Pressed;
    if ((left && left->wasReleasedThisFrame()) || ended) return PointerInputState::ReleasedThisFrame;
    return PointerInputState::None;
}

Vector2 MoveSetEditor::PointerPosition() {
    engine::Touchscreen* touch = engine::Touchscreen::current();
    // A touch id of 0 is taken as no touch, and the mouse then supplies the position. With neither
    // device the result is (0, 0).
    if (touch && touch->added() && touch->touch(0).touchId != 0) return touch->touch(0).position;
    const engine::InputControl* position = MouseControl("position");
    return position ? position->ReadVector2() : Vector2{};
}

// Measures against the distance stored by the previous call, so it has to run once per frame.
// Fingers 200 pixels apart and then 230 give 0 and then 30. Once either finger is gone the stored
// distance returns to 0, so the next pinch starts without a jump.
float MoveSetEditor::GetPinchDelta() {
    engine::Touchscreen* touch = engine::Touchscreen::current();
    auto held = [](engine::TouchPhase p) {
        return p == engine::TouchPhase::Moved || p == engine::TouchPhase::Stationary;
    };
    if (touch && touch->added() && touch->touch(0).touchId != 0 && touch->touch(1).touchId != 0 &&
        held(touch->touch(0).phase) && held(touch->touch(1).phase)) {
        const float d = Vector2::Distance(touch->touch(0).position, touch->touch(1).position);
        const float delta = previousDistance > 0 ? d - previousDistance : 0.0f;
        previousDistance = d;
        return delta;
    }
    previousDistance = 0;
    return 0;
}

std::vector<engine::RaycastResult> MoveSetEditor::RaycastMouse() const {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return {};
    return events->RaycastAll(PointerPosition());
}

// ---- Viewports
// ----------------------------------------------------------------------------------------------

void MoveSetEditor::CalculateCameraSize() {
    const Vector2 screen(float(engine::Screen::width()), float(engine::Screen::height()));
    // Called each frame, but the layout is redone only after the window size has changed.
    if (screen == resolution) return;
    // A window smaller than the panels still gets a pixel per viewport, never a negative rectangle.
    cameraWidth = std::max(1.0f, (screen.x - kSidePanels) * 0.5f);
    cameraHeight = std::max(1.0f, screen.y - kTimelineStrip);
    // Guards the divisions below against a window without area.
    if (screen.x > 0 && screen.y > 0) {
        // Camera rectangles are fractions of the screen, and the animation view begins where the
        // physics view ends. A cameraWidth of 480 on a screen 1920 wide gives w = 0.25, so the
        // views cover 0 to 0.25 and 0.25 to 0.5.
        const float y = kTimelineStrip / screen.y, w = cameraWidth / screen.x, h = cameraHeight / screen.y;
        if (engine::Camera* c = CameraOf(physicsCamera)) c->rect = {0, y, w, h};
        if (engine::Camera* c = CameraOf(animationCamera)) c->rect = {w, y, w, h};
    }
    resolution = screen;
}

// Gives 1 for the physics view, 2 for the animation view and 0 elsewhere. Above the timeline strip
// and with a cameraWidth of 500, x = 499 gives 1, x = 500 gives 2 and x = 1000 gives 0.
int MoveSetEditor::ViewportAt(Vector2 p) const {
    if (p.x < cameraWidth && p.y > kTimelineStrip) return 1;
    if (p.y > kTimelineStrip && p.x < 2 * cameraWidth) return 2;
    return 0;
}

void MoveSetEditor::PlaceCamera(engine::GameObject* camera, engine::Transform* target, float zoom) const {
    if (camera && target) MoveEditorCamera::PlaceAtTarget(*camera->transform(), *target, zoom);
}

// True only when the view was panned in this frame; Update then keeps the active viewport instead
// of choosing it again.
bool MoveSetEditor::HandleCameraMove() {
    if (isPY && inputState == PointerInputState::Pressed && activeCamera && activeCameraTarget) {
        Vector2 delta;
        engine::Touchscreen* touch = engine::Touchscreen::current();
        if (touch && touch->added() && touch->touch(0).touchId != 0) {
            delta = touch->touch(0).delta * -1.0f;
        } else if (const engine::InputControl* d = MouseControl("delta")) {
            delta = d->ReadVector2();
        }
        const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
        // Dividing by the screen size makes panning independent of the resolution. On a screen
        // 1920 wide, a sideways step of 19.2 pixels becomes 0.01, and the threshold below ignores
        // steps under about 2 pixels.
        if (w > 0 && h > 0) delta = Vector2(delta.x / w, delta.y / h);
        // The focused bone is let go before the target moves; otherwise the follow step at the end
        // of Update could pull the target straight back.
        if (delta.magnitude() > 0.001f) {
            (activeCamera == physicsCamera ? focusedPhysicsCameraTarget : focusedAnimationCameraTarget)
                .reset();
            activeCameraTarget->SetPosition(
                activeCameraTarget->position() +
                Vector3(delta.x * cameraMoveMultiplier, delta.y * cameraMoveMultiplier, 0));
            return true;
        }
    }
    if (userControls && userControls->MoveEditorMap().Focus_Camera().WasPressedThisFrame() && activeCamera) {
        const bool animationView = activeCamera == animationCamera;
        // With the IK rig in the animation view, the target jumps once to the selected rig target.
        // In the other cases the joint's bone is stored as the focus, for Update to follow.
        if (usingIKRig && animationView && selectedRigTarget) {
            if (auto target = SelectedRigTargetPosition(); target && animationCameraTarget)
                animationCameraTarget->SetPosition(*target);
        } else if (selectedJoint) {
            if (animationView)
                focusedAnimationCameraTarget = engine::Ref<engine::Transform>(SelectedJointAnimatedBone());
            else
                focusedPhysicsCameraTarget = engine::Ref<engine::Transform>(SelectedJointPhysicsBone());
        }
    }
    return false;
}

// ---- The frame
// ----------------------------------------------------------------------------------------------

bool MoveSetEditor::HeldDragSelect() const {
    return userControls && userControls->MoveEditorMap().Drag_Select().IsPressed();
}

// Runs the frame in a fixed order: pointer state, shortcuts, viewport layout, preview, choice of
// the active viewport, zoom, drags, and the cameras at the very end. Placing the cameras last lets
// them use the targets and zoom levels this frame has settled on.
void MoveSetEditor::Update() {
    const float pinch = GetPinchDelta();
    inputState = GetPointerInputState();
    const Vector2 pointer = PointerPosition();
    if (engine::Touchscreen* touch = engine::Touchscreen::current(); touch && touch->added())
        previousTouchPosition = touch->touch(0).position;
    // A plain pointer into userControls, valid only as long as that is. The back press below may
    // dispose it, so it must not be used again before the null test.
    UserControls* controls = userControls.get();

    const bool backPerformed = controls && controls->Generic().Back().WasPerformedThisFrame();
    if ((backPerformed && !listenActionForMove) || EscapePressedThisFrame()) BackButtonPress();
    if (!userControls) return;  // the back press may have left the scene

    auto map = controls->MoveEditorMap();
    // Delete and Copy would act on the keyframes while the player types in a field.
    const bool typing = CurrentlyFocusedOnTextField();
    if (!typing && map.Delete().WasPerformedThisFrame()) DeleteSelectedSingleMoves();
    if (!typing && map.Copy().WasPerformedThisFrame()) CopyPerformed();
    if (map.Paste().WasPerformedThisFrame()) PastePerformed();

    UpdateGizmoPosition();
    CalculateCameraSize();
    const bool panned = HandleCameraMove();
    if (rigManager) HandleRigAnimations();
    if (playingSelectedMove) UpdateTimelinePlayMoveIndicator();

    PlayerAnimator* a = animator.get();
    // The preview rests while a gizmo is dragged or the move is being played in full. In those
    // cases, and with the toggle off or no move selected, the other branch drops the preview
    // history.
    if (activeAnimationToggle && activeAnimationToggle->isOn() && !dragginGizmo() && selectedMove &&
        !playingSelectedMove) {
        PlayAnimation();
        // Happens once, on the first previewed frame after Awake was handed a move.
        if (reActivateRig) {
            RecalculateRigTargetPosition();
            SetRigDoAnimation(true);
            reActivateRig = false;
        }
    } else if (a) {
        a->playingMovePreview = false;
        a->ClearPreviewHistory();
    }
    updateAnimation = false;

    // The event system's hover of this frame: a raycast of every canvas each frame would cost more than the
    // rest of the frame.
    engine::EventSystem* events = engine::EventSystem::current();
    const bool overUi = events && events->IsPointerOverGameObject(-2);
    // The viewport is not chosen again during an orbit or in a frame that panned, so a drag that
    // crosses the border stays with the camera it began on.
    if (!rotatingCamera && !panned) {
        const int viewport = overUi ? 0 : ViewportAt(pointer);
        if (viewport == 1) {
            activeCamera = physicsCamera;
            activeCameraTarget = physicsCameraTarget;
            activeZoomLevel = physicsZoomLevel;
        } else if (viewport == 2) {
            activeCamera = animationCamera;
            activeCameraTarget = animationCameraTarget;
            activeZoomLevel = animationZoomLevel;
        } else {
            activeCamera.reset();
            activeCameraTarget.reset();
        }
    }
    // A pinch on a touchscreen, the wheel on a desktop.
    float zoom = pinch * 0.005f;
    // The wheel is ignored over the interface, so scrolling a list there does not zoom the view
    // behind it.
    if (const engine::InputControl* scroll = MouseControl("scroll"); scroll && !overUi)
        zoom += scroll->ReadVector2().y * 0.5f;
    if (zoom != 0 && activeCamera) {
        // Zoom is 0 at the target and negative behind it: -0.2 plus a wheel step of 0.5 would be
        // 0.3 and is cut to 0. The result goes back into the viewport's own level, since the next
        // frame reloads activeZoomLevel from there.
        activeZoomLevel = std::min(0.0f, activeZoomLevel + zoom);
        (activeCamera == physicsCamera ? physicsZoomLevel : animationZoomLevel) = activeZoomLevel;
    }

    if (!typing) {
        if (map.Save_Move().WasPressedThisFrame()) CreateKeyframe();
        if (map.EditMode_Move().WasPressedThisFrame()) {
            rigEditMode = EditMode::Move;
            CheckRigMode();
            SetupGizmoForJoint();
        }
        if (map.EditMode_Rotate().WasPressedThisFrame()) {
            rigEditMode = EditMode::Rotate;
            CheckRigMode();
            SetupGizmoForJoint();
        }
        if (map.Save().WasPressedThisFrame()) SaveButtonPress();
        if (map.Undo().WasPressedThisFrame()) Undo();
        if (map.Redo().WasPressedThisFrame()) Redo();
    }

    // HandlePress decides what a drag will act on, HandleHold carries it out in the frames that
    // follow, and HandleRelease clears the choice.
    switch (inputState) {
        case PointerInputState::PressedThisFrame:
            HandlePress(pointer);
            break;
        case PointerInputState::Pressed:
            HandleHold(pointer);
            break;
        case PointerInputState::ReleasedThisFrame:
            HandleRelease();
            break;
        case PointerInputState::None:
            break;
    }

    HandleJointSelect();
    HandleMouseRightClick();

    // Following the bone this late means the camera tracks the position it has after this frame's
    // edits.
    if (focusedPhysicsCameraTarget && physicsCameraTarget &&
        Vector3::Distance(focusedPhysicsCameraTarget->position(), physicsCameraTarget->position()) > 0.001f)
        physicsCameraTarget->SetPosition(focusedPhysicsCameraTarget->position());
    // Left out while the IK rig is in use, so that the jump made by Focus_Camera stands.
    if (focusedAnimationCameraTarget && animationCameraTarget && !usingIKRig)
        animationCameraTarget->SetPosition(focusedAnimationCameraTarget->position());
    PlaceCamera(physicsCamera.get(), physicsCameraTarget.get(), physicsZoomLevel);
    PlaceCamera(animationCamera.get(), animationCameraTarget.get(), animationZoomLevel);
}

// Sorts the press by what lies under the pointer. Interface hits select keyframes or start a
// timeline drag; with no interface hit, the press takes a gizmo axis or else orbits the camera.
void MoveSetEditor::HandlePress(Vector2 pointer) {
    previousMousePosition = pointer;
    const std::vector<engine::RaycastResult> ui = RaycastMouse();
    // Orbiting is assumed here and withdrawn below if the press turns out to be on a gizmo axis.
    if (ui.empty()) rotatingCamera = true;
    if (!ui.empty() && !selectedRotationLabel) {
        const bool dragSelect = HeldDragSelect();
        for (const engine::RaycastResult& hit : ui) {
            engine::GameObject* element = hit.gameObject.get();
            if (!element) continue;
            if (auto* row = element->GetComponent<SingleMoveEditor>()) {
                if (row->move)
                    dragSelect ? ToggleSelectedSingleMove(row->move) : SetSelectedSingleMove(row->move);
                continue;
            }
            if (PressRotationalLabel(*element)) continue;
            const std::string& name = element->name();
            if (name.find("moveDot") != std::string::npos) {
                auto dot = std::find_if(moveDots.begin(), moveDots.end(),
                                        [&](const MoveDot& d) { return d.Name == name; });
                if (dot == moveDots.end()) continue;
                // Copied out of the dot, so the keyframe stays valid even if a selection call
                // changes moveDots and invalidates the iterator.
                const std::shared_ptr<JointMove> keyframe = dot->SingleMove;
                if (JointMoveAlreadySelected(keyframe))
                    SwapDelectedSingleMove(keyframe);
                else if (dragSelect)
                    ToggleSelectedSingleMove(keyframe);
                else
                    SetSelectedSingleMove(keyframe);
                draggingMoveDot = true;
                break;
            }
            // With Drag_Select held, the press sets the first corner of a selection box; otherwise
            // the current time jumps to the pointer and follows it until release.
            if (name.find("TimeLineMovePanel1") != std::string::npos) {
                if (dragSelect) {
                    selectionStart = pointer;
                } else {
                    CalculateCurrentTimeFromMousePosition();
                    draggingCurrentTime = true;
                }
                break;
            }
        }
    } else if (ui.empty() && !selectedRotationLabel) {
        // Only an object named X, Y or Z counts as a gizmo axis, and its parent tells the
        // animation gizmo from the physical one. Taking an axis has to cancel the orbit, because
        // HandleHold tests rotatingCamera first and would not reach the gizmo step.
        for (const engine::RaycastHit& hit : RaycastPhysicsMouse()) {
            engine::GameObject* object = hit.collider ? hit.collider->gameObject() : nullptr;
            if (!object || object->layer() == 10) continue;
            const std::string& name = object->name();
            if (name != "X" && name != "Y" && name != "Z") continue;
            engine::GameObject* parent = object->ParentObject();
            (parent && parent == animationRotationGizmo.get() ? draggingAnimationAxis
                                                              : draggingPhysicalAxis) = name;
            rotatingCamera = false;
            break;
        }
    }
    previousMousePos = pointer;
}

void MoveSetEditor::HandleHold(Vector2 pointer) {
    // Pan mode moves the view with a held pointer; every other drag needs orbit mode.
    if (isPY) return;
    if (selectedRotationLabel) {
        // Dragging left passes a positive amount: from x = 300 to x = 290 it is 10. The stored
        // position then moves on, so each frame adds its own step only.
        RotationalLabelAddToValue(previousMousePos.x - pointer.x);
        previousMousePos = pointer;
        return;
    }
    // The flags are tested in a fixed order, so at most one kind of drag is served per frame.
    if (rotatingCamera && activeCamera && activeCameraTarget) {
        MoveEditorCamera::Orbit(*activeCamera->transform(), *activeCameraTarget, previousMousePosition,
                                pointer, float(engine::Screen::width()), float(engine::Screen::height()),
                                activeZoomLevel);
        // Orbit turns by the step between the two positions; if the press position were kept, the
        // whole distance would be applied again each frame.
        previousMousePosition = pointer;
    } else if (draggingMoveDot) {
        DragKeyframesStep();
    } else if (draggingCurrentTime) {
        CalculateCurrentTimeFromMousePosition();
    } else if (!draggingPhysicalAxis.empty() || !draggingAnimationAxis.empty()) {
        CalculateGizmoChange();
    }
}

void MoveSetEditor::HandleRelease() {
    // Comes before the resets, since the box still needs its first corner.
    if (selectionStart) AddAreaToSelection();
    selectedRotationLabel.reset();
    rotatingCamera = false;
    draggingMoveDot = false;
    // Runs on every release, whether or not a dot was dragged, and with draggingMoveDot already
    // false.
    HandleKeyFrameDragEnd();
    draggingCurrentTime = false;
    draggingPhysicalAxis.clear();
    draggingAnimationAxis.clear();
    selectionStart.reset();
    distanceToGizmoHoldPosition.reset();
}

// The box exists between a Drag_Select press on the timeline and its release, and stretches from
// the press point to wherever the pointer is now.
void MoveSetEditor::OnGUI() {
    if (!selectionStart) return;
    const engine::Rect rect = UIHelpers::GetScreenRect(*selectionStart, PointerPosition());
    UIHelpers::DrawScreenRect(rect, UISettings::SelectionBoxColor());
    UIHelpers::DrawScreenRectBorder(rect, 1, UISettings::SelectionBoxBorderColor());
}

// The refresh of MoveNameChangeCommand ends here; a notifying setter would report the command's
// own change as new input.
void MoveSetEditor::SetMoveNameFieldWithoutNotify(const std::string& text) {
    if (selectedMoveNameEditor) selectedMoveNameEditor->SetTextWithoutNotify(text);
}

void MoveSetEditor::SetMoveSetNameFieldWithoutNotify(const std::string& text) {
    if (moveSetNameInputField) moveSetNameInputField->SetTextWithoutNotify(text);
}

void MoveSetEditor::UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> position) {
    if (EquipmentPanel* panel = equipmentPanel.get()) panel->UpdateEquipmentUIAfterEquipmentChange(position);
}

}  // namespace bw
