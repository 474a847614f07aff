#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_action_asset.h"

namespace bw {

/// What every action wrapper (UserControls and the menu wrappers) offers besides its map accessors: the
/// collection operations, each forwarding to the parsed definition it owns. After Dispose the wrapper is
/// unusable (asset() is null).
class InputActionWrapper {
public:
    virtual ~InputActionWrapper() = default;
    InputActionWrapper(const InputActionWrapper&) = delete;
    InputActionWrapper& operator=(const InputActionWrapper&) = delete;

    engine::InputActionAsset* asset() const { return asset_.get(); }

    virtual std::vector<engine::InputBinding> bindings() const;
    virtual engine::InputAction* FindAction(std::string_view actionNameOrId,
                                            bool throwIfNotFound = false) const;
    virtual int FindBinding(const engine::InputBinding& mask, engine::InputAction*& action) const;
    virtual const std::optional<engine::InputBinding>& bindingMask() const;
    virtual void SetBindingMask(std::optional<engine::InputBinding> mask);
    virtual const std::optional<std::vector<engine::InputDevice*>>& devices() const;
    virtual void SetDevices(std::optional<std::vector<engine::InputDevice*>> devices);
    virtual const std::vector<engine::InputControlScheme>& controlSchemes() const;
    virtual bool Contains(const engine::InputAction& action) const;
    virtual void Enable();
    virtual void Disable();
    /// Every action, in definition order.
    virtual std::vector<engine::InputAction*> actions() const;
    virtual void Dispose();

protected:
    /// Parses the definition; a malformed one, or one that lacks a map or action the wrapper names, throws.
    explicit InputActionWrapper(const std::string& definition);
    engine::InputActionMap& Map(std::string_view name) const;
    engine::InputAction& Action(engine::InputActionMap& map, std::string_view name) const;

private:
    std::unique_ptr<engine::InputActionAsset> asset_;
};

/// One map's callback subscriptions: SetCallbacks first removes the previous object's handlers, then adds the
/// new object's (none only unsubscribes).
class MapCallbacks {
public:
    using Context = engine::InputAction::CallbackContext;
    ~MapCallbacks();
    void Clear();
    /// Drops the subscriptions without touching the actions (they were disposed).
    void Forget() {
        entries_.clear();
        instance = nullptr;
    }
    /// Adds `handler` to the started, performed and canceled events of `action`.
    void Subscribe(engine::InputAction& action, std::function<void(const Context&)> handler);
    void* instance = nullptr;

private:
    struct Entry {
        engine::InputAction* action;
        int started, performed, canceled;
    };
    std::vector<Entry> entries_;
};

}  // namespace bw
