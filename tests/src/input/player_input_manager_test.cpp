// Local player input fed through virtual devices: what reaches the animator (as a PlayerAction log), the
// rolling-feet movers, the turning component and the follow camera.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "src/core/settings_helper.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/rotate_player.h"
#include "src/input/button_handler.h"
#include "src/input/player_input_manager.h"
#include "src/input/simple_joystick.h"
#include "src/movesets/movesets_services.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/src/input/fake_input_services.h"
#include "tests/src/movesets/fake_match_settings.h"

namespace bwtest {
namespace {

using bw::PlayerInputManager;
using engine::InputSystem;
using engine::Vector2;

/// Logs every PlayerAction ("Action3 Start 1") and touch-entry call ("stick:Move_Forward", "button:").
class RecordingInput : public engine::Cloneable<RecordingInput, PlayerInputManager> {
public:
    // Static so that all instances write to the fixture's list. Both overrides use it without a
    // null check, so it must be set before a manager sends anything.
    static inline std::vector<std::string>* log = nullptr;
    // Overrides the manager's last step before the animator, so the tests see the finished
    // PlayerAction and no animator has to react to it.
    void SendToAnimator(const bw::PlayerAction& a) override { log->push_back(Line(a)); }
    void SendTouch(bool joystick, std::string_view name) override {
        log->push_back((joystick ? "stick:" : "button:") + std::string(name));
    }
};

// Gives each test a recording manager, an inactive animator and one list that the manager and the
// fake editor both write to. Because the list is shared, the order between their lines is kept. A
// test makes the manager, queues device events, runs frames and then compares Take().
class LocalInput : public InputTest {
public:
    // The case table's steps drive the fixture.
    using InputTest::Frame;
    using InputTest::Key;
    using InputTest::Tap;

protected:
    void SetUp() override {
        InputTest::SetUp();
        RecordingInput::log = &lines;
        FakeEditor::log = &lines;
        // An animator that never starts: the manager only needs one connected.
        holder = engine::GameObject::Create("Animator holder");
        // Switched off before the animator is added, so the component joins an object that is
        // already inactive.
        holder->SetActive(false);
        animator = holder->AddComponent<bw::PlayerAnimator>();
    }
    // The two static pointers refer to this fixture's own member and would dangle once it is
    // destroyed.
    void TearDown() override {
        RecordingInput::log = nullptr;
        FakeEditor::log = nullptr;
        InputTest::TearDown();
    }

public:
    // Without an animator the manager has nothing to drive, which is the state the move-set editor
    // case needs.
    RecordingInput* Make(bool withAnimator = true) {
        auto* input = engine::GameObject::Create("Input")->AddComponent<RecordingInput>();
        if (withAnimator) input->playerAnimator = animator;
        return input;
    }
    std::string Take() { return TakeLines(lines); }
    // Queues the change without running a frame, so a press and a release can both be placed in
    // the same one.
    void Mouse(bool down) { InputSystem::QueueButton(*InputSystem::GetDevice("Mouse"), "leftButton", down); }

    std::vector<std::string> lines;
    engine::GameObject* holder = nullptr;
    bw::PlayerAnimator* animator = nullptr;
};

TEST_F(LocalInput, VirtualDeviceEventsGiveThePlayerActionLog) {
    struct Case {
        const char* name;
        // The manager pointer is passed by reference and starts null, so each case decides when to
        // make it and what must exist beforehand.
        std::function<void(LocalInput&, RecordingInput*&)> run;
        const char* log;
    };
    // Makes a touch button and stores it in the manager's slot for its kind; a kind other than
    // Attack or Skill goes to the block slot.
    auto button = [](RecordingInput* in, bw::AttackEnum kind) {
        auto* b = engine::GameObject::Create("Button")->AddComponent<bw::ButtonHandler>();
        b->attackEnum = kind;
        (kind == bw::AttackEnum::Attack  ? in->AttackBtn
         : kind == bw::AttackEnum::Skill ? in->SkillBtn
                                         : in->BlockBtn) = b;
        return b;
    };
    const Case cases[] = {
        {"key press and release",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             // The key l is bound to Action3. The press is logged as Start with value 1 and the
             // release as End with value 0.
             t.Key("l", true);
             t.Frame();
             t.Key("l", false);
             t.Frame();
         },
         "Action3 Start 1 | Action3 End 0"},
        {"the editor hears Performed",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make(false);
             // With an editor connected the press arrives as Performed instead of Start, while the
             // release is still End.
             auto* editor = engine::GameObject::Create("Editor")->AddComponent<FakeEditor>();
             in->ConnectToMoveSetEditor(editor);
             t.Tap("l");
             t.Frame();
         },
         "editor:Action3 Performed 1 | editor:Action3 End 0"},
        {"directional press at (0, 0) aims Right",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             t.Mouse(true);
             t.Frame();
             t.Mouse(false);
             t.Frame();
         },
         "Action3 Start 1 | Action3 End 0"},
        {"directional hold across a direction change, a second perform while held",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             // The aim is Up at the press, which selects Action5, and is turned to Left while the
             // button is held.
             in->totalMouseDirection = {0.0f, 1.0f};
             t.Mouse(true);
             t.Frame();
             in->totalMouseDirection = {-1.0f, 0.0f};
             auto& action = in->userControls->PlayerActionMap().Directional_Action1();
             // Builds a second Performed event by hand, since a steadily held button gives no new
             // one. The log must still hold one Start and one End, both for Action5: the action
             // picked at the press is kept until release, whatever the aim is by then.
             engine::InputAction::CallbackContext again;
             again.action = &action;
             again.phase = engine::InputActionPhase::Performed;
             again.value = {1.0f, 0.0f};
             action.performed.Invoke(again);
             t.Mouse(false);
             t.Frame();
         },
         "Action5 Start 1 | Action5 End 0"},
        {"the right button's table: Down gives Action2",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             // The vertical part is larger, 0.9 against 0.2, and negative, so the aim is Down.
             in->totalMouseDirection = {0.2f, -0.9f};
             InputSystem::QueueButton(*InputSystem::GetDevice("Mouse"), "rightButton", true);
             // Press and release fall into one frame, and neither may be lost: both Start and End
             // are expected.
             InputSystem::QueueButton(*InputSystem::GetDevice("Mouse"), "rightButton", false);
             t.Frame();
         },
         "Action2 Start 1 | Action2 End 0"},
        {"rolling feet: movement drives the movers in all four directions, also after a binding reload",
         [](LocalInput& t, RecordingInput*& in) {
             // Created before the manager, so the rolling-feet setting is already there when the
             // manager is made.
             engine::GameObject::Create("Match")->AddComponent<FakeMatchSettings>()->rollingFeet = true;
             in = t.Make();
             auto* ball = engine::GameObject::Create("Ball")->AddComponent<bw::BallMovement>();
             in->ballMovements = {ball};
             // Reloads the controls after the mover is set, so the movement handlers have to work
             // on the reloaded bindings too.
             in->LoadUserControl();
             t.Key("w", true);
             t.Key("a", true);
             t.Frame();
             // w gives vertical 1 and a gives horizontal -1. The speeds go into the same list as
             // the actions, so a movement key that also sent a PlayerAction would show up as an
             // extra line.
             t.lines.push_back("vertical " + std::to_string(int(ball->verticalSpeed)) + " horizontal " +
                               std::to_string(int(ball->horizontalSpeed)));
             t.Key("w", false);
             t.Key("a", false);
             t.Frame();
             t.lines.push_back("vertical " + std::to_string(int(ball->verticalSpeed)) + " horizontal " +
                               std::to_string(int(ball->horizontalSpeed)));
             // The opposite keys must give the opposite signs, -1 and 1, after the release has
             // brought both speeds back to 0.
             t.Key("s", true);
             t.Key("d", true);
             t.Frame();
             t.lines.push_back("vertical " + std::to_string(int(ball->verticalSpeed)) + " horizontal " +
                               std::to_string(int(ball->horizontalSpeed)));
         },
         "vertical 1 horizontal -1 | vertical 0 horizontal 0 | vertical -1 horizontal 1"},
        {"without rolling feet movement is a PlayerAction",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             t.Tap("w");
             t.Frame();
         },
         "Move_Forward Start 1 | Move_Forward End 0"},
        {"joystick (0, 1), (0.3, 0.3), (-0.8, 0.1), two diagonals, released",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             auto* stick = engine::GameObject::Create("Stick")->AddComponent<bw::SimpleJoystick>();
             in->leftJoystick = stick;
             // Held for two frames but logged once: the stick sends a name when it changes, not on
             // each frame.
             stick->inputVector = {0.0f, 1.0f};
             t.Frame();
             t.Frame();
             // Neither axis gets past the 0.5 threshold, so the direction ends and the empty name
             // is sent, again once for two frames.
             stick->inputVector = {0.3f, 0.3f};
             t.Frame();
             t.Frame();
             // Only x is past the threshold, and it is negative, which gives Move_Left.
             stick->inputVector = {-0.8f, 0.1f};
             t.Frame();
             // Diagonals past 0.5 on both axes: forward or back before right or left.
             stick->inputVector = {0.7f, 0.6f};
             t.Frame();
             stick->inputVector = {-0.7f, -0.6f};
             t.Frame();
             // Back to the centre. The first frame sends the empty name and the second has nothing
             // new to send.
             stick->inputVector = {};
             t.Frame();
             t.Frame();
         },
         "stick:Move_Forward | stick: | stick:Move_Left | stick:Move_Forward | stick:Move_Back | stick:"},
        {"block held Up, turned Down, released; the stance on its own slot",
         [button](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             button(in, bw::AttackEnum::Attack);
             auto* block = button(in, bw::AttackEnum::Block);
             // The aim picks the blocked side: Up sends Action5 and Down sends Action8. Unlike the
             // stick, a held block repeats its name each frame, which is why Action5 appears
             // twice. Action10 is the stance, with one Start at the press and one End after the
             // release.
             in->totalMouseDirection = {0.0f, 1.0f};
             engine::PointerEventData e;
             block->OnPointerDown(e);
             t.Frame();
             t.Frame();
             in->totalMouseDirection = {0.0f, -1.0f};
             t.Frame();
             block->OnPointerUp(e);
             t.Frame();
             t.Frame();
         },
         "Action10 Start 1 | button:Action5 | button:Action5 | button:Action8 | button: | Action10 End 0"},
        {"skill held Up sends nothing, its release the empty name once; Left gives Action4",
         [button](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             button(in, bw::AttackEnum::Attack);
             auto* skill = button(in, bw::AttackEnum::Skill);
             // Skill has no action for Up, so the held frame logs nothing. The release still sends
             // the empty name, and the second idle frame doesn't repeat it.
             in->totalMouseDirection = {0.0f, 1.0f};
             engine::PointerEventData e;
             skill->OnPointerDown(e);
             t.Frame();
             skill->OnPointerUp(e);
             t.Frame();
             t.Frame();
             in->totalMouseDirection = {-1.0f, 0.0f};
             skill->OnPointerDown(e);
             t.Frame();
         },
         "button: | button:Action4"},
        {"attack button by direction; attack wins over block",
         [button](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             auto* attack = button(in, bw::AttackEnum::Attack);
             auto* block = button(in, bw::AttackEnum::Block);
             // While both are held just the attack's Action3 is sent and the stance doesn't start.
             // Once the attack is released the block takes over: Action10 starts, and its own
             // Right direction also gives Action3.
             in->totalMouseDirection = {1.0f, 1.0f};  // a tie is horizontal: Right
             engine::PointerEventData e;
             attack->OnPointerDown(e);
             block->OnPointerDown(e);
             t.Frame();
             attack->OnPointerUp(e);
             t.Frame();
         },
         "button:Action3 | Action10 Start 1 | button:Action3"},
        {"death: no more actions, not even after the core manager enables input",
         [](LocalInput& t, RecordingInput*& in) {
             in = t.Make();
             t.Key("j", true);
             t.Frame();
             in->HandlePlayerDeath();
             // Tries to undo the lock after death. If it succeeded, the tap on k below would add
             // lines to the log.
             in->EnableInputManager();
             t.Key("j", false);
             t.Tap("k");
             t.Frame();
         },
         // The release is the copy being disabled: the held action still ends.
         "Action1 Start 1 | Action1 End 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh fixture. The test framework has already called SetUp once, so
        // tearing down first keeps the calls paired, and its final TearDown matches the last SetUp
        // here.
        TearDown();
        SetUp();
        RecordingInput* in = nullptr;
        c.run(*this, in);
        // Take also empties the list, and a failed expectation lets the remaining cases run.
        EXPECT_EQ(Take(), c.log);
    }
}

// Disabling switches off the action map, but the on-screen stick is read separately each frame.
// The tap on l is therefore dropped while the stick's Move_Right still comes through.
TEST_F(LocalInput, DisablingStopsActionsButNotTheTouchPolling) {
    RecordingInput* in = Make();
    auto* stick = engine::GameObject::Create("Stick")->AddComponent<bw::SimpleJoystick>();
    in->leftJoystick = stick;
    in->DisableInputManager();
    stick->inputVector = {1.0f, 0.0f};
    Tap("l");
    Frame();
    EXPECT_EQ(Take(), "stick:Move_Right");
    EXPECT_FALSE(in->userControls->PlayerActionMap().enabled());
    in->EnableInputManager();
    // The stick is still held to the right, but its name hasn't changed, so just the key's two
    // lines are expected.
    Tap("l");
    Frame();
    EXPECT_EQ(Take(), "Action3 Start 1 | Action3 End 0");
    // A reload keeps the owner's wish.
    in->DisableInputManager();
    // Loading sets up the controls again, and these must not come up enabled when the owner had
    // switched input off.
    in->LoadUserControl();
    EXPECT_FALSE(in->userControls->PlayerActionMap().enabled());
}

// The larger axis wins and a tie counts as horizontal, where x >= 0 means Right. So (0, 0) and
// (0.5, 0.5) give Right, (-0.5, 0.5) gives Left, and a y of 0.0001 against an x of 0 is already
// enough for Up.
TEST_F(LocalInput, AttackDirectionTable) {
    struct Row {
        Vector2 v;
        bw::AttackDirection d;
    } rows[] = {{{0, 0}, bw::AttackDirection::Right},       {{0.5f, 0.5f}, bw::AttackDirection::Right},
                {{-0.5f, 0.5f}, bw::AttackDirection::Left}, {{0.1f, 0.2f}, bw::AttackDirection::Up},
                {{0.1f, -0.2f}, bw::AttackDirection::Down}, {{-1, 0}, bw::AttackDirection::Left},
                {{0, 0.0001f}, bw::AttackDirection::Up}};
    for (const Row& r : rows)
        EXPECT_EQ(PlayerInputManager::AttackDirectionOf(r.v), r.d) << r.v.x << "," << r.v.y;
}

// Adds a turning component and a logging camera, connected by hand instead of through a whole
// fighter. The tests can then tell whether an input turned the fighter, by its rotation fields, or
// the camera, by its calls.
class LocalTurning : public LocalInput {
protected:
    // The base must run first, because Make hands out the animator it creates.
    void SetUp() override {
        LocalInput::SetUp();
        in = Make();
        rotate = engine::GameObject::Create("Hip ball")->AddComponent<bw::RotatePlayer>();
        in->rotatePlayer = rotate;
        camera = engine::GameObject::Create("Camera")->AddComponent<FakeCamera>();
        in->cameraSmoothFollowControllable = camera;
    }
    RecordingInput* in = nullptr;
    bw::RotatePlayer* rotate = nullptr;
    FakeCamera* camera = nullptr;
};

TEST_F(LocalTurning, KeysTurnTheFighterUntilTheMouseTurnsTheCamera) {
    Key("q", true);
    Frame();
    // The left input is negative, so q gives -1 where e further down gives +1 on the right input.
    EXPECT_FLOAT_EQ(rotate->rotationInputLeft, -1.0f);
    Key("q", false);
    Frame();
    EXPECT_FLOAT_EQ(rotate->rotationInputLeft, 0.0f);
    EXPECT_FALSE(in->targetRotationInUse());

    InputSystem::QueueMouseMove({100, 100}, {40, -20});
    // The longer frame doesn't change the amounts: mouse movement is already a distance and isn't
    // multiplied by the frame time. The recalculate line comes from the switch to target rotation
    // and must come before the first horizontal turn.
    Frame(0.25);
    // 40 px x 0.1 (the binding's scale) x 0.5 (sensitivity); the vertical turn is inverted.
    EXPECT_EQ(camera->Take(), "vertical 1 | recalculate | horizontal 2");
    EXPECT_TRUE(in->targetRotationInUse());
    EXPECT_FLOAT_EQ(in->lastMouseActionTime(), float(engine::Time::time()));
    // The mouse stops: its turn actions cancel, which turn by nothing.
    Frame();
    // The vertical value is inverted, so a turn by nothing is negative zero, printed as "-0".
    EXPECT_EQ(camera->Take(), "vertical -0 | horizontal 0");
    // The cancel events must not count as mouse activity, so the stored time stays at the previous
    // frame's.
    EXPECT_LT(in->lastMouseActionTime(), float(engine::Time::time()));

    // Now the keys turn the camera, and switch back to turning the fighter.
    Key("e", true);
    Frame();
    // The switch back recalculates the offset once more, and no camera turn follows because the
    // key's value goes to the fighter.
    EXPECT_EQ(camera->Take(), "recalculate");
    EXPECT_FALSE(in->targetRotationInUse());
    EXPECT_FLOAT_EQ(rotate->rotationInputRight, 1.0f);

    Key("f", true);
    Frame();
    // The vertical camera key sets a speed that lasts while it is held, unlike the mouse, which
    // turns by an amount.
    EXPECT_EQ(camera->Take(), "vertical speed 1");
}

TEST_F(LocalTurning, TheMouseTurnFromAnotherDeviceOnlySwitchesToTargetRotation) {
    auto& action = in->userControls->PlayerActionMap().Turn_Mouse_Horizontal();
    // Binds a key to the mouse turn action, so the action fires with a device other than the mouse
    // behind it. The mode changes and the offset is recalculated, but no "horizontal" line may
    // follow.
    action.AddBinding("<Keyboard>/x");
    Key("x", true);
    Frame();
    EXPECT_EQ(camera->Take(), "recalculate");
    EXPECT_TRUE(rotate->useTargetRotation);
}

TEST_F(LocalTurning, TurnCameraKeepsTheFighterFollowingTheCamera) {
    in->playerTurnType = bw::PlayerTurnType::TurnCamera;
    // Set by hand, because assigning playerTurnType directly doesn't go through LoadSettings,
    // which would set it.
    rotate->useTargetRotation = true;
    Key("q", true);
    Frame();
    // In this mode the same q value of -1 goes to the camera, and the fighter's own input stays 0.
    EXPECT_EQ(camera->Take(), "left -1");
    EXPECT_FLOAT_EQ(rotate->rotationInputLeft, 0.0f);
}

}  // namespace
}  // namespace bwtest

namespace bwtest {
namespace {

TEST_F(LocalTurning, TheSettingsChooseTheTurnTypeAndCanSwitchMouseTurningOff) {
    // The settings are stored outside the manager, so they have no effect on it until the two load
    // calls below.
    bw::SettingsHelper::SetPlayerTurnType(bw::PlayerTurnType::TurnCamera);
    bw::SettingsHelper::SetDisableMouseTurning(true);
    in->LoadUserControl();
    in->LoadSettings();
    EXPECT_TRUE(rotate->useTargetRotation);
    InputSystem::QueueMouseMove({100, 100}, {40, -20});
    Frame();
    // With mouse turning off the movement must not reach the camera in any form, not even as a
    // recalculation.
    EXPECT_EQ(camera->Take(), "");
    bw::SettingsHelper::SetPlayerTurnType(bw::PlayerTurnType::TurnPlayer);
    bw::SettingsHelper::SetDisableMouseTurning(false);
    // Loading again on the same manager must also clear the flag; a load that could just switch it
    // on would fail here.
    in->LoadSettings();
    EXPECT_FALSE(rotate->useTargetRotation);
}

}  // namespace
}  // namespace bwtest
