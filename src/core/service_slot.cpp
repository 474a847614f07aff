#include "src/core/service_slot.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bw {

namespace {
// Slots are static members constructed before main; the list is built on first use so their order of
// construction does not matter.
std::vector<ServiceSlotBase*>& Slots() {
    static std::vector<ServiceSlotBase*> slots;
    return slots;
}
const engine::ResetRegistration resetSlots("ServiceSlots", [] { ServiceSlots::ResetAll(); });
}  // namespace

ServiceSlotBase::ServiceSlotBase(const char* name) : name_(name) {
    Slots().push_back(this);
}

void ServiceSlotBase::ThrowEmpty() const {
    const std::string message =
        std::string("Service slot ") + name_ +
        " is empty: nothing installed it (the composition root, CompositionRoot::Install, "
        "installs the game's implementations)";
    engine::Log::Error(message);
    throw std::logic_error(message);
}

namespace ServiceSlots {

void ResetAll() {
    for (ServiceSlotBase* slot : Slots()) slot->Reset();
}

std::vector<std::string> InstalledNames() {
    std::vector<std::string> names;
    for (const ServiceSlotBase* slot : Slots())
        if (slot->installed()) names.emplace_back(slot->name());
    return names;
}

std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    for (const ServiceSlotBase* slot : Slots()) names.emplace_back(slot->name());
    return names;
}

}  // namespace ServiceSlots
}  // namespace bw
