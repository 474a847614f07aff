#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_action.h"
#include "engine/input/input_binding.h"

namespace engine {

class InputActionAsset;

/// A named group of actions with their bindings (stored in the map, in definition order).
class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset& asset() const { return *asset_; }

    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    /// By name (case-insensitive) or id; null when none matches.
    InputAction* FindAction(std::string_view nameOrId) const;

    void Enable();
    void Disable();
    /// True while any of its actions is enabled.
    bool enabled() const;

    InputAction& AddAction(std::string name, InputActionType type, std::string id = {});

private:
    friend class InputAction;
    friend class InputActionAsset;
    InputActionAsset* asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
};

}  // namespace engine
