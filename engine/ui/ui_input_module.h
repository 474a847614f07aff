#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"

namespace engine {

class InputAction;
class InputActionAsset;
class InputDevice;
class Keyboard;
class PlayerInput;

/// Feeds an event system from an action asset's "UI" map: Point and Click (mouse, and every finger of a
/// touchscreen as its own pointer), RightClick, MiddleClick, ScrollWheel, Navigate, Submit and Cancel; typed
/// text, the IME's composition and the editing keys come from the keyboard when the asset hears it.
/// The asset is, in order: the player's (a MultiplayerEventSystem's PlayerInput), the one set here, or a
/// built-in default of the same shape. The module enables the UI map while it is enabled.
class UiInputModule : public Cloneable<UiInputModule, BaseInputModule> {
public:
    /// A player's input: the module hears only that player's devices.
    Ref<PlayerInput> player;
    /// An asset owned elsewhere that outlives the module; null: the player's or the default.
    InputActionAsset* actionsAsset = nullptr;

    /// The built-in UI map as an asset definition (JSON).
    static std::string DefaultActionsJson();

    void Fill(UiInputFrame& frame) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override;

    InputActionAsset* asset() const;

private:
    void Hook();
    void Unhook();
    bool Hears(const InputDevice& device) const;

    std::shared_ptr<InputActionAsset> default_;
    InputActionAsset* hooked_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    int textSub_ = 0, compositionSub_ = 0;
    std::vector<UiTextEvent> pendingText_;
};

}  // namespace engine
