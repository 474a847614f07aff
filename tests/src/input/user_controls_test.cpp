/*
 * Checks the generated-style action wrappers in two ways: their definitions against expected
 * tables, and their behaviour under injected device input. Input is queued with Key, Tap or the
 * InputSystem::Queue calls, and nothing reaches an action until Frame() processes the queue. A
 * PhaseLog subscribed to the actions then yields the phases seen since the last Take(), so a
 * leftover phase that is not taken shows up in a later expectation. The event tests also need the
 * relevant map enabled first. The last test sends all three wrappers through JSON and back.
 */
#include <gtest/gtest.h>

#include "engine/input/rebinding_operation.h"
#include "src/input/menu_input_actions.h"
#include "src/input/user_controls.h"
#include "tests/engine/input/input_fixture.h"

using namespace engine;
using bw::UserControls;
using bwtest::PhaseLog;

namespace {

// Gives each test fresh, disabled controls with a log already listening to all their actions. That
// log is itself a subscriber, which counts when a test looks at the size of an action's callback
// list.
class UserControlsTest : public bwtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        controls = std::make_unique<UserControls>();
        log.ListenAll(*controls->asset());
    }
    std::unique_ptr<UserControls> controls;
    PhaseLog log;
};

// Flattens an action's bindings into one line, so a table row can state them as a string. Bindings
// are separated by a space, and an action without bindings gives an empty string. A composite
// prints its own entry first and then its named parts: OneModifier modifier=<Keyboard>/ctrl
// binding=<Keyboard>/c.
std::string Paths(const InputAction& a) {
    std::string out;
    for (auto& b : a.bindings()) {
        out += out.empty() ? "" : " ";
        if (b.isPartOfComposite) out += b.name + "=";
        out += b.path;
        if (!b.processors.empty()) out += "[" + b.processors + "]";
        if (!b.interactions.empty()) out += "{" + b.interactions + "}";
        // Groups are printed raw, so a leading separator in the definition stays visible, as in
        // (;Gamepad).
        if (!b.groups.empty()) out += "(" + b.groups + ")";
    }
    return out;
}

// Pins the whole definition, order included. A new action needs a row at its own position in the
// asset, and both the total of 60 and its map's count must change with it.
TEST_F(UserControlsTest, FreshControlsHaveTheSixtyActionsInOrderWithTheirDefaults) {
    struct Row {
        InputAction* action;
        const char* name;
        InputActionType type;
        const char* processors;
        bool initialStateCheck;
        const char* bindings;
    };
    // The map objects are local copies, but their accessors must return the asset's own actions.
    // The pointer comparison in the loop below depends on that.
    auto p = controls->PlayerActionMap();
    auto e = controls->MoveEditorMap();
    auto r = controls->ReplayMap();
    auto g = controls->Generic();
    auto l = controls->General();
    const auto B = InputActionType::Button;
    const auto V = InputActionType::Value;
    // Expected on the player actions except the two mouse turns, which have no action processor
    // and scale the raw delta on their binding instead.
    const char* dz = "AxisDeadzone";
    const Row rows[] = {
        {&p.Move_Forward(), "Move_Forward", B, dz, false,
         "<Gamepad>/leftStick/up <Gamepad>/dpad/up <Keyboard>/w"},
        {&p.Move_Back(), "Move_Back", B, dz, false,
         "<Gamepad>/leftStick/down <Gamepad>/dpad/down <Keyboard>/s"},
        {&p.Move_Left(), "Move_Left", B, dz, false,
         "<Gamepad>/leftStick/left <Gamepad>/dpad/left <Keyboard>/a"},
        {&p.Move_Right(), "Move_Right", B, dz, false,
         "<Gamepad>/leftStick/right <Gamepad>/dpad/right <Keyboard>/d"},
        {&p.Turn_Left(), "Turn_Left", V, dz, true, "<Gamepad>/rightStick/left <Keyboard>/q"},
        {&p.Turn_Right(), "Turn_Right", V, dz, true, "<Gamepad>/rightStick/right <Keyboard>/e"},
        {&p.Turn_Up(), "Turn_Up", V, dz, true, "<Gamepad>/rightStick/up <Keyboard>/f"},
        {&p.Turn_Down(), "Turn_Down", V, dz, true, "<Gamepad>/rightStick/down <Keyboard>/r"},
        {&p.Turn_Mouse_Vertical(), "Turn_Mouse_Vertical", V, "", true, "<Mouse>/delta/y[Scale(factor=0.1)]"},
        {&p.Turn_Mouse_Horizontal(), "Turn_Mouse_Horizontal", V, "", true,
         "<Mouse>/delta/x[Scale(factor=0.1)]"},
        {&p.Action1(), "Action1", B, dz, false, "<Gamepad>/buttonWest <Keyboard>/j"},
        {&p.Action2(), "Action2", B, dz, false, "<Gamepad>/rightTrigger <Keyboard>/k"},
        {&p.Action3(), "Action3", B, dz, false, "<Gamepad>/buttonEast <Keyboard>/l"},
        {&p.Action4(), "Action4", B, dz, false, "<Gamepad>/leftShoulder <Keyboard>/u"},
        {&p.Action5(), "Action5", B, dz, false, "<Gamepad>/buttonNorth <Keyboard>/i"},
        {&p.Action6(), "Action6", B, dz, false, "<Gamepad>/rightShoulder <Keyboard>/o"},
        {&p.Action7(), "Action7", B, dz, false, "<Gamepad>/dpad/left <Keyboard>/m"},
        {&p.Action8(), "Action8", B, dz, false, "<Gamepad>/buttonSouth <Keyboard>/comma"},
        {&p.Action9(), "Action9", B, dz, false, "<Gamepad>/dpad/right <Keyboard>/period"},
        {&p.Action10(), "Action10", B, dz, false,
         "<Gamepad>/leftTrigger <Keyboard>/semicolon <Keyboard>/leftShift"},
        {&p.Action11(), "Action11", B, dz, false, "<Gamepad>/dpad/up <Keyboard>/p"},
        {&p.Action12(), "Action12", B, dz, false, "<Gamepad>/dpad/down <Keyboard>/slash"},
        {&p.Action13(), "Action13", B, dz, false, "<Gamepad>/leftStickPress <Keyboard>/h"},
        {&p.Action14(), "Action14", B, dz, false, "<Gamepad>/rightStickPress <Keyboard>/n"},
        {&p.Action15(), "Action15", B, dz, false, "<Gamepad>/select <Keyboard>/c"},
        {&p.Directional_Action1(), "Directional_Action1", B, dz, false, "<Mouse>/leftButton"},
        {&p.Directional_Action2(), "Directional_Action2", B, dz, false, "<Mouse>/rightButton"},
        {&e.Save_Move(), "Save_Move", B, "", false, "<Keyboard>/s"},
        {&e.Delete(), "Delete", B, "", false, "<Keyboard>/delete"},
        {&e.Focus_Camera(), "Focus_Camera", B, "", false, "<Keyboard>/f"},
        {&e.Left_Click(), "Left_Click", B, "", false, "<Mouse>/leftButton{Tap}"},
        {&e.Right_Click(), "Right_Click", B, "", false, "<Mouse>/rightButton{Tap}"},
        {&e.Drag_Select(), "Drag_Select", B, "", false,
         "OneModifier modifier=<Keyboard>/shift binding=<Mouse>/leftButton"},
        {&e.Copy(), "Copy", B, "", false, "OneModifier modifier=<Keyboard>/ctrl binding=<Keyboard>/c"},
        {&e.Paste(), "Paste", B, "", false, "OneModifier modifier=<Keyboard>/ctrl binding=<Keyboard>/v"},
        {&e.Back(), "Back", B, "", false, "<Keyboard>/escape"},
        {&e.EditMode_Rotate(), "EditMode_Rotate", B, "", false, "<Keyboard>/e"},
        {&e.EditMode_Move(), "EditMode_Move", B, "", false, "<Keyboard>/w"},
        {&e.Undo(), "Undo", B, "", false, "OneModifier modifier=<Keyboard>/ctrl binding=<Keyboard>/z"},
        {&e.Redo(), "Redo", B, "", false,
         "TwoModifiers modifier1=<Keyboard>/ctrl modifier2=<Keyboard>/shift binding=<Keyboard>/z"},
        {&e.Save(), "Save", B, "", false, "OneModifier modifier=<Keyboard>/ctrl binding=<Keyboard>/s"},
        {&r.ToggleToolbarVisibility(), "ToggleToolbarVisibility", B, "", false,
         "<Keyboard>/enter <Keyboard>/e"},
        {&r.TogglePlay(), "TogglePlay", B, "", false, "<Keyboard>/space"},
        {&r.SetReplaySpeed1(), "SetReplaySpeed1", B, "", false, "<Keyboard>/1"},
        {&r.SetReplaySpeed2(), "SetReplaySpeed2", B, "", false, "<Keyboard>/2"},
        {&r.SetReplaySpeed3(), "SetReplaySpeed3", B, "", false, "<Keyboard>/3"},
        {&r.SetReplaySpeed4(), "SetReplaySpeed4", B, "", false, "<Keyboard>/4"},
        {&r.SetReplaySpeed5(), "SetReplaySpeed5", B, "", false, "<Keyboard>/5"},
        {&r.SetReplaySpeed6(), "SetReplaySpeed6", B, "", false, "<Keyboard>/6"},
        {&r.SetCameraMode1(), "SetCameraMode1", B, "", false, "<Keyboard>/f1"},
        {&r.SetCameraMode2(), "SetCameraMode2", B, "", false, "<Keyboard>/f2"},
        {&r.SetCameraMode3(), "SetCameraMode3", B, "", false, "<Keyboard>/f3"},
        {&r.PreviousPlayer(), "PreviousPlayer", B, "", false, "<Keyboard>/z"},
        {&r.NextPlayer(), "NextPlayer", B, "", false, "<Keyboard>/x"},
        {&g.OpenMenu(), "OpenMenu", B, "", false, "<Keyboard>/escape <Gamepad>/start"},
        {&g.Back(), "Back", B, "", false, "*/{Back}"},
        {&l.Chat(), "Chat", B, "", false, "<Keyboard>/y"},
        {&l.Restart(), "Restart", B, "", false, ""},
        {&l.SaveReplay(), "SaveReplay", B, "", false, "<Keyboard>/f5"},
        {&l.PushToTalk(), "PushToTalk", B, "", false, "<Keyboard>/v"},
    };
    // Both sizes are asserted, not just expected, because the loop runs over the asset's actions
    // and indexes rows with the same number. A longer asset would read past the table.
    ASSERT_EQ(std::size(rows), 60u);
    const auto all = controls->actions();
    ASSERT_EQ(all.size(), 60u);
    for (size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        // Compares identity, not just the name: Back exists in both the move editor map and the
        // generic map, so a name alone would not show which one stands here.
        EXPECT_EQ(all[i], row.action) << row.name;
        EXPECT_EQ(row.action->name(), row.name);
        EXPECT_EQ(row.action->type(), row.type) << row.name;
        EXPECT_EQ(row.action->processors(), row.processors) << row.name;
        // The Tap interactions sit on the bindings, so they appear in the Paths string and the
        // action's own field stays empty.
        EXPECT_EQ(row.action->interactions(), "") << row.name;
        EXPECT_EQ(row.action->initialStateCheck(), row.initialStateCheck) << row.name;
        EXPECT_EQ(Paths(*row.action), row.bindings) << row.name;
        // New controls start disabled. Without an Enable() call on the wrapper or the map, input
        // does not reach them.
        EXPECT_FALSE(row.action->enabled()) << row.name;
    }
    // The map sizes add up to the total: 27 + 14 + 13 + 2 + 4 = 60.
    EXPECT_EQ(p.actions().size(), 27u);
    EXPECT_EQ(e.actions().size(), 14u);
    EXPECT_EQ(r.actions().size(), 13u);
    EXPECT_EQ(g.actions().size(), 2u);
    EXPECT_EQ(l.actions().size(), 4u);
    EXPECT_TRUE(controls->controlSchemes().empty());
    EXPECT_EQ(p.Turn_Down().expectedControlType(), "Axis");
    EXPECT_EQ(controls->FindAction("Nothing"), nullptr);
}

// One long script on a single set of controls. Each step releases its keys and empties the log
// before the next, because held keys and untaken phases would carry over.
TEST_F(UserControlsTest, InjectedEvents) {
    controls->Enable();
    Frame();
    // The pad is added after the actions were enabled, so their bindings have to pick up a device
    // that arrives later.
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    // A stick inside the dead zone gives nothing; past it, the direction's Move_ action.
    InputSystem::QueueValue(pad, "leftStick", Vector2(0.05f, 0.1f));
    Frame();
    EXPECT_EQ(log.Take(), "");
    InputSystem::QueueValue(pad, "leftStick", Vector2(0.0f, 0.9f));
    // The push and the return to centre are queued for the same frame. Each event must be
    // processed by itself: if only the last value counted, the stick would seem never to have
    // moved.
    InputSystem::QueueValue(pad, "leftStick", Vector2());
    Frame();
    EXPECT_EQ(log.Take(), "Move_Forward:Started Move_Forward:Performed Move_Forward:Canceled");
    // The d-pad is bound twice.
    InputSystem::QueueButton(pad, "dpad/left", true);
    Frame();
    // dpad/left belongs to both Move_Left and Action7. Neither has a modifier, so both fire, in
    // the order of the definition.
    EXPECT_EQ(log.Take(), "Move_Left:Started Move_Left:Performed Action7:Started Action7:Performed");
    InputSystem::QueueButton(pad, "dpad/left", false);
    Frame();
    // Drops the phases of the release, which would otherwise show up in the next expectation.
    log.Take();

    // Shortcuts: the binding with more modifiers wins on its control.
    controls->PlayerActionMap().Disable();
    // These two maps use the same keys as the shortcuts below: s is also Move_Back, z is also
    // PreviousPlayer and left shift is also Action10. Left enabled, they would add their own
    // phases to the log.
    controls->ReplayMap().Disable();
    Key("leftCtrl", true);
    Key("leftShift", true);
    // With both modifiers held, z fits Undo (ctrl) as well as Redo (ctrl and shift), and only Redo
    // may fire. Once shift is up, ctrl and s gives Save, while Save_Move on the plain s stays
    // silent.
    Tap("z");
    Key("leftShift", false);
    Tap("s");
    Key("leftCtrl", false);
    Frame();
    EXPECT_EQ(log.Take(),
              "Redo:Started Redo:Performed Redo:Canceled Save:Started Save:Performed Save:Canceled");
    Key("z", true);
    Key("leftCtrl", true);  // a modifier after the key is not the shortcut
    Frame();
    EXPECT_EQ(log.Take(), "");
    Key("z", false);
    Key("leftCtrl", false);
    Frame();
    // The binding asks for shift without a side, so the right key must serve too. Left_Click sits
    // on the same mouse button and has to stay silent while the modifier is held.
    Key("rightShift", true);
    InputSystem::QueueButton(*Mouse::current(), "leftButton", true);
    Frame();
    InputSystem::QueueButton(*Mouse::current(), "leftButton", false);
    Key("rightShift", false);
    Frame();
    EXPECT_EQ(log.Take(), "Drag_Select:Started Drag_Select:Performed Drag_Select:Canceled");

    // Tap: a quick click performs, a long hold cancels.
    InputSystem::QueueButton(*Mouse::current(), "rightButton", true);
    // The button is down for one short frame. Performed comes with the release, and no Canceled
    // follows a completed tap.
    Frame(0.05);
    InputSystem::QueueButton(*Mouse::current(), "rightButton", false);
    Frame(0.05);
    EXPECT_EQ(log.Take(), "Right_Click:Started Right_Click:Performed");
    InputSystem::QueueButton(*Mouse::current(), "rightButton", true);
    Frame(0.1);
    Frame(0.15);
    Frame(0.1);
    // The button has been held over frames of 0.1, 0.15 and 0.1 s, 0.35 s in all. It is still down
    // here, so Canceled comes from the time running out and not from the release.
    EXPECT_EQ(log.Take(), "Right_Click:Started Right_Click:Canceled");
    InputSystem::QueueButton(*Mouse::current(), "rightButton", false);
    Frame();

    // Restart has no binding: nothing makes it fire.
    for (auto& c : Keyboard::current()->allControls())
        if (!c->synthetic()) InputSystem::QueueButton(*Keyboard::current(), c->path(), true);
    Frame();
    EXPECT_EQ(log.Joined().find("Restart"), std::string::npos);
    EXPECT_TRUE(controls->General().Restart().controls().empty());
}

TEST_F(UserControlsTest, FocusLostWhileWHeldCancelsMoveForward) {
    controls->PlayerActionMap().Enable();
    Frame();
    Key("w", true);
    Frame();
    // No key release is queued: the loss of focus alone has to end the held action, or the
    // character would keep walking.
    InputSystem::QueueFocus(false);
    Frame();
    EXPECT_EQ(log.Take(), "Move_Forward:Started Move_Forward:Performed Move_Forward:Canceled");
}

// Generic is enabled because escape is bound to both OpenMenu and Back there. Chat's own map stays
// disabled while its binding is being changed.
TEST_F(UserControlsTest, RebindingToEscapeDoesNotAlsoGoBack) {
    controls->Generic().Enable();
    Frame();
    InputAction& chat = controls->General().Chat();
    auto op = chat.PerformInteractiveRebinding(0);
    op->Start();
    Key("escape", true);
    Frame();
    // Lets 0.2 s pass with the key still down. Completion is checked only after the release.
    Frame(0.2);
    Key("escape", false);
    Frame();
    EXPECT_TRUE(op->completed());
    // The new path is stored as an override beside the default, which stays <Keyboard>/y. The
    // display string follows the override.
    EXPECT_EQ(*chat.binding(0).overridePath, "<Keyboard>/escape");
    EXPECT_EQ(chat.binding(0).path, "<Keyboard>/y");
    // The operation must keep the key from the enabled actions during the press, the hold and the
    // release. One leaked event would open the menu while the player is choosing a key.
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(chat.GetBindingDisplayString(0), "Escape");
}

// Writes each callback as name:action:phase into a vector it does not own. Several recorders can
// share one vector, which shows who was called and in what order. The vector may be null only if
// no callback ever arrives.
struct Recorder : UserControls::IGenericActions {
    Recorder(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
    std::string name;
    std::vector<std::string>* out;
    void OnOpenMenu(const InputAction::CallbackContext& c) override {
        out->push_back(name + ":OpenMenu:" + InputActionPhaseName(c.phase));
    }
    void OnBack(const InputAction::CallbackContext& c) override {
        out->push_back(name + ":Back:" + InputActionPhaseName(c.phase));
    }
};

TEST_F(UserControlsTest, SetCallbacksSwapLeavesOnlyTheLastObject) {
    std::vector<std::string> calls;
    Recorder first("first", &calls), second("second", &calls);
    auto generic = controls->Generic();
    generic.SetCallbacks(&first);
    // Replaces the first object instead of adding a second, so no entry may begin with "first".
    generic.SetCallbacks(&second);
    generic.Enable();
    EXPECT_TRUE(generic.enabled());
    Frame();
    Tap("escape");  // OpenMenu, and Back through the {Back} usage
    Frame();
    // The press is handled for both actions before the release, so the two Canceled entries come
    // last.
    EXPECT_EQ(calls, (std::vector<std::string>{"second:OpenMenu:Started", "second:OpenMenu:Performed",
                                               "second:Back:Started", "second:Back:Performed",
                                               "second:OpenMenu:Canceled", "second:Back:Canceled"}));
    // Null removes the current object. The map stays enabled, so the silence after the next tap
    // comes from the missing callbacks and not from a disabled action.
    generic.SetCallbacks(nullptr);
    calls.clear();
    Tap("escape");
    Frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(generic.OpenMenu().performed.size(), 1u);  // only the fixture's log is left
}

TEST_F(UserControlsTest, DisposeLeavesTheWrapperEmpty) {
    // A null vector is enough here: Generic is never enabled, so no callback is made.
    Recorder r("r", nullptr);
    controls->Generic().SetCallbacks(&r);
    controls->Disable();
    controls->Dispose();
    EXPECT_EQ(controls->asset(), nullptr);
    EXPECT_TRUE(controls->actions().empty());
    // Destroys the wrapper after Dispose() has already emptied it, so the destructor must cope
    // with a missing asset.
    controls.reset();
}

TEST(MenuInputActionsTest, SchemesGroupsAndArrowOnlyMoveEditor) {
    bw::MenuInputActions menu;
    ASSERT_EQ(menu.controlSchemes().size(), 5u);
    const char* names[] = {"Keyboard&Mouse", "Gamepad", "Touch", "Joystick", "XR"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.controlSchemes()[i].name, names[i]);
        EXPECT_EQ(menu.controlSchemes()[i].bindingGroup, names[i]);
    }
    EXPECT_EQ(menu.controlSchemes()[0].devices.size(), 2u);
    EXPECT_EQ(&menu.GamepadScheme(), &menu.GamepadScheme());
    // The line above asks for the scheme twice, yet only one lookup is counted: the result is kept
    // after the first call.
    EXPECT_EQ(menu.schemeLookups(), 1);
    EXPECT_EQ(menu.GamepadScheme().devices[0].devicePath, "<Gamepad>");
    EXPECT_EQ(Paths(menu.Player().Look()),
              "<Gamepad>/rightStick(;Gamepad) <Pointer>/delta(;Keyboard&Mouse;Touch) "
              "<Joystick>/{Hatswitch}(Joystick)");
    EXPECT_EQ(Paths(menu.UI().Point()),
              "<Mouse>/position(Keyboard&Mouse) <Pen>/position(Keyboard&Mouse) "
              "<Touchscreen>/touch*/position(Touch)");
    EXPECT_EQ(menu.UI().actions().size(), 10u);
    EXPECT_EQ(menu.UI().MiddleClick().expectedControlType(), "");
    bw::MenuInputActionsMoveEditor editor;
    // The move editor's Move lacks four of the menu's bindings, so the same index can mean
    // different bindings in the two definitions.
    EXPECT_EQ(editor.Player().Move().bindingCount(), menu.Player().Move().bindingCount() - 4);
    // Shared ids: the move-editor definition keeps the menu's.
    EXPECT_EQ(editor.UI().Navigate().id(), menu.UI().Navigate().id());
    // Entry 2 here is entry 3 in the menu, because a binding before it is missing. Ids survive
    // that shift and indices do not, so match bindings across the two by id.
    EXPECT_EQ(editor.Player().Move().binding(2).id, menu.Player().Move().binding(3).id);
}

// A separate suite without the UserControls member, so only the menu wrappers a test creates can
// react to its input.
class MenuInputTest : public bwtest::InputTest {};

TEST_F(MenuInputTest, MoveEditorMenuNavigatesWithArrowsNotWasd) {
    bw::MenuInputActionsMoveEditor editor;
    bw::MenuInputActions menu;
    // Declared after the wrappers, so the logs are destroyed before the actions they listen to.
    PhaseLog editorLog, menuLog;
    editorLog.Listen(editor.UI().Navigate());
    editorLog.Listen(editor.Player().Move());
    menuLog.Listen(menu.UI().Navigate());
    editor.Enable();
    menu.Enable();
    Frame();
    Tap("w");
    Tap("a");
    Frame();
    // Both wrappers see the same keys: the move editor must ignore w and a, while the menu's
    // Navigate must react to them.
    EXPECT_EQ(editorLog.Take(), "");
    EXPECT_NE(menuLog.Take(), "");
    Key("upArrow", true);
    Frame();
    // Read while the arrow is still held, which is why the value is the full 1.
    EXPECT_EQ(editor.UI().Navigate().ReadVector2().y, 1.0f);
    // Move comes first although Navigate was listened to first: the order follows the actions, not
    // the subscriptions.
    EXPECT_EQ(editorLog.Take(), "Move:Started Move:Performed Navigate:Started Navigate:Performed");
    // Enter is Submit on the keyboard; buttonSouth on a pad.
    PhaseLog submit;
    submit.Listen(menu.UI().Submit());
    Gamepad& pad = InputSystem::AddVirtualGamepad();
    Tap("enter");
    InputSystem::QueueButton(pad, "buttonSouth", true);
    Frame();
    // The tapped key goes through all three phases. The pad button is never released, so its
    // second run ends at Performed.
    EXPECT_EQ(submit.Take(),
              "Submit:Started Submit:Performed Submit:Canceled Submit:Started Submit:Performed");
}

TEST(InputDefinitions, DumpReadsBackIntoTheSameDefinition) {
    // The unary plus turns each lambda into a plain function pointer. Lambdas each have their own
    // type, and the list needs a single one to loop over.
    for (auto make :
         {+[]() -> std::unique_ptr<bw::InputActionWrapper> { return std::make_unique<UserControls>(); },
          +[]() -> std::unique_ptr<bw::InputActionWrapper> {
              return std::make_unique<bw::MenuInputActions>();
          },
          +[]() -> std::unique_ptr<bw::InputActionWrapper> {
              return std::make_unique<bw::MenuInputActionsMoveEditor>();
          }}) {
        auto built = make();
        std::string error;
        auto read = InputActionAsset::FromJson(built->asset()->ToJson(), &error);
        ASSERT_TRUE(read) << error;
        // Compares the parsed values and not the text, and names the asset on failure because the
        // loop covers three of them.
        EXPECT_EQ(read->ToJsonValue(), built->asset()->ToJsonValue()) << built->asset()->name();
    }
}

}  // namespace
