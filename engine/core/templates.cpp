/*
 * Maps names to builder functions and runs the matching one on each request, so template copies
 * share only what their builder shares. Failure is reported to the caller as nullptr.
 */
#include "engine/core/templates.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::map<std::string, Templates::Builder>& Builders() {
    static std::map<std::string, Templates::Builder> b;
    return b;
}
}  // namespace

void Templates::Register(const std::string& name, Builder builder) {
    // Registering a name again replaces the builder for later copies.
    Builders()[name] = std::move(builder);
}
bool Templates::Has(const std::string& name) {
    return Builders().count(name) > 0;
}

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Error("No template named '" + name + "'");
        return nullptr;
    }
    GameObject* g = nullptr;
    try {
        g = it->second();
    } catch (const std::exception& e) {
        Log::Exception("Building template " + name + " failed: " + e.what());
        return nullptr;
    }
    // A builder may decline by returning null, which is passed on without a log entry, unlike an
    // exception.
    if (!g) return nullptr;
    g->SetName(g->name() + "(Clone)");
    if (parent) g->transform()->SetParent(parent, false);
    return g;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return Templates::Instantiate(original, parent, true);
}

}  // namespace engine
