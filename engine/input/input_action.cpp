/*
 * Implements actions and action maps: generated ids, editing of bindings, display strings and the
 * per-update queries. Bindings live in one flat list on the map, not on the action; an action
 * finds its own by scanning for entries that carry its name or id, so an index passed in goes
 * through MapIndexOf first. Edits to that list end in the asset's BindingsChanged, which marks the
 * resolved controls as out of date. Phase, value and press state are kept on the action but
 * written mainly by the asset, while Enable and Disable set the start and end states.
 */
#include "engine/input/input_action.h"

#include <algorithm>

#include "engine/input/detail/control_path.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_system.h"
#include "engine/input/rebinding_operation.h"

namespace engine {

using detail::EqualsNoCase;

namespace {

// Shaped like a UUID, but the last twelve digits are a process-wide count in hex: the first id
// ends in 1, the 26th in 1a. The count restarts with the process, so generated ids repeat from run
// to run.
std::string NewId() {
    static uint64_t counter = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012llx",
                  static_cast<unsigned long long>(++counter));
    return buf;
}

// True when two semicolon lists share a group, ignoring case: "Pad;Touch" and "touch" overlap.
// Empty pieces are dropped, so a binding without groups fails a mask that names one.
bool GroupsOverlap(std::string_view maskGroups, std::string_view groups) {
    auto split = [](std::string_view s) {
        std::vector<std::string_view> out;
        size_t start = 0;
        // With "a;" the last round starts at 2, equal to the size; it finds an empty piece, skips
        // it and moves start to 3, which ends the loop.
        while (start <= s.size()) {
            size_t end = s.find(';', start);
            if (end == std::string_view::npos) end = s.size();
            if (end > start) out.push_back(s.substr(start, end - start));
            start = end + 1;
        }
        return out;
    };
    for (auto m : split(maskGroups))
        for (auto g : split(groups))
            if (EqualsNoCase(m, g)) return true;
    return false;
}

}  // namespace

// ToJsonValue writes these names and FromJson compares them exactly, so changing one makes stored
// definitions unreadable.
const char* InputActionTypeName(InputActionType type) {
    switch (type) {
        case InputActionType::Value:
            return "Value";
        case InputActionType::Button:
            return "Button";
        case InputActionType::PassThrough:
            return "PassThrough";
    }
    return "Value";
}

const char* InputActionPhaseName(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled:
            return "Disabled";
        case InputActionPhase::Waiting:
            return "Waiting";
        case InputActionPhase::Started:
            return "Started";
        case InputActionPhase::Performed:
            return "Performed";
        case InputActionPhase::Canceled:
            return "Canceled";
    }
    return "Waiting";
}

// ---- InputBinding ----

bool InputBinding::Matches(const InputBinding& mask) const {
    // An empty mask field is a wildcard, so a default mask matches everything. The path is
    // compared with the effective one, so an override takes part; the id is the one field compared
    // with case.
    if (!mask.path.empty() && !EqualsNoCase(mask.path, effectivePath())) return false;
    if (!mask.groups.empty() && !GroupsOverlap(mask.groups, groups)) return false;
    if (!mask.name.empty() && !EqualsNoCase(mask.name, name)) return false;
    if (!mask.id.empty() && mask.id != id) return false;
    if (!mask.action.empty() && !EqualsNoCase(mask.action, action)) return false;
    return true;
}

InputBinding InputBinding::MaskByGroup(std::string group) {
    InputBinding b;
    b.groups = std::move(group);
    return b;
}

InputBinding InputBinding::MaskByPath(std::string path) {
    InputBinding b;
    b.path = std::move(path);
    return b;
}

// ---- InputAction ----

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id)
    : map_(&map), name_(std::move(name)), type_(type), id_(id.empty() ? NewId() : std::move(id)) {}

// A second call does nothing, so an action in progress is not restarted. The phase is set before
// the asset is told, because the asset cancels an enabled action whose phase is in progress.
void InputAction::Enable() {
    if (enabled_) return;
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    // Asks for one initial-state pass; an ordinary evaluation that comes first clears the request.
    pendingInitialCheck_ = true;
    map_->asset().ActionEnabledChanged(*this);
}

void InputAction::Disable() {
    if (!enabled_) return;
    map_->asset().ActionEnabledChanged(*this);  // cancels while still enabled
    // The canceled handlers have run by now and still saw the action enabled. Clearing pressed_
    // does not stamp releasedUpdate_, so disabling a held action does not itself record a release.
    enabled_ = false;
    phase_ = InputActionPhase::Waiting;
    pressed_ = false;
    value_ = Vector2();
    activeControl_ = nullptr;
}

// Compares a stamp with the current update count, so nothing has to be cleared between updates;
// the stamps start at -1.
bool InputAction::WasPressedThisFrame() const {
    return enabled_ && pressedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasReleasedThisFrame() const {
    return enabled_ && releasedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasPerformedThisFrame() const {
    return enabled_ && performedUpdate_ == InputSystem::updateCount();
}
bool InputAction::IsInProgress() const {
    return enabled_ && (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed);
}

// activeControl_ is a raw pointer, so it is handed out only in the resolve epoch in which it was
// recorded.
const InputControl* InputAction::activeControl() const {
    return activeEpoch_ == InputSystem::resolveEpoch() ? activeControl_ : nullptr;
}

std::vector<const InputControl*> InputAction::controls() const {
    return map_->asset().ControlsOf(*this);
}

std::vector<const InputControl*> InputAction::ControlsFor(const InputDevice& device) const {
    auto all = controls();
    std::erase_if(all, [&](const InputControl* c) { return &c->device() != &device; });
    return all;
}

// Turns an index among this action's bindings into one in the map's list, or -1. If the list
// belongs to Move, Jump, Move, then index 1 of Move is map index 2. Composite parts count like
// other bindings.
int InputAction::MapIndexOf(int index) const {
    if (index < 0) return -1;
    int n = 0;
    for (size_t i = 0; i < map_->bindings_.size(); ++i)
        if (EqualsNoCase(map_->bindings_[i].action, name_) || map_->bindings_[i].action == id_) {
            if (n == index) return int(i);
            ++n;
        }
    return -1;
}

int InputAction::bindingCount() const {
    int n = 0;
    // This test must stay the same as in MapIndexOf and bindings(), or counts and indices drift
    // apart.
    for (auto& b : map_->bindings_) n += EqualsNoCase(b.action, name_) || b.action == id_;
    return n;
}

// Throws std::out_of_range for a bad index, where the editing methods return false. The reference
// points into the map's vector, so adding or erasing bindings can invalidate it.
const InputBinding& InputAction::binding(int index) const {
    const int i = MapIndexOf(index);
    if (i < 0) throw std::out_of_range("action '" + name_ + "' has no binding " + std::to_string(index));
    return map_->bindings_[size_t(i)];
}

std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> out;
    for (auto& b : map_->bindings_)
        if (EqualsNoCase(b.action, name_) || b.action == id_) out.push_back(b);
    return out;
}

// The binding goes to the end of the map's list, which makes it this action's last one; hence the
// index is the new count minus one.
int InputAction::AddBinding(std::string path, std::string interactions, std::string processors,
                            std::string groups) {
    InputBinding b;
    b.id = NewId();
    b.path = std::move(path);
    b.interactions = std::move(interactions);
    b.processors = std::move(processors);
    b.groups = std::move(groups);
    b.action = name_;
    map_->bindings_.push_back(std::move(b));
    map_->asset().BindingsChanged();
    return bindingCount() - 1;
}

int InputAction::AddCompositeBinding(std::string composite, std::string name) {
    InputBinding b;
    b.id = NewId();
    // Has to come before the move into path on the next line, since the name may be copied from
    // composite.
    b.name = name.empty() ? composite : std::move(name);
    b.path = std::move(composite);
    b.action = name_;
    b.isComposite = true;
    map_->bindings_.push_back(std::move(b));
    map_->asset().BindingsChanged();
    return bindingCount() - 1;
}

// A part holds no link to its composite: it belongs to the one before it in the map's list. A
// binding of another action added in between would cut it off, as walks over parts stop at the
// first entry that is not one.
int InputAction::AddCompositePart(std::string role, std::string path, std::string groups) {
    InputBinding b;
    b.id = NewId();
    b.name = std::move(role);
    b.path = std::move(path);
    b.groups = std::move(groups);
    b.action = name_;
    b.isPartOfComposite = true;
    map_->bindings_.push_back(std::move(b));
    map_->asset().BindingsChanged();
    return bindingCount() - 1;
}

bool InputAction::EraseBinding(int index) {
    const int i = MapIndexOf(index);
    if (i < 0) return false;
    auto& list = map_->bindings_;
    // Half-open range to erase. A composite at 2 with four parts moves end from 3 to 7, so five
    // entries go.
    size_t end = size_t(i) + 1;
    if (list[size_t(i)].isComposite)
        while (end < list.size() && list[end].isPartOfComposite) ++end;
    list.erase(list.begin() + i, list.begin() + long(end));
    map_->asset().BindingsChanged();
    return true;
}

// An empty path is stored as an override too and leaves the binding without controls;
// RemoveBindingOverride is what brings the authored path back.
bool InputAction::ApplyBindingOverride(int index, std::string path) {
    const int i = MapIndexOf(index);
    if (i < 0) return false;
    map_->bindings_[size_t(i)].overridePath = std::move(path);
    map_->asset().BindingsChanged();
    return true;
}

bool InputAction::RemoveBindingOverride(int index) {
    const int i = MapIndexOf(index);
    if (i < 0) return false;
    map_->bindings_[size_t(i)].overridePath.reset();
    map_->asset().BindingsChanged();
    return true;
}

void InputAction::RemoveAllBindingOverrides() {
    for (auto& b : map_->bindings_)
        if (EqualsNoCase(b.action, name_) || b.action == id_) b.overridePath.reset();
    map_->asset().BindingsChanged();
}

std::string InputAction::GetBindingDisplayString(int index) const {
    const int i = MapIndexOf(index);
    if (i < 0) return {};
    const auto& list = map_->bindings_;
    const InputBinding& b = list[size_t(i)];
    if (!b.isComposite)
        return b.effectivePath().empty() ? std::string() : detail::PathDisplayString(b.effectivePath());
    std::vector<std::string> parts;
    for (size_t j = size_t(i) + 1; j < list.size() && list[j].isPartOfComposite; ++j)
        if (!list[j].effectivePath().empty())
            parts.push_back(detail::PathDisplayString(list[j].effectivePath()));
    // These two read as a chord and join with a plus, other composites with a slash. Parts without
    // a path were left out above, so no stray separator appears.
    const bool modifiers = EqualsNoCase(b.path, "OneModifier") || EqualsNoCase(b.path, "TwoModifiers");
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : (modifiers ? " + " : "/")) + p;
    return out;
}

std::string InputAction::GetBindingDisplayString() const {
    std::string out;
    const int n = bindingCount();
    for (int i = 0; i < n; ++i) {
        // Parts already show up within their composite's string.
        if (binding(i).isPartOfComposite) continue;
        const std::string s = GetBindingDisplayString(i);
        if (!s.empty()) out += (out.empty() ? "" : " | ") + s;
    }
    return out;
}

std::unique_ptr<RebindingOperation> InputAction::PerformInteractiveRebinding(int index) {
    return std::make_unique<RebindingOperation>(*this, index);
}

// ---- InputActionMap ----

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(&asset), name_(std::move(name)), id_(id.empty() ? NewId() : std::move(id)) {}

// The first hit in list order wins; names ignore case, ids do not.
InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (auto& a : actions_)
        if (EqualsNoCase(a->name(), nameOrId) || a->id() == nameOrId) return a.get();
    return nullptr;
}

void InputActionMap::Enable() {
    for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    for (auto& a : actions_) a->Disable();
}

// Derived from the actions rather than stored, so a map without actions is not enabled.
bool InputActionMap::enabled() const {
    return std::any_of(actions_.begin(), actions_.end(), [](auto& a) { return a->enabled(); });
}

// The new action starts disabled even when others in the map are enabled. Actions are held by
// pointer, so references to earlier ones survive the growth of the list.
InputAction& InputActionMap::AddAction(std::string name, InputActionType type, std::string id) {
    actions_.push_back(std::make_unique<InputAction>(*this, std::move(name), type, std::move(id)));
    asset_->BindingsChanged();
    return *actions_.back();
}

}  // namespace engine
