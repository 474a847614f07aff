#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace bw {

/// Where a lower library reaches an implementation that a later one provides. Every layer that is reached
/// from above declares its slots in its `<layer>_services.h`; the composition root installs the game's
/// implementations, and ServiceSlots::ResetAll (registered with engine::Engine::Reset) empties every slot at
/// once.
///
/// A slot holds either a scene component (weakly: absent once the component is destroyed) or a process-wide
/// object it shares. Optional slots answer as their null object when empty (test with `if (slot)`); the
/// ones the game always fills are read with Required(), which names the slot when it is empty.
class ServiceSlotBase {
public:
    explicit ServiceSlotBase(const char* name);
    ServiceSlotBase(const ServiceSlotBase&) = delete;
    ServiceSlotBase& operator=(const ServiceSlotBase&) = delete;

    const char* name() const { return name_; }
    virtual bool installed() const = 0;
    virtual void Reset() = 0;

protected:
    ~ServiceSlotBase() = default;
    [[noreturn]] void ThrowEmpty() const;

private:
    const char* name_;
};

template <class I>
class ServiceSlot final : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;

    /// A scene component (or one of its interfaces); the slot empties itself when it is destroyed.
    void Install(engine::Ref<I> component) {
        owned_.reset();
        ref_ = std::move(component);
    }
    void Install(I* component) { Install(engine::Ref<I>(component)); }
    /// A process-wide implementation the slot keeps alive.
    void Install(std::shared_ptr<I> implementation) {
        ref_.reset();
        owned_ = std::move(implementation);
    }

    /// The implementation, or null when the slot is empty.
    I* get() const { return owned_ ? owned_.get() : ref_.get(); }
    explicit operator bool() const { return get() != nullptr; }
    I* operator->() const { return get(); }
    bool installed() const override { return get() != nullptr; }

    /// The implementation of a slot the game always fills; empty, it throws std::logic_error naming it.
    I& Required() const {
        if (I* i = get()) return *i;
        ThrowEmpty();
    }

    /// Empties the slot when it holds this component (its OnDestroy).
    void Remove(const I* component) {
        if (component && get() == component) Reset();
    }
    void Reset() override {
        ref_.reset();
        owned_.reset();
    }

private:
    engine::Ref<I> ref_;
    std::shared_ptr<I> owned_;
};

namespace ServiceSlots {
/// Empties every slot of every layer.
void ResetAll();
/// The names of the slots that hold an implementation now, in declaration order.
std::vector<std::string> InstalledNames();
/// Every slot's name.
std::vector<std::string> AllNames();
}  // namespace ServiceSlots

}  // namespace bw
