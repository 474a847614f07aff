// The options menu's editors: key bindings (rows per action, rebinding, add, delete, reset) and the ban list.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/input_action.h"
#include "engine/input/rebinding_operation.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/keybind_option_row.h"
#include "src/modes/player_options_manager.h"
#include "src/ui/ban_list_item_row.h"
#include "src/ui/basic_dialogs.h"

namespace bw {

namespace {

// Compares by text, so an action is skipped on an exact, case-sensitive name match.
bool Skippable(const std::string& name) {
    return std::any_of(SettingsHelper::skippableMoveEditorActions.begin(),
                       SettingsHelper::skippableMoveEditorActions.end(),
                       [&](const char* skipped) { return name == skipped; });
}

}  // namespace

// ---- Key bindings ----

void PlayerOptionsManager::LoadUserControls() {
    // The old wrapper goes first, together with a rebinding that may still listen on one of its
    // actions. Just the Generic map is enabled on the new one, which is what Update needs to poll
    // Back.
    DisposeUserControls();
    userControls = SettingsHelper::GetUserControls();
    if (userControls) userControls->Generic().Enable();
}

void PlayerOptionsManager::DisposeUserControls() {
    // The operation listens on one of the wrapper's actions.
    DisposeRebinding();
    if (!userControls) return;
    // Disabled and disposed before the pointer is dropped. The key rows hold raw pointers to this
    // wrapper's actions, so whoever replaces the controls has to rebuild the rows afterwards, as
    // ResetKeyBinds does.
    userControls->Disable();
    userControls->Dispose();
    userControls.reset();
}

// Rebuilds the whole key list from the live controls. The row references are cleared before their
// objects are destroyed, so no lookup by name can meet a row of the old list.
void PlayerOptionsManager::GenerateKeybindingSettings() {
    if (!userControls) return;
    keybindOptionRows.clear();
    engine::Transform* container = keybindingSettingsContainer.get();
    DetachAndDestroyChildren(container);
    struct Section {
        const char* titleKey;
        std::vector<engine::InputAction*> actions;
    };
    UserControls& c = *userControls;
    const Section sections[] = {
        {"option_binding_title_playeractions", c.PlayerActionMap().actions()},
        {"option_binding_title_general", c.General().actions()},
        {"btn_move_editor", c.MoveEditorMap().actions()},
        {"option_binding_title_replay_spectator", c.ReplayMap().actions()},
    };
    for (const Section& section : sections) {
        // A title that cannot be instantiated costs its heading, not the section: the action rows
        // below are still built.
        if (engine::GameObject* title = engine::Templates::Instantiate(keybindTitleRowPrefab, container))
            if (auto* text = title->GetComponentInChildren<engine::Text>(true))
                text->text = LocalizationHelpers::LocalizedText(section.titleKey);
        for (engine::InputAction* action : section.actions) {
            const std::string& name = action->name();
            // These actions stay bound as they are; without a row the player has no way to change
            // them here.
            if (name == "Turn_Mouse_Vertical" || name == "Turn_Mouse_Horizontal" || Skippable(name)) continue;
            engine::GameObject* object = engine::Templates::Instantiate(keybindOptionRowPrefab, container);
            auto* row = object ? object->GetComponent<KeybindOptionRow>() : nullptr;
            if (!row) continue;
            // The row must be in the list before BindKeybindOptionRowButtons runs, because that
            // method finds it there by name.
            keybindOptionRows.emplace_back(row);
            row->SetInputAction(action);
            BindKeybindOptionRowButtons(action);
        }
    }
}

// Wires listen, delete and add for the first row carrying the action's name. It has to run again
// whenever the row's binding entries were recreated, since the new buttons have no listeners and
// the indices may have moved.
void PlayerOptionsManager::BindKeybindOptionRowButtons(engine::InputAction* inputAction) {
    if (!inputAction) return;
    for (auto& ref : keybindOptionRows) {
        KeybindOptionRow* row = ref.get();
        if (!row || row->keybindName != inputAction->name()) continue;
        for (auto& single : row->keybindOptionSingles) {
            if (!single) continue;
            // Copied into the listeners as a number. With bindings 0, 1 and 2, erasing 1 turns the
            // old 2 into 1, so a listener kept from before would address the wrong binding.
            const int index = single->bindInt;
            if (engine::Button* listen = single->listenKeybindButton.get()) {
                // Cleared first because this method runs repeatedly for one row; stacked listeners
                // would run the action several times per click.
                listen->onClick.RemoveAllListeners();
                listen->onClick.AddListener(
                    [this, inputAction, index] { ListenKeyForInputAction(inputAction, index); });
            }
            if (engine::Button* remove = single->deleteKeybindButton.get()) {
                remove->onClick.RemoveAllListeners();
                remove->onClick.AddListener(
                    [this, inputAction, index] { DeleteKeyForInputAction(inputAction, index); });
            }
        }
        if (engine::Button* add = row->addKeybindButton.get()) {
            add->onClick.RemoveAllListeners();
            add->onClick.AddListener([this, inputAction] { AddBindingForInputAction(inputAction); });
        }
        return;
    }
}

// Pass true when the number of bindings changed, and rewire the buttons afterwards; false
// refreshes the texts and leaves the existing buttons with their listeners.
void PlayerOptionsManager::UpdateInputActionDisplay(engine::InputAction* inputAction, bool recreateKeybinds) {
    if (!inputAction) return;
    for (auto& ref : keybindOptionRows)
        if (KeybindOptionRow* row = ref.get(); row && row->keybindName == inputAction->name()) {
            row->UpdateBindingDisplays(recreateKeybinds);
            return;
        }
}

void PlayerOptionsManager::ListenKeyForInputAction(engine::InputAction* inputAction, int bindingIndex) {
    if (!inputAction) return;
    engine::Log::Info("Perform rebind for " + inputAction->name());
    // Ends an earlier rebinding and takes its notice down, so that ShowRebindInfoPanel finds the
    // reference empty and puts up a new one.
    DisposeRebinding();
    ShowRebindInfoPanel();
    rebindingAction_ = inputAction;
    rebindingOperation = inputAction->PerformInteractiveRebinding(bindingIndex);
    // Registered before Start, so a completion cannot come before its handler is in place.
    rebindingOperation->OnComplete([this](engine::RebindingOperation&) { RebindComplete(); });
    rebindingOperation->Start();
}

// Runs inside the operation's own completion callback, which decides how the operation may be let
// go.
void PlayerOptionsManager::RebindComplete() {
    engine::Log::Info("Rebind complete");
    if (rebindingOperation) {
        // Bindings keep their indices: the row's texts are refreshed, not rebuilt.
        UpdateInputActionDisplay(rebindingAction_, false);
        rebindingOperation->Dispose();
        // Parked instead of destroyed, because its callback is still on the call stack. Update
        // releases it on a later pass.
        retiredRebinding_ = std::move(rebindingOperation);
    }
    HideRebindInfoPanel();
}

// At most one notice is on screen; HideRebindInfoPanel takes it down when the rebinding completes
// or is dropped.
void PlayerOptionsManager::ShowRebindInfoPanel() {
    if (rebindInfoPanel) return;
    rebindInfoPanel = CreateMessage(LocalizationHelpers::LocalizedText("txt_press_key_to_bind"), -1);
}

void PlayerOptionsManager::HideRebindInfoPanel() {
    if (BasicInfoDialog* panel = rebindInfoPanel.get()) panel->DestroyPanel();
    rebindInfoPanel.reset();
}

// Abandons a running rebinding and frees the operation at once, so it must not be called from that
// operation's own callback; RebindComplete parks the object for that reason. With nothing running
// it still clears the notice.
void PlayerOptionsManager::DisposeRebinding() {
    if (rebindingOperation) {
        rebindingOperation->Dispose();
        rebindingOperation.reset();
    }
    HideRebindInfoPanel();
}

void PlayerOptionsManager::DeleteKeyForInputAction(engine::InputAction* inputAction, int bindingIndex) {
    if (!inputAction) return;
    engine::Log::Info("Delete keybind for " + inputAction->name());
    // A listening operation was started for a fixed binding index, which the erase below could
    // shift, so it is ended first.
    DisposeRebinding();
    inputAction->EraseBinding(bindingIndex);
    // The remaining bindings have new indices: the entries are recreated, then their buttons are
    // wired with the new numbers.
    UpdateInputActionDisplay(inputAction, true);
    BindKeybindOptionRowButtons(inputAction);
}

// Appends a binding and recreates the row's entries so that the new one gets its own listen and
// delete buttons. The player picks its key through ListenKeyForInputAction.
void PlayerOptionsManager::AddBindingForInputAction(engine::InputAction* inputAction) {
    if (!inputAction) return;
    engine::Log::Info("Add keybind for " + inputAction->name());
    DisposeRebinding();
    inputAction->AddBinding("");
    UpdateInputActionDisplay(inputAction, true);
    BindKeybindOptionRowButtons(inputAction);
}

void PlayerOptionsManager::ResetKeybindsConfirm() {
    CreateConfirm(LocalizationHelpers::LocalizedText("confirm_reset_keybinds"),
                  [self = engine::Ref<PlayerOptionsManager>(this)] {
                      // The dialog may outlive the menu, so the reference is tested when OK is
                      // pressed.
                      if (PlayerOptionsManager* menu = self.get()) menu->ResetKeyBinds();
                  });
}

// The order matters: the null save comes before the controls are loaded again, and the rows are
// rebuilt after that because their listeners still point at the disposed wrapper's actions. Unlike
// single edits, the reset does not wait for SaveAll.
void PlayerOptionsManager::ResetKeyBinds() {
    SettingsHelper::SaveUserControls(nullptr);
    LoadUserControls();
    GenerateKeybindingSettings();
    SettingsHelper::LoadInputs();
}

// ---- Ban list ----

void PlayerOptionsManager::GenerateBanList() {
    // Rebuilds the rows from the list in memory; null entries get no row.
    DetachAndDestroyChildren(banListItemsHolder.get());
    for (const std::shared_ptr<BanItem>& item : SettingsHelper::banList.banItems)
        if (item) AddItemToBanListUI(item);
}

void PlayerOptionsManager::AddToBanList() {
    auto item = std::make_shared<BanItem>();
    item->address = banListAddress ? banListAddress->text() : std::string();
    item->name = banListName ? banListName->text() : std::string();
    // The dropdown leaves out the enum's first value, so index 0 stands for type 1 and index 1 for
    // type 2. A missing dropdown counts as index 1.
    item->type = TolvaneServerType((banListTypeDropdown ? banListTypeDropdown->value() : 1) + 1);
    // An entry without an address is dropped, and the inputs keep what was typed.
    if (item->address.empty()) return;
    // The entry joins the list in memory and gets one new row, which spares a full rebuild.
    // SaveAll writes the list out, while NavigateBack reloads it.
    SettingsHelper::AddItemToBanList(item);
    AddItemToBanListUI(item);
    ClearBanListInputs();
}

void PlayerOptionsManager::AddItemToBanListUI(std::shared_ptr<BanItem> banItem) {
    engine::GameObject* object =
        engine::Templates::Instantiate(banListItemRowPrefab, banListItemsHolder.get());
    auto* row = object ? object->GetComponent<BanListItemRow>() : nullptr;
    if (!row) return;
    row->SetBanItem(std::move(banItem));
    if (engine::Button* remove = row->removeButton.get()) {
        engine::Ref<BanListItemRow> rowRef(row);
        // The row is freshly instantiated, so there are no earlier listeners to clear.
        remove->onClick.AddListener([this, rowRef] {
            if (BanListItemRow* r = rowRef.get()) RemoveItemFromBanList(r);
        });
    }
}

void PlayerOptionsManager::RemoveItemFromBanList(BanListItemRow* banItemRow) {
    if (!banItemRow) return;
    SettingsHelper::RemoveItemFromBanList(banItemRow->banItem);
    engine::GameObject* object = banItemRow->gameObject();
    // Hidden and detached before Destroy, so the holder has one child fewer as soon as this
    // returns.
    object->SetActive(false);
    object->transform()->SetParent(nullptr, false);
    engine::Destroy(object);
}

void PlayerOptionsManager::ClearBanListInputs() {
    // Set without notifying, so clearing triggers no change handlers. The chosen type stays for
    // the next entry.
    if (banListAddress) banListAddress->SetTextWithoutNotify("");
    if (banListName) banListName->SetTextWithoutNotify("");
}

}  // namespace bw
