/*
 * Drives the input action system from queued device events and checks which action phases come
 * out. The fixture loads an asset from JSON and attaches a log; a test enables the asset, queues
 * events, runs a frame so that they are handled, and compares the log's text. Take also empties
 * the log, so each comparison covers what happened since the one before. Later tests add users,
 * which limit an asset to the devices paired with them, and interactive rebinding, which writes an
 * override beside a binding's stored path.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input_user.h"
#include "engine/input/player_input.h"
#include "engine/input/rebinding_operation.h"
#include "tests/engine/input/input_fixture.h"

using namespace engine;
using bwtest::PhaseLog;

namespace {

// A small definition covering each action type, a composite and processors.
const char* kDefinition = R"json({
  "name": "Test",
  "maps": [{
    "name": "Main", "id": "m1",
    "actions": [
      {"name": "Jump", "type": "Button", "id": "a1", "expectedControlType": "Button", "processors": "AxisDeadzone",
       "interactions": "", "initialStateCheck": false},
      {"name": "Move", "type": "Value", "id": "a2", "expectedControlType": "Vector2", "processors": "",
       "interactions": "", "initialStateCheck": true},
      {"name": "Point", "type": "PassThrough", "id": "a3", "expectedControlType": "Vector2", "processors": "",
       "interactions": "", "initialStateCheck": false},
      {"name": "Turn", "type": "Value", "id": "a4", "expectedControlType": "Axis", "processors": "",
       "interactions": "", "initialStateCheck": true}
    ],
    "bindings": [
      {"name": "", "id": "b1", "path": "<Keyboard>/space", "interactions": "", "processors": "", "groups": ";Keyboard",
       "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b2", "path": "<Gamepad>/rightTrigger", "interactions": "", "processors": "", "groups": ";Gamepad",
       "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "WASD", "id": "b3", "path": "2DVector", "interactions": "", "processors": "", "groups": "",
       "action": "Move", "isComposite": true, "isPartOfComposite": false},
      {"name": "up", "id": "b4", "path": "<Keyboard>/w", "interactions": "", "processors": "", "groups": "",
       "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "down", "id": "b5", "path": "<Keyboard>/s", "interactions": "", "processors": "", "groups": "",
       "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "left", "id": "b6", "path": "<Keyboard>/a", "interactions": "", "processors": "", "groups": "",
       "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "right", "id": "b7", "path": "<Keyboard>/d", "interactions": "", "processors": "", "groups": "",
       "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "", "id": "b8", "path": "<Mouse>/position", "interactions": "", "processors": "", "groups": "",
       "action": "Point", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b9", "path": "<Mouse>/delta/x", "interactions": "", "processors": "Scale(factor=0.5)", "groups": "",
       "action": "Turn", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b10", "path": "<Joystick>/trigger", "interactions": "", "processors": "Wobble", "groups": "",
       "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b11", "path": "<Keyboard>/noSuchKey", "interactions": "", "processors": "", "groups": "",
       "action": "Jump", "isComposite": false, "isPartOfComposite": false}
    ]
  }],
  "controlSchemes": [{"name": "Gamepad", "bindingGroup": "Gamepad",
                      "devices": [{"devicePath": "<Gamepad>", "isOptional": false, "isOR": false}]}]
})json";

// A shortcut with a modifier, a Tap binding and a stick, each on its own action.
const char* kShortcuts = R"json({
  "name": "Shortcuts",
  "maps": [{
    "name": "Edit", "id": "m2",
    "actions": [
      {"name": "Undo", "type": "Button", "id": "s1", "expectedControlType": "Button", "processors": "",
       "interactions": "", "initialStateCheck": false},
      {"name": "Quick", "type": "Button", "id": "s2", "expectedControlType": "Button", "processors": "",
       "interactions": "Tap", "initialStateCheck": false},
      {"name": "Aim", "type": "Value", "id": "s3", "expectedControlType": "Vector2", "processors": "",
       "interactions": "", "initialStateCheck": false}
    ],
    "bindings": [
      {"name": "", "id": "c1", "path": "OneModifier", "interactions": "", "processors": "", "groups": "",
       "action": "Undo", "isComposite": true, "isPartOfComposite": false},
      {"name": "modifier", "id": "c2", "path": "<Keyboard>/ctrl", "interactions": "", "processors": "", "groups": "",
       "action": "Undo", "isComposite": false, "isPartOfComposite": true},
      {"name": "binding", "id": "c3", "path": "<Keyboard>/z", "interactions": "", "processors": "", "groups": "",
       "action": "Undo", "isComposite": false, "isPartOfComposite": true},
      {"name": "", "id": "c4", "path": "<Keyboard>/t", "interactions": "", "processors": "", "groups": "",
       "action": "Quick", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "c5", "path": "<Gamepad>/leftStick", "interactions": "", "processors": "", "groups": "",
       "action": "Aim", "isComposite": false, "isPartOfComposite": false}
    ]
  }],
  "controlSchemes": []
})json";

// Gives each test a freshly loaded but still disabled asset, so a test can set up devices, users
// or held keys before it calls Enable.
class InputActions : public bwtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        std::string error;
        asset = InputActionAsset::FromJson(kDefinition, &error);
        // A failed load ends SetUp here, before the null asset is dereferenced below.
        ASSERT_TRUE(asset) << error;
        log.ListenAll(*asset);
    }
    // Passing true makes a missing name throw, so the dereference does not meet a null action. It
    // needs a live asset, so it can't be used after asset has been reset.
    InputAction& A(const char* name) { return *asset->FindAction(name, true); }
    std::unique_ptr<InputActionAsset> asset;
    // Declared after asset, so it is destroyed before the asset whose actions it listens to.
    PhaseLog log;
};

TEST_F(InputActions, LooksUpByNameMapQualifiedNameOrIdAndMissesClearly) {
    EXPECT_EQ(asset->FindAction("Main/Jump"), &A("Jump"));
    // "a2" is the id stored for Move in the definition, and the lowercase "jump" below shows that
    // names match without regard to case.
    EXPECT_EQ(asset->FindAction("a2"), &A("Move"));
    EXPECT_EQ(asset->FindAction("jump"), &A("Jump"));
    EXPECT_EQ(asset->FindAction("Nope"), nullptr);
    EXPECT_THROW(asset->FindAction("Nope", true), std::out_of_range);
    EXPECT_EQ(asset->FindControlSchemeIndex("Gamepad"), 0);
    InputAction* found = nullptr;
    // The result is an index among the action's own bindings: Jump holds space at 0 and the
    // trigger at 1. The stored group is ";Gamepad", so the leading separator must not stop the
    // match.
    EXPECT_EQ(asset->FindBinding(InputBinding::MaskByGroup("Gamepad"), found), 1);
    EXPECT_EQ(found, &A("Jump"));
}

TEST_F(InputActions, UnknownPathsAndProcessorsLoadAndMatchNothing) {
    // Jump also carries "<Joystick>/trigger" with an unknown processor and "<Keyboard>/noSuchKey".
    EXPECT_EQ(A("Jump").bindingCount(), 4);
    // Controls are found before the asset is enabled. Only space is left, since no gamepad or
    // joystick is attached and the keyboard has no such key as the fourth path names.
    auto controls = A("Jump").controls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0]->path(), "space");
    asset->Enable();
    Frame();
    Tap("space");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");
}

TEST_F(InputActions, MalformedDefinitionsFailWithThePlaceOfTheFault) {
    struct Case {
        const char* text;
        // A fragment that the message must contain. For faults inside a map it is mostly the path
        // to the bad element, with indexes from 0.
        const char* error;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Toggle"}]}]})",
         "maps[0].actions[0].type"},
        {R"({"maps": [{"name": "M", "bindings": [{"path": 5}]}]})", "maps[0].bindings[0].path"},
        {R"({"maps": [{"name": "M", "bindings": [{"isPartOfComposite": true}]}]})",
         "must follow its composite"},
        {R"({"maps": [{"actions": []}]})", "maps[0].name"},
        {R"({"maps": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})", "deeper"},
    };
    for (auto& c : cases) {
        // Declared inside the loop so that a message left by one case can't satisfy the next.
        std::string error;
        EXPECT_EQ(InputActionAsset::FromJson(c.text, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(InputActions, JsonRoundTripKeepsEveryStoredField) {
    // The error argument is optional; without it a failure shows only as a null result.
    auto copy = InputActionAsset::FromJson(asset->ToJson());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ToJson(), asset->ToJson());
    // Comparing the two texts would not notice a field lost by both of them, so two fields are
    // also read directly. Index 8 is binding b9, counted through the whole map and not per action.
    EXPECT_EQ(copy->actionMaps()[0]->bindings()[8].processors, "Scale(factor=0.5)");
    // The leading separator is kept as written, not tidied away.
    EXPECT_EQ(copy->actionMaps()[0]->bindings()[0].groups, ";Keyboard");
}

TEST_F(InputActions, ButtonValueAndPassThroughPhases) {
    asset->Enable();
    Frame();
    // A key pressed and released inside one frame.
    Tap("space");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");

    // A slow trigger: one performed on the way up, one cancel on the way down.
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    // A Button action performs once per press, however often the value changes: ten values over
    // ten frames give three phases.
    for (float v : {0.1f, 0.3f, 0.5f, 0.7f, 1.0f, 0.8f, 0.5f, 0.4f, 0.3f, 0.0f}) {
        InputSystem::QueueValue(pad, "rightTrigger", v);
        Frame();
    }
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");

    // WASD composite: diagonal is normalised, each change performs, release cancels.
    Key("w", true);
    Frame();
    EXPECT_EQ(A("Move").ReadVector2().y, 1.0f);
    Key("d", true);
    Frame();
    // Up and right together give (1,1) scaled to length 1, so each part is 1/√2, about 0.7071.
    EXPECT_NEAR(A("Move").ReadVector2().x, 0.7071f, 1e-3);
    // Both keys go up in the same frame but count as two changes: releasing W leaves (1,0), which
    // performs, and releasing D leaves zero, which cancels. That accounts for the third Performed
    // and the Canceled in the log.
    Key("w", false);
    Key("d", false);
    Frame();
    EXPECT_EQ(log.Take(), "Move:Started Move:Performed Move:Performed Move:Performed Move:Canceled");

    // PassThrough: every change performs, no start or cancel.
    InputSystem::QueueMouseMove({10, 20}, {0, 0});
    InputSystem::QueueMouseMove({30, 20}, {0, 0});
    Frame();
    EXPECT_EQ(log.Take(), "Point:Performed Point:Performed");
    // Both moves were reported, and the value read afterwards is that of the later one.
    EXPECT_EQ(A("Point").ReadVector2().x, 30.0f);
}

// Ctrl then Z is the shortcut, Z then Ctrl is not; a Tap released within 0.2 s performs, one held longer
// cancels when its time runs out, not at the release; a stick's value performs on a change of either axis.
TEST_F(InputActions, ModifiersFirstTapTimeoutAndValueChanges) {
    std::string error;
    auto shortcuts = InputActionAsset::FromJson(kShortcuts, &error);
    ASSERT_TRUE(shortcuts) << error;
    PhaseLog heard;
    heard.ListenAll(*shortcuts);
    shortcuts->Enable();
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    Frame();

    // The binding asks for "ctrl", which the left key satisfies. The events are queued in the
    // order modifier, key, modifier up, and that order is what makes the shortcut fire.
    Key("leftCtrl", true);
    Tap("z");
    Key("leftCtrl", false);
    Frame();
    EXPECT_EQ(heard.Take(), "Undo:Started Undo:Performed Undo:Canceled");
    Key("z", true);
    Frame();
    Key("leftCtrl", true);
    Frame();
    EXPECT_EQ(heard.Take(), "") << "a modifier after the key";
    // Lets go of both keys so that the next part starts with nothing held.
    Key("z", false);
    Key("leftCtrl", false);
    Frame();

    Key("t", true);
    // The key is down for one frame of 0.05 s, well under the limit of 0.2 s, so its release
    // performs.
    Frame(0.05);
    Key("t", false);
    Frame(0.05);
    EXPECT_EQ(heard.Take(), "Quick:Started Quick:Performed");
    Key("t", true);
    // The hold adds up to 0.1, 0.25 and 0.35 s, so it passes 0.2 s in the second frame. The log is
    // read while the key is still down, which shows that the cancel did not wait for the release.
    Frame(0.1);
    Frame(0.15);
    Frame(0.1);
    EXPECT_EQ(heard.Take(), "Quick:Started Quick:Canceled");
    // The late release must stay silent, because the action was already cancelled by the time
    // limit.
    Key("t", false);
    Frame();
    EXPECT_EQ(heard.Take(), "");

    // Sideways, then straight up (x unchanged), then held still, then let go.
    for (Vector2 v : {Vector2(0.6f, 0.0f), Vector2(0.6f, 0.6f), Vector2(0.6f, 0.6f), Vector2()}) {
        InputSystem::QueueValue(pad, "leftStick", v);
        Frame();
    }
    EXPECT_EQ(heard.Take(), "Aim:Started Aim:Performed Aim:Performed Aim:Canceled");
}

TEST_F(InputActions, ProcessorsScaleDeltasAndUnknownOnesAreSkipped) {
    asset->Enable();
    Frame();
    InputSystem::QueueMouseMove({0, 0}, {8, 0});
    Frame();
    // The binding's Scale processor halves the delta: 8 * 0.5 = 4.
    EXPECT_EQ(A("Turn").ReadValue(), 4.0f);
    // A frame without motion reads no delta: the value action cancels.
    Frame();
    EXPECT_EQ(log.Take(), "Turn:Started Turn:Performed Turn:Canceled");
    // Waiting, not Disabled: the action has ended but still listens, as its asset is enabled.
    EXPECT_EQ(A("Turn").phase(), InputActionPhase::Waiting);
}

TEST_F(InputActions, InitialStateCheckAndDisableCancel) {
    Key("w", true);
    Key("space", true);
    // The keys must already be down when the asset is enabled, so their events are handled in a
    // frame of their own first.
    Frame();
    asset->Enable();
    Frame();
    // Move (initial-state check) sees the held W; Jump (a button without it) ignores the held space.
    EXPECT_EQ(log.Take(), "Move:Started Move:Performed");
    asset->FindActionMap("Main")->Disable();
    // The cancel is reported inside Disable itself; no frame runs between the two. Jump reports
    // nothing because it never started.
    EXPECT_EQ(log.Take(), "Move:Canceled");
    EXPECT_FALSE(A("Move").enabled());
    EXPECT_EQ(A("Move").phase(), InputActionPhase::Disabled);
}

// Alt-tab lets go of whatever was held, on every device: a key, a pad's trigger or button, a mouse button.
TEST_F(InputActions, FocusLossReleasesHeldControls) {
    asset->Enable();
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    Frame();
    struct Case {
        InputDevice* device;
        const char* control;
        // The phases expected from the press and the focus loss together. It is empty for controls
        // that no action in the definition binds; for those only the pressed state is checked.
        const char* log;
    };
    const Case cases[] = {
        {Keyboard::current(), "space", "Jump:Started Jump:Performed Jump:Canceled"},
        {&pad, "rightTrigger", "Jump:Started Jump:Performed Jump:Canceled"},
        {&pad, "buttonSouth", ""},
        {Mouse::current(), "leftButton", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        InputSystem::QueueButton(*c.device, c.control, true);
        Frame();
        EXPECT_TRUE(c.device->TryGetControl(c.control)->isPressed());
        // No release is queued for the control, so the cancel in the log and the cleared pressed
        // state can only come from losing focus.
        InputSystem::QueueFocus(false);
        Frame();
        EXPECT_EQ(log.Take(), c.log);
        EXPECT_FALSE(c.device->TryGetControl(c.control)->isPressed());
        // Focus returns before the next case, so its press starts from the normal state.
        InputSystem::QueueFocus(true);
        Frame();
    }
}

TEST_F(InputActions, BindingsEditOverrideAndDisplay) {
    InputAction& jump = A("Jump");
    EXPECT_EQ(jump.GetBindingDisplayString(0), "Space");
    // Index 0 is the composite, shown as its parts joined in stored order: up, down, left, right.
    EXPECT_EQ(A("Move").GetBindingDisplayString(0), "W/S/A/D");
    // A binding may have an empty path; it shows as empty text and still takes up an index.
    const int added = jump.AddBinding("");
    EXPECT_EQ(jump.GetBindingDisplayString(added), "");
    EXPECT_TRUE(jump.ApplyBindingOverride(0, "<Keyboard>/enter"));
    // An override is kept apart from the stored path, which stays readable and unchanged.
    EXPECT_EQ(jump.binding(0).path, "<Keyboard>/space");
    asset->Enable();
    Frame();
    // Both keys are tapped but one set of phases is expected, so the override replaces the stored
    // path and does not add to it.
    Tap("space");
    Tap("enter");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");
    EXPECT_TRUE(jump.EraseBinding(added));
    // An index past the end is refused with false instead of an error.
    EXPECT_FALSE(jump.EraseBinding(99));
    // Erasing the composite takes its parts too.
    InputAction& move = A("Move");
    // The composite and its four parts each count as a binding, 1 + 4 = 5, so erasing index 0
    // removes five entries.
    EXPECT_EQ(move.bindingCount(), 5);
    move.EraseBinding(0);
    EXPECT_EQ(move.bindingCount(), 0);
}

TEST_F(InputActions, WhatTheActionsReadThisFrame) {
    asset->Enable();
    Frame();
    Key("space", true);
    Frame();
    EXPECT_TRUE(A("Jump").WasPressedThisFrame());
    EXPECT_TRUE(A("Jump").WasPerformedThisFrame());
    EXPECT_TRUE(A("Jump").IsInProgress());
    EXPECT_EQ(A("Jump").activeControl(), Keyboard::current()->TryGetControl("space"));
    // With no new event, a second frame ends "this frame" although the key is still held.
    Frame();
    EXPECT_FALSE(A("Jump").WasPressedThisFrame());
    Key("space", false);
    Frame();
    EXPECT_TRUE(A("Jump").WasReleasedThisFrame());
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    // Lists the action's controls on the given device alone, so space is left out although Jump is
    // bound to it too.
    auto padControls = A("Jump").ControlsFor(pad);
    ASSERT_EQ(padControls.size(), 1u);
    EXPECT_EQ(padControls[0]->path(), "rightTrigger");
}

TEST_F(InputActions, TwoAssetsOnOneKeyboardBothFire) {
    // The clone has its own actions and handlers: log hears only the first asset and other only
    // the second. Neither asset has a user, so one does not keep the key from the other.
    auto second = asset->Clone();
    PhaseLog other;
    other.ListenAll(*second);
    asset->Enable();
    second->Enable();
    Frame();
    Tap("space");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");
    EXPECT_EQ(other.Take(), "Jump:Started Jump:Performed Jump:Canceled");
}

TEST_F(InputActions, HandlerThatDisposesItsAssetStopsCleanly) {
    // The asset is destroyed inside the Started call, while the performed and canceled phases of
    // the same tap would still be due. The dispatch must therefore not touch the action once the
    // handler returns.
    A("Jump").started.Subscribe([this](const InputAction::CallbackContext&) { asset.reset(); });
    asset->Enable();
    Frame();
    Tap("space");
    Frame();
    EXPECT_EQ(asset, nullptr);
}

// ---- users ----

TEST_F(InputActions, TwoPadsOnTwoUsersReachOnlyTheirOwnActions) {
    // The text passed in is a key for recognising the pad later, not its name; names are numbered
    // in the order the pads are added.
    Gamepad& pad1 = InputSystem::AddVirtualGamepad("one");
    Gamepad& pad2 = InputSystem::AddVirtualGamepad("two");
    EXPECT_EQ(pad1.name(), "Gamepad");
    EXPECT_EQ(pad2.name(), "Gamepad2");
    auto second = asset->Clone();
    PhaseLog other;
    other.ListenAll(*second);
    // Pairing without naming a user creates a new one, so the two ids differ.
    InputUser u1 = InputUser::PerformPairingWithDevice(pad1);
    InputUser u2 = InputUser::PerformPairingWithDevice(pad2);
    EXPECT_NE(u1.id(), u2.id());
    // Ties the asset to the devices of this user; from here on the other pad and the unpaired
    // keyboard do not reach it.
    u1.AssociateActions(asset.get());
    u2.AssociateActions(second.get());
    asset->Enable();
    second->Enable();
    Frame();
    InputSystem::QueueValue(pad2, "rightTrigger", 1.0f);
    Frame();
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(other.Take(), "Jump:Started Jump:Performed");
    // Unplugged mid-press: the action cancels; back in, the pad returns to its user.
    InputSystem::RemoveDevice(pad2);
    Frame();
    EXPECT_EQ(other.Take(), "Jump:Canceled");
    EXPECT_TRUE(u2.pairedDevices().empty());
    ASSERT_EQ(u2.lostDevices().size(), 1u);
    // The same key brings back the same object with its old name, so pointers and references to
    // the pad hold across a reconnect.
    Gamepad& back = InputSystem::AddVirtualGamepad("two");
    EXPECT_EQ(&back, &pad2);
    EXPECT_EQ(back.name(), "Gamepad2");
    ASSERT_EQ(u2.pairedDevices().size(), 1u);
    // The value is the same as before the removal, yet it counts as a new press because the pad
    // did not keep the held trigger.
    InputSystem::QueueValue(pad2, "rightTrigger", 1.0f);
    Frame();
    EXPECT_EQ(other.Take(), "Jump:Started Jump:Performed");
    EXPECT_EQ(log.Take(), "");
    // The keyboard belongs to nobody: assets with users do not hear it.
    Tap("space");
    Frame();
    EXPECT_EQ(log.Take() + other.Take(), "");
}

TEST_F(InputActions, KeyboardAndMouseOnOneUserBothReachIt) {
    InputUser u = InputUser::PerformPairingWithDevice(*Keyboard::current());
    // Passing an existing user adds the device to that user instead of creating a second one.
    InputUser::PerformPairingWithDevice(*Mouse::current(), u);
    EXPECT_EQ(u.pairedDevices().size(), 2u);
    u.AssociateActions(asset.get());
    asset->Enable();
    Frame();
    Tap("space");
    InputSystem::QueueMouseMove({5, 5}, {0, 0});
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled Point:Performed");
    // With its user gone the asset is no longer limited to paired devices, so the tap below is
    // heard again from a keyboard that belongs to nobody.
    u.UnpairDevicesAndRemoveUser();
    EXPECT_FALSE(u.valid());
    Tap("space");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");
}

TEST_F(InputActions, UnpairedActivityOnlyWhileSomeoneListens) {
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    // The returned handle is dropped on purpose; the pairing lasts without it.
    InputUser::PerformPairingWithDevice(*Keyboard::current());
    std::vector<std::string> seen;
    InputUser::onUnpairedDeviceUsed().Subscribe(
        [&](const InputControl& c) { seen.push_back(c.device().name() + "/" + c.path()); });
    int anyButton = 0;
    InputSystem::onAnyButtonPress().Subscribe([&](const InputControl&) { ++anyButton; });
    InputSystem::QueueButton(pad, "buttonSouth", true);
    Frame();
    // The press went unreported because the listening count was still zero.
    EXPECT_TRUE(seen.empty());
    // A count shared by the whole program, so each increase needs its decrease. Events are handled
    // in Frame, so the frame must run before the count goes down again.
    ++InputUser::listenForUnpairedDeviceActivity();
    InputSystem::QueueButton(pad, "buttonSouth", false);
    InputSystem::QueueButton(pad, "buttonSouth", true);
    Tap("space");  // paired: not reported
    Frame();
    --InputUser::listenForUnpairedDeviceActivity();
    InputSystem::QueueButton(pad, "buttonEast", true);
    Frame();
    // The first South press and the East press fell outside the listening window, a release is not
    // reported, and the keyboard is paired, which leaves one entry.
    EXPECT_EQ(seen, std::vector<std::string>{"Gamepad/buttonSouth"});
    // This event ignores pairing and the listening count: South twice, space and East make 4.
    EXPECT_EQ(anyButton, 4);
}

TEST_F(InputActions, PlayerInputOwnsItsUserAndACopyOfTheActions) {
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    auto* go = GameObject::Create("Player");
    auto* player = go->AddComponent<PlayerInput>();
    player->Setup(*asset, pad);
    ASSERT_NE(player->actions(), nullptr);
    // Setup works on a copy, so enabling or rebinding one player's actions leaves the source asset
    // alone.
    EXPECT_NE(player->actions(), asset.get());
    EXPECT_EQ(player->user().actions(), player->actions());
    EXPECT_EQ(player->devices(), std::vector<InputDevice*>{&pad});
    PhaseLog own;
    own.ListenAll(*player->actions());
    player->actions()->Enable();
    Frame();
    Tap("space");  // not its device
    InputSystem::QueueValue(pad, "rightTrigger", 1.0f);
    Frame();
    EXPECT_EQ(own.Take(), "Jump:Started Jump:Performed");
    // A copy of the handle outlives the component, so the test can ask afterwards whether the user
    // still exists.
    const InputUser user = player->user();
    // Destroying the object also has to remove the user and free the pad, or the pad would stay
    // bound to a player who is gone.
    DestroyImmediate(go);
    EXPECT_FALSE(user.valid());
    EXPECT_FALSE(InputUser::FindUserPairedToDevice(pad).valid());
}

// ---- rebinding ----

TEST_F(InputActions, RebindingSetsTheOverrideAndTheCompletingPressFiresNothing) {
    asset->Enable();
    Frame();
    InputAction& jump = A("Jump");
    auto op = jump.PerformInteractiveRebinding(0);
    bool completed = false;
    op->OnComplete([&](RebindingOperation&) { completed = true; }).Start();
    InputSystem::QueueMouseMove({100, 100}, {50, 50});  // pointers never count
    Key("enter", true);
    Frame();
    // The press is only a candidate at first. The operation completes after a short settling time,
    // which the 0.2 s frame below covers.
    EXPECT_FALSE(completed);
    Frame(0.2);
    EXPECT_TRUE(completed);
    EXPECT_EQ(*jump.binding(0).overridePath, "<Keyboard>/enter");
    Key("enter", false);
    Frame();
    // The mouse entries show that other actions keep running during a rebind. No Jump appears,
    // although enter is now its key and was down when the override was set.
    EXPECT_EQ(log.Take(), "Point:Performed Turn:Started Turn:Performed Turn:Canceled");
    Tap("enter");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");

    // A tap that ends before the operation settles (a player's usual press): the next press is heard.
    auto tapped = jump.PerformInteractiveRebinding(0);
    tapped->Start();
    Tap("k");
    Frame();
    Frame(0.2);
    EXPECT_TRUE(tapped->completed());
    EXPECT_EQ(*jump.binding(0).overridePath, "<Keyboard>/k");
    // Drops what was logged so far, so that the check below covers the next press alone.
    log.Take();
    Tap("k");
    Frame();
    EXPECT_EQ(log.Take(), "Jump:Started Jump:Performed Jump:Canceled");
    // Puts enter back, which gives the cancel check at the end a known override to compare with.
    jump.ApplyBindingOverride(0, "<Keyboard>/enter");

    // A stick direction takes its generic path; cancel leaves the binding as it was.
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    auto stick = jump.PerformInteractiveRebinding(1);
    stick->Start();
    InputSystem::QueueValue(pad, "leftStick", Vector2(0, 0.8f));
    Frame();
    Frame(0.2);
    // The path names the kind of device and the direction pushed, not this one pad or the whole
    // stick, so it fits other gamepads too.
    EXPECT_EQ(*jump.binding(1).overridePath, "<Gamepad>/leftStick/up");
    auto canceled = jump.PerformInteractiveRebinding(0);
    canceled->Start();
    Key("k", true);
    Frame();
    // Cancelled while k is a candidate but not yet settled. The 0.2 s frame that follows would
    // otherwise have completed the operation and replaced enter.
    canceled->Cancel();
    Frame(0.2);
    EXPECT_TRUE(canceled->canceled());
    EXPECT_EQ(*jump.binding(0).overridePath, "<Keyboard>/enter");
}

}  // namespace
