#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/input_binding.h"
#include "engine/input/input_control.h"

namespace engine {

class InputActionMap;
class InputDevice;
class RebindingOperation;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

const char* InputActionTypeName(InputActionType type);
const char* InputActionPhaseName(InputActionPhase phase);

/// A named action with its bindings. How it reacts:
/// - Button: started and performed when the strongest bound control reaches InputControl::kPressPoint (0.5),
///   canceled when it falls below kReleasePoint (0.375). The value is the actuation.
/// - Value: started and performed when the value leaves zero, performed again on every change, canceled when
///   it returns to zero; the most actuated binding drives. With initialStateCheck, a control already actuated
///   when the action is enabled performs it in the next update.
/// - PassThrough: performed on every change of any bound control, with that control's value.
/// A "Tap" binding starts at the press and performs when released within kTapTime, else cancels.
/// Processors: "AxisDeadzone" (|v| below 0.125 reads 0, 0.925 and above 1, linear between; sign kept) and
/// "Scale(factor=f)"; the binding's come first, then the action's, and one named on both applies once.
/// Within one asset a binding with more modifiers wins over one with fewer on the same control (Ctrl+Z
/// does not run a plain Z binding).
class InputAction {
public:
    static constexpr double kTapTime = 0.2;

    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        /// The control that caused the change; null when the action was canceled by being disabled.
        const InputControl* control = nullptr;
        /// Unscaled seconds.
        double time = 0.0;
        Vector2 value;

        float ReadValue() const { return value.x; }
        Vector2 ReadVector2() const { return value; }
        InputDevice* device() const { return control ? &control->device() : nullptr; }
        bool started() const { return phase == InputActionPhase::Started; }
        bool performed() const { return phase == InputActionPhase::Performed; }
        bool canceled() const { return phase == InputActionPhase::Canceled; }
    };

    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& processors() const { return processors_; }
    const std::string& interactions() const { return interactions_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap& actionMap() const { return *map_; }

    /// Enables the action (its map counts as enabled once any action is).
    void Enable();
    /// Cancels an action in progress, then stops it.
    void Disable();
    bool enabled() const { return enabled_; }
    InputActionPhase phase() const { return enabled_ ? phase_ : InputActionPhase::Disabled; }

    float ReadValue() const { return value_.x; }
    Vector2 ReadVector2() const { return value_; }
    /// Actuation at or past the press point (with hysteresis).
    bool IsPressed() const { return pressed_; }
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;
    /// Started or performed and not yet canceled.
    bool IsInProgress() const;
    /// The control that drove the last change; null when none.
    const InputControl* activeControl() const;
    /// Every control the bindings resolve to (with the asset's device restrictions).
    std::vector<const InputControl*> controls() const;
    /// The controls of one device only.
    std::vector<const InputControl*> ControlsFor(const InputDevice& device) const;

    // Bindings of this action, in map order. Indices below are into this list.
    int bindingCount() const;
    const InputBinding& binding(int index) const;
    std::vector<InputBinding> bindings() const;
    /// Adds a single binding (an empty path binds nothing yet); returns its index.
    int AddBinding(std::string path, std::string interactions = {}, std::string processors = {},
                   std::string groups = {});
    /// Adds a composite; add its parts with AddCompositePart right after. Returns its index.
    int AddCompositeBinding(std::string composite, std::string name = {});
    int AddCompositePart(std::string role, std::string path, std::string groups = {});
    /// Erases a binding; a composite goes with its parts. False when the index is out of range.
    bool EraseBinding(int index);
    bool ApplyBindingOverride(int index, std::string path);
    bool RemoveBindingOverride(int index);
    void RemoveAllBindingOverrides();
    /// "W", "Left Stick Up", "Ctrl + S", "Up/Down/Left/Right"; empty for a binding without a path.
    std::string GetBindingDisplayString(int index) const;
    /// Every top-level binding's display string that is not empty, joined by " | ".
    std::string GetBindingDisplayString() const;
    /// Starts listening for the control that binding `index` should take (see RebindingOperation).
    std::unique_ptr<RebindingOperation> PerformInteractiveRebinding(int index);

    InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend class RebindingOperation;
    friend struct ActionRuntime;

    int MapIndexOf(int index) const;

    InputActionMap* map_;
    std::string name_;
    InputActionType type_;
    std::string id_;
    std::string expectedControlType_;
    std::string processors_;
    std::string interactions_;
    bool initialStateCheck_ = false;

    // Runtime state (the asset evaluates it).
    bool enabled_ = false;
    bool pendingInitialCheck_ = false;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    Vector2 value_;
    bool pressed_ = false;
    int pressedUpdate_ = -1;
    int releasedUpdate_ = -1;
    int performedUpdate_ = -1;
    const InputControl* activeControl_ = nullptr;
    uint64_t activeEpoch_ = 0;
};

}  // namespace engine
