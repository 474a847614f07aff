/*
 * Implements the parts of a component that lean on its game object, with fallbacks while it has
 * none, and creates its timers on first use.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/detail/registry.h"
#include "engine/core/log.h"
#include "engine/core/timers.h"

namespace engine {

Component::Component() = default;
// Only the enabled flag is carried over. Owner, timers and lifecycle flags start fresh, so a copy
// gets its own Awake and Start.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}
void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
}
const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}
bool Component::CompareTag(std::string_view tag) const {
    return this->tag() == tag;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && awoken_;
}

Timers& Component::timers() {
    if (!timers_) timers_ = std::make_unique<Timers>(this);
    return *timers_;
}

// Fallback for types without a Clone of their own; Templates::Instantiate leaves out a component
// that returns null.
std::unique_ptr<Component> Component::Clone() const {
    Log::Warning(std::string("Component cannot be cloned: ") + typeid(*this).name());
    return nullptr;
}

}  // namespace engine
