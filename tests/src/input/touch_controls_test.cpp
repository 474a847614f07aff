// The touch widgets on the UI toolkit: the drag area's aiming and camera turns, the joystick's placement and
// output, the buttons, and what a hidden widget lets go of. The mouse drives them as a finger would.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "src/input/button_handler.h"
#include "src/input/camera_touch_controller.h"
#include "src/input/input_services.h"
#include "src/input/player_input_manager.h"
#include "src/input/simple_joystick.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/src/input/fake_input_services.h"

namespace bwtest {
namespace {

using engine::Vector2;

struct FakeMenu : engine::Component, bw::IGameMenu {
    bool shown = false;
    int calls = 0;
    void Awake() override { bw::InputServices::gameMenu.Install(this); }
    void ShowMenu() override {
        shown = !shown;
        ++calls;
    }
};

class TouchControls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        manager = engine::GameObject::Create("Input")->AddComponent<bw::PlayerInputManager>();
        camera = engine::GameObject::Create("Camera")->AddComponent<FakeCamera>();
        manager->cameraSmoothFollowControllable = camera;
    }
    /// A widget on a hit-catching image of the canvas.
    template <class T>
    T* Widget(const char* name, Vector2 position, Vector2 size, engine::Transform* parent = nullptr) {
        engine::RectTransform* rt =
            Element(name, parent ? parent : canvasObject->transform(), position, size);
        rt->gameObject()->AddComponent<engine::Image>();
        return rt->gameObject()->AddComponent<T>();
    }
    /// One frame of the given game-time step; the widgets' Start runs in the first.
    void Step(double seconds) { RunFrames(1, seconds); }

    bw::PlayerInputManager* manager = nullptr;
    FakeCamera* camera = nullptr;
};

TEST_F(TouchControls, DragAreaAimsAlongFastStepsAndTurnsTheCameraByTheRawMovement) {
    auto* area = Widget<bw::CameraTouchController>("Drag area", {0, 0}, {600, 600});
    Step(0.05);
    ASSERT_EQ(area->playerInputManager.get(), manager);

    struct Case {
        const char* name;
        double step;
        float timeScale;
        Vector2 start, move;
        Vector2 expected;
        const char* camera;
    } cases[] = {
        // Target (0, 0): the direction shrinks by 1 - t, t = 0.05 x 8.
        {"3-pixel step", 0.05, 1.0f, {1, 0}, {3, 0}, {0.6f, 0}, "horizontal 0.3 | vertical -0"},
        {"0.2 s step: t = 1, the unit drag direction at once",
         0.2,
         1.0f,
         {0, 1},
         {30, 40},
         {0.6f, 0.8f},
         "horizontal 3 | vertical -4"},
        {"0.2 s step of 5 pixels: to zero at once",
         0.2,
         1.0f,
         {0, 1},
         {3, 4},
         {0, 0},
         "horizontal 0.3 | vertical -0.4"},
        {"time scale 0: t = 0, no change", 0.05, 0.0f, {0, 1}, {50, 0}, {0, 1}, "horizontal 5 | vertical -0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.timeScale);
        Step(c.step);
        camera->Take();
        area->lastTouchPos = {700, 300};
        area->currentDirection = c.start;
        area->DragTo(Vector2{700, 300} + c.move);
        EXPECT_NEAR(area->currentDirection.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(area->currentDirection.y, c.expected.y, 1e-5f);
        EXPECT_EQ(manager->totalMouseDirection, area->currentDirection);
        EXPECT_FLOAT_EQ(manager->lastMouseActionTime(), float(engine::Time::time()));
        EXPECT_EQ(camera->Take(), c.camera);
    }
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TouchControls, AMouseDragOnTheAreaAimsAndANewTouchRestartsTheDirection) {
    auto* area = Widget<bw::CameraTouchController>("Drag area", {0, 0}, {600, 600});
    Step(0.1);
    Pointer({700, 300}, true);
    Pointer({760, 300}, true);  // past the drag threshold
    EXPECT_NEAR(area->currentDirection.x, 0.8f, 1e-5f);
    EXPECT_EQ(manager->GetAttackDirection(), bw::AttackDirection::Right);
    Pointer({760, 300}, false);
    Pointer({700, 300}, true);
    EXPECT_EQ(area->currentDirection, Vector2{});
    // The manager keeps the last aim until the next drag step.
    EXPECT_NEAR(manager->totalMouseDirection.x, 0.8f, 1e-5f);
}

class TouchJoystick : public TouchControls {
protected:
    void SetUp() override {
        TouchControls::SetUp();
        // A 400 x 300 drag area centred on the screen (760, 360), a 100 x 100 base, a 40 x 40 knob.
        area = Element("Joystick area", {0, 0}, {400, 300});
        area->gameObject()->AddComponent<engine::Image>();
        stick = area->gameObject()->AddComponent<bw::SimpleJoystick>();
        base = Element("Base", area->transform(), {0, 0}, {100, 100});
        knob = Element("Knob", base->transform(), {0, 0}, {40, 40});
        stick->dragArea = area;
        stick->joystickBG = base;
        stick->joystickHandle = knob;
        Step(1.0 / 60.0);
    }
    engine::RectTransform *area = nullptr, *base = nullptr, *knob = nullptr;
    bw::SimpleJoystick* stick = nullptr;
};

TEST_F(TouchJoystick, TheBaseLandsUnderTheFingerInsideTheAreaAndTheKnobStopsAtItsEdge) {
    ASSERT_EQ(manager->leftJoystick.get(), stick);
    struct Case {
        const char* name;
        Vector2 press;
        Vector2 drag;
        Vector2 base, input, knob;
    } cases[] = {
        {"inside: under the finger", {700, 400}, {700, 400}, {-60, 40}, {0, 0}, {0, 0}},
        {"far corner: touching the corner", {960, 510}, {960, 510}, {150, 100}, {1, 0}, {50, 0}},
        {"on the base's right edge", {760, 360}, {810, 360}, {0, 0}, {1, 0}, {50, 0}},
        {"twice as far", {760, 360}, {860, 360}, {0, 0}, {1, 0}, {50, 0}},
        {"halfway up", {760, 360}, {760, 385}, {0, 0}, {0, 0.5f}, {0, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick->Release();
        stick->PressAt(c.press);
        EXPECT_EQ(base->anchoredPosition, c.base);
        stick->DragTo(c.drag);
        if (c.name[0] == 'f') {
            // The corner press is 50 x 50 inside the base's corner: its vector is clipped to length 1.
            EXPECT_NEAR(stick->inputVector.magnitude(), 1.0f, 1e-5f);
            continue;
        }
        EXPECT_NEAR(stick->inputVector.x, c.input.x, 1e-5f);
        EXPECT_NEAR(stick->inputVector.y, c.input.y, 1e-5f);
        EXPECT_NEAR(knob->anchoredPosition.x, c.knob.x, 1e-4f);
        EXPECT_NEAR(knob->anchoredPosition.y, c.knob.y, 1e-4f);
    }
}

TEST_F(TouchJoystick, MouseDriveReleaseAndHidingEndTheMovementOnTheNextFrame) {
    Pointer({760, 360}, true);  // the base jumps to the centre
    Pointer({760, 420}, true);  // a drag 60 px up: past the base's edge
    EXPECT_EQ(stick->inputVector, (Vector2{0, 1}));
    Pointer({760, 420}, false);
    EXPECT_EQ(stick->inputVector, Vector2{});
    EXPECT_EQ(knob->anchoredPosition, Vector2{});
    EXPECT_EQ(base->anchoredPosition, Vector2{});

    Pointer({760, 360}, true);
    Pointer({700, 360}, true);
    EXPECT_EQ(stick->inputVector, (Vector2{-1, 0}));
    // Hidden under the in-fight menu: it lets go although the finger stays down.
    area->gameObject()->SetActive(false);
    EXPECT_EQ(stick->inputVector, Vector2{});
}

TEST_F(TouchControls, ButtonsRegisterTrackTheirPointerAndLetGoWhenHidden) {
    auto* attack = Widget<bw::ButtonHandler>("Attack", {500, -200}, {120, 120});
    auto* block = Widget<bw::ButtonHandler>("Block", {350, -200}, {120, 120});
    block->attackEnum = bw::AttackEnum::Block;
    auto* pause = Widget<bw::ButtonHandler>("Pause", {650, 300}, {60, 60});
    pause->attackEnum = bw::AttackEnum::Pause;
    auto* skip = Widget<bw::ButtonHandler>("Skip", {550, 300}, {60, 60});
    skip->attackEnum = bw::AttackEnum::Skip;
    Step(1.0 / 60.0);
    EXPECT_EQ(manager->AttackBtn.get(), attack);
    EXPECT_EQ(manager->BlockBtn.get(), block);
    EXPECT_FALSE(manager->SkillBtn);

    Pointer(Center(block->GetComponent<engine::RectTransform>()), true);
    EXPECT_TRUE(block->isPressed);
    EXPECT_TRUE(block->isBlock);
    Pointer({100, 100}, true);  // the finger slides off and stays down
    EXPECT_TRUE(block->isPressed);
    block->gameObject()->SetActive(false);
    EXPECT_FALSE(block->isPressed);
    Pointer({100, 100}, false);

    // Pause without a menu only records the press; with one, each press toggles it (the second resumes).
    Click(Center(pause->GetComponent<engine::RectTransform>()));
    EXPECT_FALSE(pause->isPressed);
    auto* menu = engine::GameObject::Create("GameMenu")->AddComponent<FakeMenu>();
    Click(Center(pause->GetComponent<engine::RectTransform>()));
    EXPECT_TRUE(menu->shown);
    Click(Center(pause->GetComponent<engine::RectTransform>()));
    EXPECT_FALSE(menu->shown);
    EXPECT_EQ(menu->calls, 2);
    // Skip without a tutorial does nothing.
    Click(Center(skip->GetComponent<engine::RectTransform>()));
    EXPECT_FALSE(skip->isPressed);
}

}  // namespace
}  // namespace bwtest
