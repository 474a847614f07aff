/*
 * Runs the UI end to end in a 640x360 window: SDL events are pushed to the queue, and RunFrames
 * carries them through the window, the input devices and the event system to the widgets. Each
 * mouse change gets its own frame, so a press and its release are seen as separate states. The
 * test also follows SDL's text input switch, which should be on only while a field has focus.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "tests/support/window_fixture.h"

using namespace engine;

namespace {

// Real SDL events through the window's pump, the input devices and the UI, in the engine's input slot.
class UiWindow : public bwtest::WindowTest<640, 360> {
protected:
    void Install() override { Ui::Install(); }
    void TearDown() override {
        EngineTest::TearDown();
        InputSystem::Reset();
    }
    /// Window coordinates: pixels from the top left.
    static void PushMouse(int x, int y, int button) {
        // A motion event goes out first, so the pointer is already at the point when the button
        // changes. The button argument is a sign: 0 only moves, positive presses, negative
        // releases the left button.
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = WindowId();
        m.motion.x = x;
        m.motion.y = y;
        SDL_PushEvent(&m);
        if (button == 0) return;
        SDL_Event b{};
        b.type = button > 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.windowID = WindowId();
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = button > 0 ? SDL_PRESSED : SDL_RELEASED;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
};

TEST_F(UiWindow, ClicksAndTypingArriveAndOnlyAFocusedFieldHasTextInput) {
    EXPECT_FALSE(SDL_IsTextInputActive()) << "SDL starts text input at init; the UI stops it";
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    auto* events = GameObject::Create("Events");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
    auto* button = UiFactory::CreateButton(canvas->transform(), "Go");
    button->GetComponent<RectTransform>()->anchoredPosition = {0, 80};
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* field = UiFactory::CreateInputField(canvas->transform(), "Name");
    field->GetComponent<RectTransform>()->anchoredPosition = {0, -80};
    // A frame runs before any screen rectangle is read, giving the new objects time to start and
    // be laid out.
    RunFrames(1);

    auto windowPoint = [](const Component* c) {
        const Vector2 s = c->GetComponent<RectTransform>()->screenRect().center();
        // UI screen space counts y upwards and SDL counts it downwards, hence the flip: in a 360
        // pixel high window, y 260 becomes 100.
        return std::pair{int(s.x), int(float(Screen::height()) - s.y)};
    };
    auto [bx, by] = windowPoint(button);
    PushMouse(bx, by, 0);
    RunFrames(1);
    PushMouse(bx, by, 1);
    RunFrames(1);
    PushMouse(bx, by, -1);
    RunFrames(1);
    EXPECT_EQ(clicks, 1);

    auto [fx, fy] = windowPoint(field);
    // No separate move is needed here, because PushMouse sends the motion ahead of the press.
    PushMouse(fx, fy, 1);
    RunFrames(1);
    PushMouse(fx, fy, -1);
    RunFrames(1);
    // Typing into an unfocused field would prove nothing, so the test stops here if focus failed.
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = WindowId();
    // The character takes three bytes in UTF-8, so this also shows that multibyte text arrives
    // whole.
    SDL_strlcpy(text.text.text, "剑", sizeof(text.text.text));
    SDL_PushEvent(&text);
    RunFrames(1);
    EXPECT_EQ(field->text(), "剑");

    // Clicking elsewhere leaves the field and stops text input.
    PushMouse(5, 5, 1);
    RunFrames(1);
    PushMouse(5, 5, -1);
    RunFrames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
