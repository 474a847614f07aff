/*
 * Checks that the UI reacts to devices instead of hand-made frames. Tests queue events on virtual
 * devices, and Step lets the input system take them in before the event systems read the result.
 * One test uses a single module with the default actions for mouse and keyboard; the other gives
 * two players their own event system, panel and gamepad, and checks that a press on one pad moves
 * only that player's selection.
 */
#include "engine/ui/ui_input_module.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "engine/input/player_input.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_factory.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

/// The UI fed by the input system's virtual devices, one input update per step.
class UiFromDevices : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InputSystem::Initialize({});
        // The manual module from the base fixture sits on the same event system. Switching it off
        // leaves the device module as the one source of input.
        input->SetEnabled(false);
        module = events->gameObject()->AddComponent<UiInputModule>();
    }
    // Scene objects go first, while the devices and actions their components use still exist; the
    // input system is reset afterwards.
    void TearDown() override {
        UiTest::TearDown();
        InputSystem::Reset();
    }
    // The order matters: ticking the UI first would show it the previous step's device state.
    void Step() {
        InputSystem::Update();
        EventSystem::TickAll();
    }
    UiInputModule* module = nullptr;
};

TEST_F(UiFromDevices, DefaultActionsClickTypeAndNavigate) {
    auto* button = UiFactory::CreateButton(canvasObject->transform(), "Go");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Half of 1520x720, the middle of the canvas, where the new button is expected.
    InputSystem::QueueMouseMove({760, 360}, {});
    Step();
    // Press and release are stepped apart, so the UI sees the button down for one update before it
    // comes up.
    InputSystem::QueueButton(*Mouse::current(), "leftButton", true);
    Step();
    InputSystem::QueueButton(*Mouse::current(), "leftButton", false);
    Step();
    EXPECT_EQ(clicks, 1);

    auto* field = UiFactory::CreateInputField(canvasObject->transform(), "");
    // Moved 100 units down, clear of the button in the middle.
    field->GetComponent<RectTransform>()->anchoredPosition = {0, -100};
    field->Select();
    InputSystem::QueueText("ab");
    Step();
    InputSystem::QueueKey("backspace", true);
    Step();
    InputSystem::QueueKey("backspace", false);
    Step();
    EXPECT_EQ(field->text(), "a");
}

TEST_F(UiFromDevices, EachPlayersSystemHearsOnlyItsPad) {
    // The shared module would otherwise listen to the pads as well.
    module->SetEnabled(false);
    auto asset = InputActionAsset::FromJson(UiInputModule::DefaultActionsJson());
    ASSERT_TRUE(asset);
    struct Seat {
        MultiplayerEventSystem* es;
        Button* top;
        Button* bottom;
        Gamepad* pad;
    };
    std::vector<Seat> seats;
    for (int i = 0; i < 2; ++i) {
        auto* panel = UiFactory::CreateElement("Panel", canvasObject->transform(), {300, 300});
        panel->anchoredPosition = {i == 0 ? -400.0f : 400.0f, 0};
        auto* top = UiFactory::CreateButton(panel->transform(), "Top");
        top->GetComponent<RectTransform>()->anchoredPosition = {0, 60};
        auto* bottom = UiFactory::CreateButton(panel->transform(), "Bottom");
        bottom->GetComponent<RectTransform>()->anchoredPosition = {0, -60};
        Gamepad& pad = InputSystem::AddVirtualGamepad("pad" + std::to_string(i));
        auto* go = GameObject::Create("Player");
        auto* player = go->AddComponent<PlayerInput>();
        player->Setup(*asset, pad);
        auto* es = go->AddComponent<MultiplayerEventSystem>();
        es->playerRoot = panel->gameObject();
        es->firstSelectedGameObject = top->gameObject();
        auto* m = go->AddComponent<UiInputModule>();
        m->player = player;
        // The module was added to an active object before player was assigned. Turning it off and
        // on makes it enable again with the player in place.
        m->SetEnabled(false);
        m->SetEnabled(true);
        seats.push_back({es, top, bottom, &pad});
    }
    // A step with no input lets both systems take up their first selection, so that the press has
    // a Top button to move from.
    Step();
    InputSystem::QueueButton(*seats[1].pad, "dpad/down", true);
    Step();
    InputSystem::QueueButton(*seats[1].pad, "dpad/down", false);
    Step();
    // Seat 0 had no input and stays on Top; seat 1 went down one button.
    EXPECT_EQ(seats[0].es->currentSelectedGameObject(), seats[0].top->gameObject());
    EXPECT_EQ(seats[1].es->currentSelectedGameObject(), seats[1].bottom->gameObject());
}

}  // namespace
}  // namespace bwtest
