/*
 * Checks the devices beneath the action system: which ones exist at the start, how their controls
 * derive values from queued events, and how hot-plugging is announced. A test queues raw events,
 * runs a frame to have them handled, and reads controls by path. Movement and the pressed and
 * released flags last for that frame only, so the order of Frame calls and reads matters.
 */
#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

using namespace engine;

namespace {

using InputDevices = bwtest::InputTest;

TEST_F(InputDevices, HeadlessStartsWithVirtualKeyboardAndMouse) {
    auto devices = InputSystem::devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->name(), "Keyboard");
    EXPECT_EQ(devices[1]->name(), "Mouse");
    EXPECT_TRUE(devices[0]->isVirtual());
    EXPECT_EQ(Touchscreen::current(), nullptr);  // none on a desktop
    EXPECT_EQ(Keyboard::current(), devices[0]);
}

TEST_F(InputDevices, KeysBothSidedModifiersAndPressedThisFrame) {
    Keyboard& k = *Keyboard::current();
    Key("rightShift", true);
    Frame();
    // "shift" reads as pressed when either side is down, and "anyKey" follows as well, although
    // only the right key was sent.
    EXPECT_TRUE(k.TryGetControl("shift")->isPressed());
    EXPECT_TRUE(k.TryGetControl("anyKey")->isPressed());
    EXPECT_TRUE(k.TryGetControl("rightShift")->wasPressedThisFrame());
    Frame();
    EXPECT_FALSE(k.TryGetControl("rightShift")->wasPressedThisFrame());
    Key("rightShift", false);
    Frame();
    EXPECT_FALSE(k.TryGetControl("shift")->isPressed());
    EXPECT_TRUE(k.TryGetControl("rightShift")->wasReleasedThisFrame());
    // The two lookups must be inverses, so a name survives the trip through its scancode.
    EXPECT_EQ(Keyboard::ControlNameOfScancode(Keyboard::ScancodeOfControlName("semicolon")), "semicolon");
    EXPECT_EQ(k.TryGetControl("w")->displayName(), "W");
}

TEST_F(InputDevices, TextGoesToTheFields) {
    std::string typed;
    Keyboard::current()->textInput().Subscribe([&](std::string_view t) { typed += t; });
    // Text travels apart from key presses: no key is queued here, and the bytes arrive unchanged
    // and in order.
    InputSystem::QueueText("wu");
    InputSystem::QueueText("\xE4\xBD\xA0");
    Frame();
    EXPECT_EQ(typed, "wu\xE4\xBD\xA0");
}

TEST_F(InputDevices, MouseDeltaLastsOneFrame) {
    Mouse& m = *Mouse::current();
    InputSystem::QueueMouseMove({10, 700}, {3, 4});
    InputSystem::QueueMouseMove({12, 702}, {2, 2});
    Frame();
    // Deltas add up within a frame, 3 + 2 = 5 and 4 + 2 = 6, while the position is simply the last
    // one sent.
    EXPECT_EQ(m.TryGetControl("delta")->ReadVector2().x, 5.0f);
    EXPECT_EQ(m.TryGetControl("delta/y")->ReadValue(), 6.0f);
    EXPECT_EQ(m.TryGetControl("position")->ReadVector2().y, 702.0f);
    Frame();
    EXPECT_EQ(m.TryGetControl("delta")->magnitude(), 0.0f);
    EXPECT_EQ(m.TryGetControl("position")->ReadVector2().x, 12.0f);
    Mouse::SetCursorLocked(true);
    EXPECT_TRUE(Mouse::cursorLocked());
}

TEST_F(InputDevices, GamepadStickPartsAndDpadVector) {
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    EXPECT_EQ(Gamepad::current(), &pad);
    InputSystem::QueueValue(pad, "leftStick", Vector2(-0.6f, 0.8f));
    InputSystem::QueueButton(pad, "dpad/left", true);
    InputSystem::QueueButton(pad, "dpad/up", true);
    Frame();
    // Each direction reads as a positive amount: x = -0.6 gives left 0.6 and right 0, not -0.6.
    EXPECT_FLOAT_EQ(pad.TryGetControl("leftStick/left")->ReadValue(), 0.6f);
    EXPECT_FLOAT_EQ(pad.TryGetControl("leftStick/up")->ReadValue(), 0.8f);
    EXPECT_EQ(pad.TryGetControl("leftStick/right")->ReadValue(), 0.0f);
    // Left and up together read as -1 and 1; the pad's vector is not scaled to length 1 as the
    // WASD composite is.
    EXPECT_EQ(pad.TryGetControl("dpad")->ReadVector2().x, -1.0f);
    EXPECT_EQ(pad.TryGetControl("dpad/y")->ReadValue(), 1.0f);
    EXPECT_EQ(pad.TryGetControl("buttonSouth")->usages().front(), "Submit");
}

TEST_F(InputDevices, HotPlugAnnouncesAndKeepsIdsAndNames) {
    std::vector<std::string> changes;
    InputSystem::deviceChanged().Subscribe([&](InputDevice& d, InputDeviceChange c) {
        // "+" marks an added device, "-" a removed one and "~" any other change, here a known pad
        // coming back.
        changes.push_back(d.name() + (c == InputDeviceChange::Added     ? "+"
                                      : c == InputDeviceChange::Removed ? "-"
                                                                        : "~"));
    });
    Gamepad& a = InputSystem::AddVirtualGamepad("a");
    Gamepad& b = InputSystem::AddVirtualGamepad("b");
    const auto idB = b.id();
    InputSystem::RemoveDevice(a);
    Frame();
    Gamepad& c = InputSystem::AddVirtualGamepad("c");
    InputSystem::AddVirtualGamepad("a");
    // The third pad does not take over the name freed by the first, so the first can return as
    // "Gamepad". No frame runs after the last two additions, so they are announced at once.
    EXPECT_EQ(changes,
              (std::vector<std::string>{"Gamepad+", "Gamepad2+", "Gamepad-", "Gamepad3+", "Gamepad~"}));
    EXPECT_NE(c.id(), idB);
    // Keyboard, mouse and three pads: the returning pad takes its old place and is not counted
    // twice.
    EXPECT_EQ(InputSystem::devices().size(), 5u);
}

TEST_F(InputDevices, TouchesHaveIdsPhasesAndPrimaryTap) {
    Touchscreen& t = InputSystem::AddVirtualTouchscreen();
    InputSystem::QueueTouch(t, 0, TouchPhase::Began, {100, 100});
    InputSystem::QueueTouch(t, 1, TouchPhase::Began, {300, 50});
    Frame();
    InputSystem::QueueTouch(t, 0, TouchPhase::Moved, {110, 90});
    Frame();
    EXPECT_EQ(t.touch(0).phase, TouchPhase::Moved);
    // The delta is measured from the touch's previous position: 110 - 100 = 10.
    EXPECT_EQ(t.touch(0).delta.x, 10.0f);
    EXPECT_NE(t.touch(0).touchId, t.touch(1).touchId);
    EXPECT_EQ(t.TryGetControl("primaryTouch/position")->ReadVector2().x, 110.0f);
    EXPECT_TRUE(t.TryGetControl("touch1/press")->isPressed());
    int taps = 0;
    InputSystem::onAnyButtonPress().Subscribe(
        [&](const InputControl& c) { taps += c.path() == "primaryTouch/tap"; });
    InputSystem::QueueTouch(t, 0, TouchPhase::Ended, {110, 90});
    Frame();
    EXPECT_EQ(taps, 0);  // synthetic: not a button a player pressed
    EXPECT_EQ(t.touch(0).phase, TouchPhase::Ended);
    // The second touch has not ended, yet "press" is up: it follows the primary touch, not just
    // any finger on the screen.
    EXPECT_FALSE(t.TryGetControl("press")->isPressed());
}

}  // namespace
