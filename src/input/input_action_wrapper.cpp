/*
 * Owns one parsed input definition, forwards collection calls to it, and tracks the callbacks
 * subscribed to its actions. The public forwarders test asset_, so after Dispose they do nothing
 * or return an empty result; Map and Action do not test it and need a live asset. MapCallbacks
 * holds plain pointers to actions, so its lifetime is tied to the asset that owns them.
 */
#include "src/input/input_action_wrapper.h"

#include <stdexcept>

namespace bw {

using engine::InputAction;
using engine::InputActionMap;

namespace {
// Accessors that return references need an object that outlives the call when there is no asset.
const std::optional<engine::InputBinding> kNoMask;
const std::optional<std::vector<engine::InputDevice*>> kNoDevices;
const std::vector<engine::InputControlScheme> kNoSchemes;
}  // namespace

InputActionWrapper::InputActionWrapper(const std::string& definition) {
    std::string error;
    asset_ = engine::InputActionAsset::FromJson(definition, &error);
    // Throwing here means that a constructed wrapper starts with an asset.
    if (!asset_) throw std::runtime_error("Input definition cannot be read: " + error);
}

InputActionMap& InputActionWrapper::Map(std::string_view name) const {
    // The true argument makes a missing map throw, so a null pointer is not dereferenced.
    return *asset_->FindActionMap(name, true);
}

InputAction& InputActionWrapper::Action(InputActionMap& map, std::string_view name) const {
    InputAction* a = map.FindAction(name);
    if (!a)
        throw std::out_of_range("Input map '" + map.name() + "' has no action '" + std::string(name) + "'");
    return *a;
}

std::vector<engine::InputBinding> InputActionWrapper::bindings() const {
    return asset_ ? asset_->bindings() : std::vector<engine::InputBinding>{};
}
InputAction* InputActionWrapper::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    return asset_ ? asset_->FindAction(actionNameOrId, throwIfNotFound) : nullptr;
}
int InputActionWrapper::FindBinding(const engine::InputBinding& mask, InputAction*& action) const {
    // Cleared first, so the caller gets a null action together with -1 when there is no asset.
    action = nullptr;
    return asset_ ? asset_->FindBinding(mask, action) : -1;
}
const std::optional<engine::InputBinding>& InputActionWrapper::bindingMask() const {
    return asset_ ? asset_->bindingMask() : kNoMask;
}
void InputActionWrapper::SetBindingMask(std::optional<engine::InputBinding> mask) {
    if (asset_) asset_->SetBindingMask(std::move(mask));
}
const std::optional<std::vector<engine::InputDevice*>>& InputActionWrapper::devices() const {
    return asset_ ? asset_->devices() : kNoDevices;
}
void InputActionWrapper::SetDevices(std::optional<std::vector<engine::InputDevice*>> devices) {
    if (asset_) asset_->SetDevices(std::move(devices));
}
const std::vector<engine::InputControlScheme>& InputActionWrapper::controlSchemes() const {
    return asset_ ? asset_->controlSchemes() : kNoSchemes;
}
bool InputActionWrapper::Contains(const InputAction& action) const {
    return asset_ && asset_->Contains(action);
}
void InputActionWrapper::Enable() {
    if (asset_) asset_->Enable();
}
void InputActionWrapper::Disable() {
    if (asset_) asset_->Disable();
}
std::vector<InputAction*> InputActionWrapper::actions() const {
    return asset_ ? asset_->actions() : std::vector<InputAction*>{};
}
void InputActionWrapper::Dispose() {
    // The actions die here, so pointers obtained from FindAction or actions() must not be used
    // afterwards.
    asset_.reset();
}

MapCallbacks::~MapCallbacks() {
    // Clear reaches the actions, so they must still exist; if they were disposed first, call
    // Forget before this runs.
    Clear();
}

void MapCallbacks::Clear() {
    // Actions die with their asset; a disposed wrapper has nothing left to unsubscribe from.
    for (auto& e : entries_) {
        e.action->started.Unsubscribe(e.started);
        e.action->performed.Unsubscribe(e.performed);
        e.action->canceled.Unsubscribe(e.canceled);
    }
    entries_.clear();
    instance = nullptr;
}

void MapCallbacks::Subscribe(InputAction& action, std::function<void(const Context&)> handler) {
    // The three events each get a copy of the handler, which has to tell the phases apart from its
    // context. The returned ids let Clear remove exactly these subscriptions and leave those of
    // others in place.
    entries_.push_back({&action, action.started.Subscribe(handler), action.performed.Subscribe(handler),
                        action.canceled.Subscribe(handler)});
}

}  // namespace bw
