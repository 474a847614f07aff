#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class InputAction;
class Text;
class Transform;
}  // namespace engine

namespace bw {

/// Every child leaves the holder (and its layout) at once; the objects are destroyed at the end of the frame.
void DetachAndDestroyChildren(engine::Transform* holder);

/// One binding of an action in the key-binding editor: its display string on the listen button, and a
/// delete button.
class KeybindOptionSingle : public engine::Component {
public:
    engine::Ref<engine::Text> keybindText;
    engine::Ref<engine::Button> listenKeybindButton;
    engine::Ref<engine::Button> deleteKeybindButton;
    engine::InputAction* inputAction = nullptr;
    /// The binding's index within the action.
    int bindInt = 0;

    void SetInputAction(engine::InputAction* newInputAction, int newBindInt);
    /// The input system's display string of the binding (empty for a binding without a path).
    void UpdateKeybindText();
    void SetKeybindText(std::string_view newKeybind);
};

/// One action of the key-binding editor: its name, an add button and one entry per binding, two a line.
class KeybindOptionRow : public engine::Component {
public:
    static constexpr float kWidth = 500;

    engine::Ref<engine::Text> keybindNameText;
    engine::Ref<engine::Button> addKeybindButton;
    std::vector<engine::Ref<KeybindOptionSingle>> keybindOptionSingles;
    engine::InputAction* inputAction = nullptr;
    /// The action's name; rows are found by it.
    std::string keybindName;
    engine::Ref<engine::Transform> bindingsHolder;
    /// Template of one binding entry.
    std::string keybindOptionSinglePrefab;

    void SetInputAction(engine::InputAction* newInputAction);
    void SetNameText(const std::string& newName);
    void GenerateBindings();
    void UpdateBindingDisplays(bool recreateBindings);
};

}  // namespace bw
