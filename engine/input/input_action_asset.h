#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input_action_map.h"

namespace engine {

class InputDevice;

struct InputControlScheme {
    struct DeviceRequirement {
        std::string devicePath;
        bool isOptional = false;
        bool isOR = false;
    };
    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> devices;
};

/// A whole action definition: maps with actions and bindings, and control schemes. Read from and written to
/// JSON with the keys name, maps, controlSchemes; per map name, id, actions, bindings; per action name, type,
/// id, expectedControlType, processors, interactions, initialStateCheck; per binding name, id, path,
/// interactions, processors, groups, action, isComposite, isPartOfComposite; per scheme name, bindingGroup,
/// devices (devicePath, isOptional, isOR).
///
/// Every live asset hears the devices it may use (all, its `devices`, or its user's paired devices) and fires
/// its enabled actions from the input system's update. Bindings whose paths match nothing (an unknown layout
/// or control, an empty path) stay stored and are logged once.
class InputActionAsset {
public:
    explicit InputActionAsset(std::string name = {});
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    /// Parses a definition; null with `error` set ("maps[1].actions[0].type: ...") when it is malformed.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text, std::string* error = nullptr);
    nlohmann::ordered_json ToJsonValue() const;
    std::string ToJson(int indent = 4) const;
    /// A fresh asset with the same definition and overrides, disabled, with no devices or user.
    std::unique_ptr<InputActionAsset> Clone() const;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
    const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }
    /// Index of the scheme with this name; -1 when none.
    int FindControlSchemeIndex(std::string_view name) const;

    /// By name or id; with throwIfNotFound a miss throws std::out_of_range naming what was asked for.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    /// By "Map/Action", action name (first map that has it) or id.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    /// Index (within its action) of the first binding matching the mask, with its action; -1 and null when
    /// none.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    bool Contains(const InputAction& action) const;
    /// Every action of every map, in order.
    std::vector<InputAction*> actions() const;
    /// Every binding of every map, in order.
    std::vector<InputBinding> bindings() const;

    /// Only bindings that match the mask take part; none: all.
    const std::optional<InputBinding>& bindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<InputBinding> mask);
    /// The devices the actions listen to; none: every device (or the associated user's).
    const std::optional<std::vector<InputDevice*>>& devices() const { return devices_; }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices);

    void Enable();
    void Disable();
    bool enabled() const;

    InputActionMap& AddActionMap(std::string name, std::string id = {});
    void AddControlScheme(InputControlScheme scheme);

    // Used by actions, users and the input system.
    void BindingsChanged();
    void ActionEnabledChanged(InputAction& action);
    /// Re-evaluates after one applied event (or, with force, every action whose initial state is pending).
    void Evaluate(bool initialStateOnly);
    /// Tap timeouts.
    void Tick(double now);
    uint32_t userId() const { return userId_; }
    std::vector<const InputControl*> ControlsOf(const InputAction& action);

private:
    friend class InputUser;
    friend class InputSystem;
    friend class RebindingOperation;
    struct Runtime;
    void EnsureResolved();
    void ResetSourcesOf(const InputAction& action);
    /// Fires one phase change; false when the asset died in a handler.
    bool Emit(InputAction& action, InputActionPhase phase, const InputControl* control, Vector2 value);
    bool EvaluateAction(InputAction& action, bool force, uint64_t serial, double now);
    void UpdateConsumption(uint64_t serial);
    bool HearsDevice(const InputDevice& device) const;

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
    std::optional<InputBinding> bindingMask_;
    std::optional<std::vector<InputDevice*>> devices_;
    uint32_t userId_ = 0;
    std::unique_ptr<Runtime> runtime_;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
