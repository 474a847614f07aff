#pragma once
#include <string>

#include "src/input/action_lists.h"
#include "src/input/input_map_macros.h"

namespace bw {

/// The menu definitions' shared shape: maps Player and UI and five control schemes whose indices are looked
/// up once, on first use.
class MenuInputActionsBase : public InputActionWrapper {
public:
    ~MenuInputActionsBase() override;
    void Dispose() override;

    const engine::InputControlScheme& KeyboardMouseScheme() {
        return Scheme(keyboardMouseSchemeIndex_, "Keyboard&Mouse");
    }
    const engine::InputControlScheme& GamepadScheme() { return Scheme(gamepadSchemeIndex_, "Gamepad"); }
    const engine::InputControlScheme& TouchScheme() { return Scheme(touchSchemeIndex_, "Touch"); }
    const engine::InputControlScheme& JoystickScheme() { return Scheme(joystickSchemeIndex_, "Joystick"); }
    const engine::InputControlScheme& XRScheme() { return Scheme(xrSchemeIndex_, "XR"); }
    /// How many times a scheme index was looked up (each is looked up once).
    int schemeLookups() const { return schemeLookups_; }

    BW_DECLARE_INPUT_MAP(Player, IPlayerActions, BW_MENU_INPUT_PLAYER_ACTIONS)
    BW_DECLARE_INPUT_MAP(UI, IUIActions, BW_MENU_INPUT_UI_ACTIONS)

protected:
    explicit MenuInputActionsBase(const std::string& definition);

private:
    const engine::InputControlScheme& Scheme(int& index, const char* name);
    int keyboardMouseSchemeIndex_ = -1;
    int gamepadSchemeIndex_ = -1;
    int touchSchemeIndex_ = -1;
    int joystickSchemeIndex_ = -1;
    int xrSchemeIndex_ = -1;
    int schemeLookups_ = 0;
};

/// The menu definition ("MenuInputActions"); the core manager enables its UI map and listens to Navigate.
class MenuInputActions : public MenuInputActionsBase {
public:
    MenuInputActions();
};

/// The same as MenuInputActions with the keyboard composites on the arrow keys only
/// ("MenuInputActionsMoveEditor"), so that W, A, S and D stay free for the editor.
class MenuInputActionsMoveEditor : public MenuInputActionsBase {
public:
    MenuInputActionsMoveEditor();
};

}  // namespace bw
