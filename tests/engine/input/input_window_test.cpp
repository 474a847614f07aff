/*
 * Pushes synthetic SDL events through the window's event queue and checks what the mouse device
 * and the bound actions make of them. An event pushed here has no effect until RunFrames runs a
 * frame, so the test alternates between pushing and running. A PhaseLog subscribed to both actions
 * gathers their callbacks over the whole test for one comparison of their order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/window_fixture.h"

using namespace engine;

namespace {

// The window pumps SDL's queue and hands each event to the input system, in the engine's input slot.
class InputWindow : public bwtest::WindowTest<320, 240> {
protected:
    // The input system is reset while the engine fixture is still up, the same order InputTest
    // keeps.
    void TearDown() override {
        InputSystem::Reset();
        EngineTest::TearDown();
    }
    // SDL_PushEvent copies the event into its queue, so the local may go out of scope at once.
    static void PushKey(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
};

TEST_F(InputWindow, SdlKeysMouseAndFocusReachTheActions) {
    EXPECT_FALSE(InputSystem::headless());
    auto asset = InputActionAsset::FromJson(R"({"maps": [{"name": "M",
        "actions": [{"name": "Forward", "type": "Button"}, {"name": "Turn", "type": "Value"}],
        "bindings": [{"path": "<Keyboard>/w", "action": "Forward"}, {"path": "<Mouse>/delta/y", "action": "Turn"}]}]})");
    ASSERT_TRUE(asset);
    bwtest::PhaseLog log;
    log.ListenAll(*asset);
    asset->Enable();
    RunFrames(1);

    PushKey(SDL_SCANCODE_W, true);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = WindowId();
    motion.motion.x = 30;
    motion.motion.y = 10;
    motion.motion.xrel = 2;
    motion.motion.yrel = 5;  // SDL: down the screen
    SDL_PushEvent(&motion);
    RunFrames(1);
    EXPECT_TRUE(asset->FindAction("Forward")->IsPressed());
    // Row 10 from the top becomes kHeight - 10 from the bottom.
    Mouse& mouse = *Mouse::current();
    // Origin bottom left, +y up.
    EXPECT_FLOAT_EQ(mouse.TryGetControl("position")->ReadVector2().y, float(kHeight - 10));
    // A yrel of 5 points down the screen, so the delta reads -5 and Turn, bound to delta/y,
    // follows it.
    EXPECT_FLOAT_EQ(mouse.TryGetControl("delta")->ReadVector2().y, -5.0f);
    EXPECT_FLOAT_EQ(asset->FindAction("Turn")->ReadValue(), -5.0f);

    // W gets no key-up event, so the loss of focus has to cancel Forward.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = WindowId();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    RunFrames(1);
    EXPECT_FALSE(asset->FindAction("Forward")->IsPressed());
    EXPECT_EQ(log.Take(),
              "Forward:Started Forward:Performed Turn:Started Turn:Performed Forward:Canceled Turn:Canceled");
}

}  // namespace
