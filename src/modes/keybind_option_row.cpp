/*
 * Builds the rows of the key-binding editor from input actions. KeybindOptionRow takes an action,
 * shows its localized name and creates a KeybindOptionSingle per binding, which holds the action
 * pointer and a binding index. Those indexes go stale when bindings are added or removed, so such
 * a change needs UpdateBindingDisplays(true), while a new key on an existing binding needs only
 * the text refresh.
 */
#include "src/modes/keybind_option_row.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/input_action.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/modes/player_options_manager.h"

namespace bw {

void DetachAndDestroyChildren(engine::Transform* holder) {
    if (!holder) return;
    // Runs from the last child to the first because detaching a child shortens the list; counting
    // up would skip every second one.
    for (int i = holder->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = holder->GetChild(i)->gameObject();
        child->SetActive(false);
        child->transform()->SetParent(nullptr, false);
        engine::Destroy(child);
    }
}

// ---- KeybindOptionSingle ----

void KeybindOptionSingle::SetInputAction(engine::InputAction* newInputAction, int newBindInt) {
    inputAction = newInputAction;
    bindInt = newBindInt;
    UpdateKeybindText();
}

void KeybindOptionSingle::UpdateKeybindText() {
    // Covers an index left over from a removed binding: with two bindings, bindInt 2 shows empty
    // text.
    if (!inputAction || bindInt < 0 || bindInt >= inputAction->bindingCount()) {
        SetKeybindText("");
        return;
    }
    SetKeybindText(inputAction->GetBindingDisplayString(bindInt));
}

void KeybindOptionSingle::SetKeybindText(std::string_view newKeybind) {
    if (engine::Text* text = keybindText.get()) text->text = std::string(newKeybind);
}

// ---- KeybindOptionRow ----

void KeybindOptionRow::SetInputAction(engine::InputAction* newInputAction) {
    inputAction = newInputAction;
    if (inputAction) SetNameText(inputAction->name());
    GenerateBindings();
}

void KeybindOptionRow::SetNameText(const std::string& newName) {
    if (engine::Text* text = keybindNameText.get())
        text->text = LocalizationHelpers::GetLocalizedTextForInputAction(newName, true);
    // Keeps the raw action name, not the localized text, since lookups go by it.
    keybindName = newName;
}

void KeybindOptionRow::GenerateBindings() {
    DetachAndDestroyChildren(bindingsHolder.get());
    keybindOptionSingles.clear();
    int made = 0;
    try {
        const int count = inputAction ? inputAction->bindingCount() : 0;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* entry =
                engine::Templates::Instantiate(keybindOptionSinglePrefab, bindingsHolder.get());
            if (!entry) break;
            auto* single = entry->GetComponent<KeybindOptionSingle>();
            if (!single) break;
            single->SetInputAction(inputAction, i);
            keybindOptionSingles.emplace_back(single);
            ++made;
        }
    } catch (const std::exception& e) {
        engine::Log::Error("Key-binding row " + keybindName + ": " + e.what());
    }
    // Sits after the try block so the height is set even when an entry throws, and uses the
    // entries made, not the bindings expected: three made out of five give the height for three.
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>())
        rt->sizeDelta = {kWidth, PlayerOptionsManager::KeybindRowHeight(made)};
}

void KeybindOptionRow::UpdateBindingDisplays(bool recreateBindings) {
    if (recreateBindings) {
        GenerateBindings();
        return;
    }
    for (auto& single : keybindOptionSingles)
        if (single) single->UpdateKeybindText();
}

}  // namespace bw
