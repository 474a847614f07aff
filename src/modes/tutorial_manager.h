#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_device.h"
#include "engine/math/vector3.h"
#include "src/input/input_services.h"

namespace engine {
class GameObject;
class InputControl;
class RectTransform;
class Text;
}  // namespace engine

namespace bw {

class BasicConfirmDialog;
class Move;
class MoveSet;
class PlayerHealth;
class PlayerInputManager;
class TutorialTaskRow;
class UserControls;

enum class TutorialTaskType : int32_t { Move = 0, Turn = 1, Kill = 2 };

/// One thing the player is asked to do: play a move, turn the view, or kill the dummy.
struct TutorialTask {
    /// A move must keep running this long (game seconds) to count.
    static constexpr float kMoveHoldTime = 0.5f;
    /// Degrees of turning in the task's direction that complete a turn task.
    static constexpr float kTurnDegrees = 45.0f;

    TutorialTaskType taskType = TutorialTaskType::Move;
    bool done = false;
    std::shared_ptr<Move> move;
    engine::Ref<TutorialTaskRow> row;
    /// Game time at which the task's move was first seen running, without a break since.
    std::optional<float> startTime;
    engine::Ref<PlayerHealth> target;
    /// The action of a turn task ("Turn_Left", "Turn_Right").
    std::string inputString;
    /// Degrees turned so far in the task's direction.
    float floatValue = 0.0f;
    /// Turning direction of a turn task: true is to the right (yaw growing).
    bool positive = false;

    /// One look at the animator for a move task: is its move running now, at game time now. True when the
    /// task became done.
    bool CheckMove(bool moveRunning, float now);
    /// One yaw step (degrees, wrapped, see YawStep) for a turn task. True when the task became done.
    bool CheckTurn(float yawStep);
    /// The change from previous to yaw (both 0 to 360) as the shorter way round: -180 to 180.
    static float YawStep(float yaw, float previous);
};

/// The tasks shown together, under one title.
struct TutorialTaskGroup {
    int number = 0;
    std::string title;
    /// An action the player holds through the group (the block group's guard).
    std::string inputString;
    std::string mouseTip;
    std::vector<std::shared_ptr<TutorialTask>> tutorialTasks;

    bool done() const;
};

/// One row of the task list: the task's text in the ready colour once done, and below it the controls.
class TutorialTaskRow : public engine::Cloneable<TutorialTaskRow> {
public:
    engine::Ref<engine::Text> text;
    /// The keys or buttons that do the task on the device in use.
    engine::Ref<engine::Text> controlsText;
    std::weak_ptr<TutorialTask> task;

    void UpdateTaskText(const std::string& newText);
    void UpdateControlsText(const std::string& newText);
    void OnCloned(const engine::CloneMap& map) override;
};

/// The tutorial scene's director: spawns the player and, for the last group, a dummy; builds the task
/// groups from the tutorial move set; checks the tasks every frame; keeps both fighters in the play area and
/// ends with the completion, failure or skip dialog.
class TutorialManager : public engine::Cloneable<TutorialManager>, public ITutorialManager {
public:
    static constexpr float maxDistanceFromOrigin = 50.0f;
    static constexpr float maxDistanceFromOriginWithTarget = 80.0f;
    static constexpr float maxDistanceFromTarget = 10.0f;
    /// How far ahead of the view the dummy stands.
    static constexpr float kTargetDistance = 4.0f;
    /// Game seconds from the last task or the player's death to its dialog.
    static constexpr double kDialogDelay = 2.0;

    enum class Dialog { None, Completion, Failure, Skip, NoMoveSet };

    // --- Scene data.
    std::string playerTemplate;
    std::string tutorialTaskPanelTemplate;
    std::string inputManagerTemplate;
    std::string confirmDialogTemplate;
    engine::Ref<engine::Text> taskTitle;
    engine::Ref<engine::RectTransform> tutorialPanel;
    engine::Ref<engine::GameObject> tutorialUIListHolder;
    engine::Ref<engine::Text> mouseTipText;

    // --- State.
    std::shared_ptr<MoveSet> tutorialMoveSet;
    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<PlayerHealth> targetPlayerHealth;
    engine::Ref<PlayerInputManager> inputManager;
    std::vector<TutorialTaskGroup> tutorialTaskGroups;
    int currentTaskGroup = 0;
    std::unique_ptr<UserControls> userControls;
    bool playerDeathRegistered = false;
    float previousYRotation = 0.0f;
    /// The device last used; 0 for none yet.
    engine::InputDevice::Id currentDevice = 0;

    TutorialManager();
    /// A copy starts afresh: the set-up, the groups and the controls are made by Start.
    TutorialManager(const TutorialManager& other);
    TutorialManager& operator=(const TutorialManager&) = delete;
    ~TutorialManager() override;

    /// The groups of the move set, in order; a group without tasks is left out. The tips name the controls
    /// of the input manager's bindings (none without one).
    std::vector<TutorialTaskGroup> BuildGroups(const MoveSet& moveSet) const;

    void LeaveConfirm() override;
    /// The controls of "PlayerActionMap/" + input on the device (0: the one in use, or all when none is
    /// known), joined by "or".
    std::string GetTextForInput(std::string_view input, engine::InputDevice::Id device) const;
    std::string GetTextForInput(std::string_view input) const {
        return GetTextForInput(input, currentDevice);
    }
    void HandleDetectedDevice(const engine::InputControl& control);

    bool CheckActiveMoves();
    void CheckAllTasksDone();
    void CheckPlayerPosition();
    void CheckPlayerAlive();
    void GenerateUI();
    void UpdateUI();

    TutorialTaskGroup* currentGroup();
    /// The dialog open now, None when none is.
    Dialog openDialog() const;
    /// The end dialog waiting for its time (None when none is).
    Dialog scheduledDialog() const { return scheduled_; }
    BasicConfirmDialog* dialog() const;
    /// Where the dummy stands: kTargetDistance along the player's view, on the floor.
    engine::Vector3 KillTargetPosition() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    void SetUpPlayer();
    void SpawnDummy(TutorialTask& task);
    float CurrentYaw() const;
    void Schedule(Dialog dialog);
    void ShowDialog(Dialog dialog);

    Dialog scheduled_ = Dialog::None;
    double scheduledAt_ = 0.0;
    Dialog open_ = Dialog::None;
    engine::Ref<BasicConfirmDialog> dialog_;
    engine::Ref<engine::GameObject> dummyPoint_;
    int deviceSubscription_ = 0;
    bool listening_ = false;
    /// An end dialog is scheduled or shown.
    bool ended_ = false;
};

}  // namespace bw
