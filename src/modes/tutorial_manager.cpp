/*
 * Runs the tutorial scene: it spawns the player's fighter, leads it through groups of tasks and
 * ends with a dialog. Start builds the groups from the tutorial move set, and GenerateUI creates a
 * row for each task of the current group. Update checks that group every frame; a finished task
 * refreshes the texts, a finished group brings up the next, and the last one schedules the closing
 * dialog. The player must be set up before the groups are built, because the mouse tips take their
 * key names from the input manager created there.
 */
#include "src/modes/tutorial_manager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_action.h"
#include "engine/input/input_control.h"
#include "engine/input/input_system.h"
#include "engine/input/input_user.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/player_input_manager.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/camera_settings.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/fight_setup.h"
#include "src/modes/low_res_camera.h"
#include "src/modes/spawn_fighter.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/ui_settings.h"

namespace bw {

using engine::Vector3;

namespace {

// A move of the first stance becomes a movement task when its playerInput equals one of these
// names exactly.
constexpr std::array kMoveInputs = {"Move_Forward", "Move_Back", "Move_Left", "Move_Right"};
constexpr std::array kAttackInputs = {"Action3", "Action8", "Action1", "Action5",
                                      "Action2", "Action4", "Action6"};
// These inputs are in the attack list as well; what separates the two is the stance, the first for
// attacks and the second for blocks.
constexpr std::array kBlockInputs = {"Action3", "Action8", "Action1", "Action5"};

// The length is a template parameter so that lists of different sizes fit. The std::string operand
// makes == compare characters and not pointers.
template <size_t N>
bool OneOf(const std::string& input, const std::array<const char*, N>& inputs) {
    return std::any_of(inputs.begin(), inputs.end(), [&](const char* i) { return input == i; });
}

std::shared_ptr<TutorialTask> MoveTask(const std::shared_ptr<Move>& move) {
    auto task = std::make_shared<TutorialTask>();
    task->move = move;
    return task;
}

// Looks among the object's own components first, where dynamic_cast also accepts classes derived
// from T, and only then in its children.
template <class T>
T* FindIn(engine::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return object.GetComponentInChildren<T>(true);
}

/// Moves every simulated body of a fighter by one offset and stops it, so no joint is torn apart by the jump.
/// Kinematic bodies follow what owns them.
void MoveFighter(PlayerHealth& fighter, const Vector3& offset) {
    for (engine::Rigidbody* body : fighter.gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
        if (body->isKinematic()) continue;
        body->SetPosition(body->position() + offset);
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}

// Turns both an unset reference and a lost object into a null transform, so callers need a single
// test.
engine::Transform* PointOf(const engine::Ref<engine::GameObject>& point) {
    engine::GameObject* object = point.get();
    return object ? object->transform() : nullptr;
}

}  // namespace

// ---- Tasks ----

bool TutorialTask::CheckMove(bool moveRunning, float now) {
    // Returns true only in the check that completes the task; once done it reports false, so
    // Update reacts to it a single time.
    if (done) return false;
    if (!moveRunning) {
        // An interruption starts the count again: the move has to be seen running in every check
        // for longer than kMoveHoldTime, and shorter stretches do not add up.
        startTime.reset();
        return false;
    }
    if (!startTime) {
        startTime = now;
        return false;
    }
    done = now > *startTime + kMoveHoldTime;
    return done;
}

bool TutorialTask::CheckTurn(float yawStep) {
    if (done) return false;
    // Makes the wanted direction positive. For a left turn a step of -3 becomes 3 and is added,
    // while a step of 3 becomes -3 and is ignored.
    const float d = positive ? yawStep : -yawStep;
    // Turning the wrong way never undoes what was turned.
    if (d > 0) floatValue += d;
    // The sum is kept between frames, so several short turns can complete the task together.
    done = floatValue > kTurnDegrees;
    return done;
}

// Gives the signed shortest turn between two yaw angles across the 0/360 seam. From 350 to 10 the
// difference of -340 becomes 20; from 10 to 350 the difference of 340 becomes -20. This needs
// angles within one full circle and less than half a turn per frame.
float TutorialTask::YawStep(float yaw, float previous) {
    float d = yaw - previous;
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// Also true for a group without tasks, but Update asks only after a task has just finished, which
// cannot happen in such a group.
bool TutorialTaskGroup::done() const {
    return std::all_of(tutorialTasks.begin(), tutorialTasks.end(), [](const auto& t) { return t->done; });
}

// ---- Rows ----

void TutorialTaskRow::UpdateTaskText(const std::string& newText) {
    engine::Text* t = text.get();
    if (!t) return;
    t->text = newText;
    // The row does not keep its task alive; once the task is gone the text takes the colour of an
    // unfinished one.
    const std::shared_ptr<TutorialTask> shown = task.lock();
    t->color = shown && shown->done ? BasicUI::UISettings::BasicTextReadyColor()
                                    : BasicUI::UISettings::BasicTextNotReadyColor();
}

void TutorialTaskRow::UpdateControlsText(const std::string& newText) {
    if (engine::Text* t = controlsText.get()) t->text = newText;
}

// Maps the copied references so that the clone writes into its own texts and not the template's.
void TutorialTaskRow::OnCloned(const engine::CloneMap& map) {
    text = map.Remap(text);
    controlsText = map.Remap(controlsText);
}

// ---- Groups ----

std::vector<TutorialTaskGroup> TutorialManager::BuildGroups(const MoveSet& moveSet) const {
    // All four groups exist from the start, so the references taken below stay valid; adding
    // groups one by one could move them in memory. Empty groups are removed only after the last of
    // these references has been used.
    std::vector<TutorialTaskGroup> groups(4);
    const engine::Mouse* mouse = engine::Mouse::current();
    const engine::Keyboard* keyboard = engine::Keyboard::current();
    // A missing device must not stand for "every device".
    const engine::InputDevice::Id mouseId = mouse ? mouse->id() : engine::InputDevice::Id(-1);
    const engine::InputDevice::Id keyboardId = keyboard ? keyboard->id() : engine::InputDevice::Id(-1);
    // Stances are chosen by position: the first supplies movement and attacks, the second blocks.
    // With a single stance the blocking group stays empty and is dropped at the end.
    const std::shared_ptr<Stance> first = moveSet.stanceList.empty() ? nullptr : moveSet.stanceList[0];
    const std::shared_ptr<Stance> second = moveSet.stanceList.size() < 2 ? nullptr : moveSet.stanceList[1];

    TutorialTaskGroup& moving = groups[0];
    moving.title = LocalizationHelpers::LocalizedText("tutorial_task_title_move");
    moving.mouseTip = LocalizationHelpers::LocalizedText("text_tutorial_tip_mouse_turn");
    if (first)
        for (const auto& move : first->moveList)
            if (move && !move->name.empty() && OneOf(move->playerInput, kMoveInputs))
                moving.tutorialTasks.push_back(MoveTask(move));
    // Both turn tasks are added whatever the move set holds, so the movement group is never empty.
    // A right turn is the one that increases the yaw, hence positive.
    for (const bool right : {false, true}) {
        auto turn = std::make_shared<TutorialTask>();
        turn->taskType = TutorialTaskType::Turn;
        turn->inputString = right ? "Turn_Right" : "Turn_Left";
        turn->positive = right;
        moving.tutorialTasks.push_back(turn);
    }

    TutorialTaskGroup& attacking = groups[1];
    attacking.title = LocalizationHelpers::LocalizedText("tutorial_task_title_attack");
    attacking.mouseTip = LocalizationHelpers::LocalizedText(
        "text_tutorial_tip_mouse_attack",
        {GetTextForInput("Directional_Action1", mouseId), GetTextForInput("Directional_Action2", mouseId)});
    if (first) {
        // Collected before sorting, so the tasks follow the moves' names; moves with equal names
        // keep their order from the stance.
        std::vector<std::shared_ptr<Move>> attacks;
        for (const auto& move : first->moveList)
            if (move && OneOf(move->playerInput, kAttackInputs)) attacks.push_back(move);
        // Ordinal: byte order of the names.
        std::stable_sort(attacks.begin(), attacks.end(),
                         [](const auto& a, const auto& b) { return a->name < b->name; });
        for (const auto& move : attacks) attacking.tutorialTasks.push_back(MoveTask(move));
    }

    TutorialTaskGroup& blocking = groups[2];
    blocking.title = LocalizationHelpers::LocalizedText("tutorial_task_title_block");
    // UpdateUI puts this input in front of each blocking task as the one to hold. Completion does
    // not test it: CheckActiveMoves looks only at whether the move runs.
    blocking.inputString = "Action10";
    blocking.mouseTip = LocalizationHelpers::LocalizedText(
        "text_tutorial_tip_mouse_block",
        {GetTextForInput("Action10", keyboardId), GetTextForInput("Directional_Action1", mouseId)});
    if (second)
        for (const auto& move : second->moveList)
            if (move && OneOf(move->playerInput, kBlockInputs))
                blocking.tutorialTasks.push_back(MoveTask(move));

    TutorialTaskGroup& final = groups[3];
    final.title = LocalizationHelpers::LocalizedText("tutorial_task_title_final");
    auto kill = std::make_shared<TutorialTask>();
    kill->taskType = TutorialTaskType::Kill;
    final.tutorialTasks.push_back(kill);

    // A group without tasks would never end.
    std::erase_if(groups, [](const TutorialTaskGroup& g) { return g.tutorialTasks.empty(); });
    return groups;
}

// ---- Lifecycle ----

TutorialManager::TutorialManager() = default;
// Copies only the template names and the UI references, which OnCloned then maps to the clone's
// own objects. Members not listed here start from their defaults, so a clone takes over no
// progress, dialog or input subscription.
TutorialManager::TutorialManager(const TutorialManager& other)
    : engine::Cloneable<TutorialManager>(other),
      ITutorialManager(other),
      playerTemplate(other.playerTemplate),
      tutorialTaskPanelTemplate(other.tutorialTaskPanelTemplate),
      inputManagerTemplate(other.inputManagerTemplate),
      confirmDialogTemplate(other.confirmDialogTemplate),
      taskTitle(other.taskTitle),
      tutorialPanel(other.tutorialPanel),
      tutorialUIListHolder(other.tutorialUIListHolder),
      mouseTipText(other.mouseTipText) {}
TutorialManager::~TutorialManager() = default;

void TutorialManager::Awake() {
    // Published in Awake, so it is in place before Start creates the fighter and the input
    // manager. OnDestroy withdraws it.
    InputServices::tutorialManager.Install(static_cast<ITutorialManager*>(this));
}

void TutorialManager::Start() {
    // A scene entered directly has no core manager to set the fighters' time scale and step.
    GeneralManager::SetTimeScale(1.0f);
    userControls = SettingsHelper::GetUserControls();
    userControls->Generic().Enable();

    currentTaskGroup = 0;
    tutorialTaskGroups.clear();
    tutorialMoveSet = MoveSetHelpers::GetTutorialMoveSet();
    if (!tutorialMoveSet) {
        engine::Log::Error("Tutorial: the sword-and-shield move set is missing; back to the main menu");
        // No fighter is spawned on this path. Update then handles only the dialog state and
        // returns early.
        ShowDialog(Dialog::NoMoveSet);
        return;
    }
    // The order matters: BuildGroups needs the input manager created here for its key names, and
    // GenerateUI needs the groups and, for a kill task, the fighter's view.
    SetUpPlayer();
    tutorialTaskGroups = BuildGroups(*tutorialMoveSet);
    GenerateUI();
    // Taken once the fighter stands, so the first frame measures a real turn; any other starting
    // value would count towards a turn task.
    previousYRotation = CurrentYaw();
}

void TutorialManager::SetUpPlayer() {
    FightSeat seat = FightSeat::Human(tutorialMoveSet);
    engine::GameObject* spawn = engine::GameObject::Create("PlayerSpawn");
    spawn->transform()->SetPosition({0.0f, 0.5f, 0.0f});
    PlayerHealth* health = SpawnFighter(seat, spawn->transform(), 1, playerTemplate);
    // playerHealth stays empty here, which keeps Update from checking any task.
    if (!health) return;
    playerHealth = health;

    if (engine::GameObject* mainCamera = engine::GameObject::FindWithTag("MainCamera")) {
        // Each component is added only when the camera lacks it, so a scene that already carries
        // them does not get a second one.
        auto* follow = mainCamera->GetComponent<CameraSmoothFollowControllable>();
        if (!follow) follow = mainCamera->AddComponent<CameraSmoothFollowControllable>();
        if (!mainCamera->GetComponent<LowResCamera>()) mainCamera->AddComponent<LowResCamera>();
        if (!mainCamera->GetComponent<CameraSettings>()) mainCamera->AddComponent<CameraSettings>();
        health->cameraSmoothFollow = static_cast<ICameraFollow*>(follow);
        follow->SetTarget(health->cameraPoint.get(), health->cameraPositionPoint.get());
        if (auto* camera = mainCamera->GetComponent<engine::Camera>()) {
            health->SetupPlayerCameraEffects(camera);
            health->playerCamera = camera;
            health->UpdateBallMovementCamera(camera);
        }
    }

    // This counter is shared by the whole engine, so the increase must be matched by exactly one
    // decrease. listening_ remembers that this manager made it, and OnDestroy reads it.
    ++engine::InputUser::listenForUnpairedDeviceActivity();
    listening_ = true;
    // The handler holds a reference and not a bare this, so a device event arriving after the
    // manager is gone does nothing.
    deviceSubscription_ = engine::InputUser::onUnpairedDeviceUsed().Subscribe(
        [self = engine::Ref<TutorialManager>(this)](const engine::InputControl& control) {
            if (TutorialManager* m = self.get()) m->HandleDetectedDevice(control);
        });
    engine::GameObject* inputObject = engine::Templates::Instantiate(inputManagerTemplate);
    PlayerInputManager* input = inputObject ? FindIn<PlayerInputManager>(*inputObject) : nullptr;
    if (!input) {
        engine::Log::Error("Tutorial: the input-manager template \"" + inputManagerTemplate +
                           "\" carries no PlayerInputManager; the fighter cannot be played");
        // The fighter and the device listener remain, but without an input manager GetTextForInput
        // returns empty texts.
        return;
    }
    inputManager = input;
    input->ConnectToPlayerCharacter(*health->gameObject());
}

void TutorialManager::OnDestroy() {
    InputServices::tutorialManager.Remove(this);
    // listening_ is false when setup ended before the increase, so a counter raised by others is
    // left alone. The test against 0 keeps it from going negative.
    if (listening_ && engine::InputUser::listenForUnpairedDeviceActivity() > 0) {
        --engine::InputUser::listenForUnpairedDeviceActivity();
        engine::InputUser::onUnpairedDeviceUsed().Unsubscribe(deviceSubscription_);
    }
    listening_ = false;
    if (userControls) {
        userControls->Disable();
        userControls->Dispose();
        userControls.reset();
    }
}

// Only object references need mapping; the templates are kept as names, which hold for a clone as
// they are.
void TutorialManager::OnCloned(const engine::CloneMap& map) {
    taskTitle = map.Remap(taskTitle);
    tutorialPanel = map.Remap(tutorialPanel);
    tutorialUIListHolder = map.Remap(tutorialUIListHolder);
    mouseTipText = map.Remap(mouseTipText);
}

// ---- Every frame ----

void TutorialManager::Update() {
    // An empty dialog_ means its object has gone, so the stored kind is cleared to match.
    if (open_ != Dialog::None && !dialog_) open_ = Dialog::None;
    if (scheduled_ != Dialog::None && engine::Time::time() >= scheduledAt_) {
        // Cleared before the dialog is shown, so each scheduled ending is shown once. This comes
        // ahead of the player check below, so an ending still appears when the fighter no longer
        // exists.
        const Dialog due = scheduled_;
        scheduled_ = Dialog::None;
        ShowDialog(due);
    }
    if (!playerHealth) return;
    // True only in a frame that finished a task. The texts are therefore not rebuilt every frame,
    // and CheckAllTasksDone runs once per group, since a finished group has no task left to
    // report.
    if (CheckActiveMoves()) {
        const TutorialTaskGroup* group = currentGroup();
        if (group && group->done())
            CheckAllTasksDone();
        else
            UpdateUI();
    }
    CheckPlayerPosition();
    CheckPlayerAlive();
    if (userControls && userControls->Generic().OpenMenu().WasPerformedThisFrame()) LeaveConfirm();
}

// Null when there are no groups. GenerateUI and UpdateUI rely on this, because a device event can
// arrive before Start has built them.
TutorialTaskGroup* TutorialManager::currentGroup() {
    if (currentTaskGroup < 0 || currentTaskGroup >= int(tutorialTaskGroups.size())) return nullptr;
    return &tutorialTaskGroups[size_t(currentTaskGroup)];
}

// The yaw of the camera point, that is of the view and not of the body; 0 without a fighter or
// point.
float TutorialManager::CurrentYaw() const {
    const PlayerHealth* health = playerHealth.get();
    engine::Transform* point = health ? PointOf(health->cameraPoint) : nullptr;
    return point ? point->eulerAngles().y : 0.0f;
}

bool TutorialManager::CheckActiveMoves() {
    TutorialTaskGroup* group = currentGroup();
    PlayerHealth* health = playerHealth.get();
    if (!group || !health) return false;
    const float now = float(engine::Time::time());
    const float yaw = CurrentYaw();
    // Measured once for the whole group: left and right turn tasks see the same step, and each
    // counts only its own direction.
    const float step = TutorialTask::YawStep(yaw, previousYRotation);
    const PlayerAnimator* animator = health->playerAnimator.get();
    // Results are gathered instead of returned at the first success, so every unfinished task is
    // checked in every frame. Skipping one would lose part of its turn or miss a break in its
    // move.
    bool any = false;
    for (const auto& task : group->tutorialTasks) {
        if (task->done) continue;
        switch (task->taskType) {
            case TutorialTaskType::Kill: {
                const PlayerHealth* target = task->target.get();
                // A missing target counts as killed. If the target could not be spawned or has
                // been removed, the tutorial can still end.
                task->done = !target || !target->alive;
                any |= task->done;
                break;
            }
            case TutorialTaskType::Turn:
                any |= task->CheckTurn(step);
                break;
            case TutorialTaskType::Move: {
                // Moves are matched by guid and not by pointer, because SpawnFighter gives the
                // fighter its own copy of the move set.
                bool running = false;
                if (animator && task->move)
                    for (const RunningSingleMove* r : animator->RunningSingleMoves)
                        if (r && r->move && r->move->guid == task->move->guid) {
                            running = true;
                            break;
                        }
                any |= task->CheckMove(running, now);
                break;
            }
        }
    }
    // Updated after the loop even when the group has no turn task, so a later turn starts from the
    // current view and not from an old one.
    previousYRotation = yaw;
    return any;
}

void TutorialManager::CheckAllTasksDone() {
    if (currentTaskGroup + 1 < int(tutorialTaskGroups.size())) {
        ++currentTaskGroup;
        GenerateUI();
        return;
    }
    // The index stays on the last group, so its rows remain on screen, now in the colour of
    // finished tasks, until the dialog appears.
    UpdateUI();
    Schedule(Dialog::Completion);
}

// Finds the place kTargetDistance ahead of the view at a fixed height of 0.5. From x 1, z 2 with a
// forward of (0, 0, 1) that is x 1, z 2 + kTargetDistance. The forward vector is not rescaled
// after its height is dropped, so looking up or down brings the place nearer.
Vector3 TutorialManager::KillTargetPosition() const {
    const PlayerHealth* health = playerHealth.get();
    engine::Transform* position = health ? PointOf(health->cameraPositionPoint) : nullptr;
    engine::Transform* view = health ? PointOf(health->cameraPoint) : nullptr;
    // Without a fighter the target goes straight ahead of the world origin.
    if (!position || !view) return {0.0f, 0.5f, kTargetDistance};
    const Vector3 at = position->position(), forward = view->forward();
    return {at.x + kTargetDistance * forward.x, 0.5f, at.z + kTargetDistance * forward.z};
}

void TutorialManager::CheckPlayerPosition() {
    PlayerHealth* health = playerHealth.get();
    engine::Transform* point = health ? PointOf(health->cameraPositionPoint) : nullptr;
    if (!point) return;
    const float limit = currentTaskGroup >= 3 ? maxDistanceFromOriginWithTarget : maxDistanceFromOrigin;
    const Vector3 at = point->position();
    // The distance includes height, so falling far below the floor brings the fighter back just as
    // walking off does.
    if (at.magnitude() > limit) {
        // The fighter keeps its height plus a little, but never starts below 1: a height of 5
        // gives 5.2, while -30 gives -29.8 and is replaced by 1.2.
        float h = at.y + 0.2f;
        if (h < 1.0f) h = 1.2f;
        engine::Log::Info("Tutorial: the fighter walked off; back over the middle");
        // Target minus current position, so the camera position point itself lands at (0, h, 0)
        // and the body parts keep their places around it.
        MoveFighter(*health, Vector3(0.0f, h, 0.0f) - at);
    }
    // The target follows the player: once too far away it is put ahead of the view again. Its own
    // point lands at height 1.5, the 0.5 of KillTargetPosition plus 1.
    PlayerHealth* dummy = targetPlayerHealth.get();
    engine::Transform* dummyPoint = dummy ? PointOf(dummy->cameraPositionPoint) : nullptr;
    if (dummyPoint && (dummyPoint->position() - point->position()).magnitude() > maxDistanceFromTarget)
        MoveFighter(*dummy, KillTargetPosition() + Vector3(0.0f, 1.0f, 0.0f) - dummyPoint->position());
}

void TutorialManager::CheckPlayerAlive() {
    const PlayerHealth* health = playerHealth.get();
    // The check runs every frame and a dead fighter stays dead, so the flag limits the reaction to
    // the first one.
    if (!health || health->alive || playerDeathRegistered) return;
    playerDeathRegistered = true;
    Schedule(Dialog::Failure);
}

// ---- Text ----

std::string TutorialManager::GetTextForInput(std::string_view input, engine::InputDevice::Id device) const {
    const PlayerInputManager* manager = inputManager.get();
    const UserControls* controls = manager && manager->userControls ? manager->userControls.get() : nullptr;
    engine::InputAction* action =
        controls ? controls->FindAction("PlayerActionMap/" + std::string(input)) : nullptr;
    if (!action) return {};
    const std::string separator = LocalizationHelpers::LocalizedText("tutorial_list_or_separator");
    std::string text;
    for (const engine::InputControl* control : action->controls()) {
        if (!control || (device && control->device().id() != device)) continue;
        if (!text.empty()) text += separator;
        text += control->displayName();
    }
    return text;
}

void TutorialManager::HandleDetectedDevice(const engine::InputControl& control) {
    engine::InputDevice* device = &control.device();
    // The mouse is half of the keyboard-and-mouse seat: its rows name the keyboard's keys.
    if (device->name() == "Mouse")
        if (engine::Keyboard* keyboard = engine::Keyboard::current()) device = keyboard;
    // A mouse event has become a keyboard one by now, so switching between the two halves does not
    // rebuild the texts.
    if (currentDevice == device->id()) return;
    currentDevice = device->id();
    UpdateUI();
}

void TutorialManager::GenerateUI() {
    TutorialTaskGroup* group = currentGroup();
    if (!group) return;
    if (engine::GameObject* holder = tutorialUIListHolder.get()) {
        // Destroying a child takes it out of the list being walked.
        const std::vector<engine::Transform*> rows(holder->transform()->children());
        for (engine::Transform* child : rows) {
            // Detached before being destroyed, so the old rows are no longer children of the
            // holder when the new ones are added.
            child->SetParent(nullptr);
            engine::Destroy(child->gameObject());
        }
    }
    int rows = 0;
    for (const auto& task : group->tutorialTasks) {
        engine::GameObject* object = engine::Templates::Instantiate(
            tutorialTaskPanelTemplate, tutorialUIListHolder ? tutorialUIListHolder->transform() : nullptr);
        TutorialTaskRow* row = object ? FindIn<TutorialTaskRow>(*object) : nullptr;
        if (row) {
            // Linked both ways: UpdateUI reaches the row through its task, and the row reads from
            // the task whether it is done.
            row->task = task;
            task->row = row;
            if (auto* rect = object->GetComponent<engine::RectTransform>())
                rect->anchoredPosition = {0.0f, -50.0f * float(rows)};
        }
        // Counted even when no row could be made, so the later rows keep their places. Rows are 50
        // apart; the third sits at -100.
        ++rows;
        // The target is created when its group comes up and not at the start, so it appears ahead
        // of where the player is looking at that moment.
        if (task->taskType == TutorialTaskType::Kill) SpawnDummy(*task);
    }
    // One row height of 50 per task plus 50 more: four tasks give 250. The width is kept.
    if (engine::RectTransform* panel = tutorialPanel.get())
        panel->sizeDelta = {panel->sizeDelta.x, 50.0f * float(group->tutorialTasks.size()) + 50.0f};
    if (engine::Text* title = taskTitle.get()) title->text = group->title;
    UpdateUI();
}

void TutorialManager::SpawnDummy(TutorialTask& task) {
    const PlayerHealth* health = playerHealth.get();
    engine::Transform* view = health ? PointOf(health->cameraPoint) : nullptr;
    // The opposite of the player's view, so the target faces the player. Height is removed to keep
    // it upright.
    Vector3 back = view ? -view->forward() : Vector3(0.0f, 0.0f, -1.0f);
    back.y = 0.0f;
    // Looking straight up or down leaves no horizontal part, and a rotation needs a direction, so
    // a fixed one is used.
    if (back.magnitude() < 1e-4f) back = {0.0f, 0.0f, -1.0f};
    engine::GameObject* point = engine::GameObject::Create("DummySpawn");
    point->transform()->SetPositionAndRotation(KillTargetPosition(), engine::Quaternion::LookRotation(back));
    dummyPoint_ = point;
    // No driver is attached, so nothing steers the target.
    PlayerHealth* dummy = SpawnFighter(FightSeat{}, point->transform(), 2, playerTemplate);
    // The task's target stays empty then, which CheckActiveMoves takes as done.
    if (!dummy) return;
    dummy->dummyTarget = true;
    task.target = dummy;
    targetPlayerHealth = dummy;
}

void TutorialManager::UpdateUI() {
    TutorialTaskGroup* group = currentGroup();
    if (!group) return;
    // Empty unless the group has an input to hold; otherwise it stands at the start of each move
    // task's text.
    const std::string hold = group->inputString.empty()
                                 ? std::string()
                                 : LocalizationHelpers::LocalizedText("tutorial_task_hold_input",
                                                                      {GetTextForInput(group->inputString)});
    const std::string heldControls =
        group->inputString.empty() ? std::string() : GetTextForInput(group->inputString);
    bool tip = true;
    for (const auto& task : group->tutorialTasks) {
        TutorialTaskRow* row = task->row.get();
        std::string text, controls;
        switch (task->taskType) {
            case TutorialTaskType::Move: {
                // One branch is a temporary, so the expression yields a new string, and the
                // reference keeps it alive to the end of this case.
                const std::string& name = task->move ? task->move->name : std::string();
                // The set is localized already: its kept key is what is looked up.
                const std::string n = task->move
                                          ? LocalizationHelpers::LocalizedText(task->move->unlocalizedName())
                                          : std::string();
                const std::string input = task->move ? task->move->playerInput : std::string();
                text = hold +
                       LocalizationHelpers::LocalizedText("tutorial_task_press_input_to_do_action",
                                                          {GetTextForInput(input), name, n}) +
                       n;
                controls = GetTextForInput(input);
                break;
            }
            case TutorialTaskType::Turn: {
                // Everything without "Left" in its input reads as a right turn, which fits the two
                // inputs BuildGroups creates.
                const std::string n = LocalizationHelpers::LocalizedText(
                    task->inputString.find("Left") != std::string::npos ? "Turn_Left" : "Turn_Right");
                text = LocalizationHelpers::LocalizedText("tutorial_task_press_input_to_do_action",
                                                          {GetTextForInput(task->inputString), n, ""}) +
                       n;
                controls = GetTextForInput(task->inputString);
                break;
            }
            case TutorialTaskType::Kill:
                text = LocalizationHelpers::LocalizedText("tutorial_task_type_kill");
                // A kill task has no input to explain, so a group containing one hides the mouse
                // tip.
                tip = false;
                break;
        }
        // With "Shift" held and "W" for the move, the column reads "Shift + W". The plus sign
        // appears only when both sides have a name.
        if (!heldControls.empty() && !controls.empty()) controls = heldControls + " + " + controls;
        if (row) {
            row->UpdateTaskText(text);
            row->UpdateControlsText(controls);
        }
    }
    if (engine::Text* tipText = mouseTipText.get()) {
        tipText->text = group->mouseTip;
        // The parent is switched and not the text alone, so no empty tip panel is left on screen.
        if (engine::Transform* panel = tipText->transform()->parent())
            panel->gameObject()->SetActive(tip && !group->mouseTip.empty());
    }
}

// ---- Dialogs ----

void TutorialManager::Schedule(Dialog dialog) {
    // Once the tutorial has an ending, a later one does not replace it.
    if (ended_) return;
    // The first ending wins: a fighter that dies between finishing the last task and the dialog
    // still gets the completion text.
    ended_ = true;
    scheduled_ = dialog;
    // Update compares this time each frame and shows the dialog at the first one that reaches it.
    scheduledAt_ = engine::Time::time() + kDialogDelay;
}

// open_ is corrected only in the next Update, so the reference is tested as well; otherwise a
// dialog that has just closed would still be reported as open.
TutorialManager::Dialog TutorialManager::openDialog() const {
    return dialog_ ? open_ : Dialog::None;
}

BasicConfirmDialog* TutorialManager::dialog() const {
    return dialog_.get();
}

void TutorialManager::LeaveConfirm() {
    // Any confirm dialog in the scene blocks the question, including one this manager did not
    // open.
    if (dialog_ || !engine::FindObjectsOfType<BasicConfirmDialog>().empty()) return;
    ShowDialog(Dialog::Skip);
}

// Shows a dialog unless one is already open. Only the question about leaving gives way, and only
// to another kind; in other cases the request is dropped and the open dialog stays.
void TutorialManager::ShowDialog(Dialog kind) {
    if (dialog_) {
        if (open_ == Dialog::Skip && kind != Dialog::Skip) {
            // The end of the tutorial outranks the question whether to leave it.
            engine::Destroy(dialog_->gameObject());
            dialog_.reset();
        } else {
            return;
        }
    }
    engine::GameObject* object = engine::Templates::Instantiate(confirmDialogTemplate);
    BasicConfirmDialog* dialog = object ? object->GetComponentInChildren<BasicConfirmDialog>(true) : nullptr;
    if (!dialog) {
        engine::Log::Error("Tutorial: the dialog template \"" + confirmDialogTemplate + "\" has no dialog");
        if (object) engine::Destroy(object);
        return;
    }
    // The texts of the leave question are the starting values, so Dialog::Skip needs no case of
    // its own.
    const char* text = "confirm_txt_tutorial_skip";
    const char* title = "confirm_title_tutorial_skip";
    switch (kind) {
        case Dialog::Completion:
            text = "confirm_txt_tutorial_done";
            title = "confirm_title_tutorial_done";
            break;
        case Dialog::Failure:
            text = "confirm_txt_tutorial_fail";
            title = "confirm_title_tutorial_fail";
            break;
        case Dialog::NoMoveSet:
            text = "confirm_txt_tutorial_missing";
            title = "confirm_title_tutorial_missing";
            break;
        default:
            break;
    }
    dialog->SetText(LocalizationHelpers::LocalizedText(text), LocalizationHelpers::LocalizedText(title),
                    kind != Dialog::Skip);
    engine::Log::Info(std::string("Tutorial: dialog \"") + title + "\"");
    if (engine::Button* ok = dialog->okButton.get()) {
        // Captures only the kind, so the listener does not depend on this manager. The scene name
        // is read at the click and not when the dialog opens. Failure starts the same scene again;
        // every other kind leads to the main menu.
        ok->onClick.AddListener([kind] {
            // A scene entered straight from the command line is not the loader's current one.
            const std::string scene = engine::SceneManager::GetActiveScene().name();
            if (kind == Dialog::Failure && SceneManagerWithParameters::currentScene == scene)
                SceneManagerWithParameters::ReloadScene();
            else if (kind == Dialog::Failure)
                SceneManagerWithParameters::LoadScene(scene);
            else
                SceneManagerWithParameters::LoadScene("MainMenu");
        });
        if (engine::EventSystem* events = engine::EventSystem::current())
            events->SetSelectedGameObject(ok->gameObject());
    }
    // Recorded only once the dialog exists, so a template that could not be used leaves openDialog
    // at None.
    dialog_ = dialog;
    open_ = kind;
}

}  // namespace bw
