/*
 * Resolves the Player and UI action maps from a menu definition text when constructed, routes
 * their callbacks, and finds control schemes by name on demand. The two concrete classes differ in
 * the definition text they pass to the shared base.
 */
#include "src/input/menu_input_actions.h"

#include <stdexcept>

#include "src/input/input_definitions.h"

namespace bw {

MenuInputActionsBase::MenuInputActionsBase(const std::string& definition)
    : InputActionWrapper(definition){BW_LOOKUP_INPUT_MAP(Player, BW_MENU_INPUT_PLAYER_ACTIONS)
                                         BW_LOOKUP_INPUT_MAP(UI, BW_MENU_INPUT_UI_ACTIONS)}

      MenuInputActionsBase::~MenuInputActionsBase() = default;

void MenuInputActionsBase::Dispose() {
    PlayerRefs_.callbacks.Forget();
    UIRefs_.callbacks.Forget();
    InputActionWrapper::Dispose();
}

const engine::InputControlScheme& MenuInputActionsBase::Scheme(int& index, const char* name) {
    if (!asset()) throw std::logic_error("the menu input actions were disposed");
    // The index parameter refers to the caller's own member, so a successful search is remembered
    // there and later calls go straight to the scheme array. A miss throws before the array is
    // touched.
    if (index == -1) {
        ++schemeLookups_;
        index = asset()->FindControlSchemeIndex(name);
        if (index < 0) throw std::out_of_range(std::string("no control scheme '") + name + "'");
    }
    return asset()->controlSchemes()[size_t(index)];
}

BW_DEFINE_INPUT_MAP_CALLBACKS(MenuInputActionsBase, Player, IPlayerActions, BW_MENU_INPUT_PLAYER_ACTIONS)
BW_DEFINE_INPUT_MAP_CALLBACKS(MenuInputActionsBase, UI, IUIActions, BW_MENU_INPUT_UI_ACTIONS)

MenuInputActions::MenuInputActions() : MenuInputActionsBase(MenuInputActionsDefinition()) {}

MenuInputActionsMoveEditor::MenuInputActionsMoveEditor()
    : MenuInputActionsBase(MenuInputActionsMoveEditorDefinition()) {}

}  // namespace bw
