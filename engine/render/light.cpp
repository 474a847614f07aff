/*
 * Keeps a list of every live Light, which both constructors add to and the destructor removes
 * from, and mainLight searches it afresh on each call for the brightest usable one.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> r;
    return r;
}
}  // namespace

Light::Light() {
    Registry().push_back(this);
}
Light::Light(const Light& other)
    : Cloneable(other),
      type(other.type),
      color(other.color),
      intensity(other.intensity),
      shadows(other.shadows),
      shadowStrength(other.shadowStrength),
      shadowResolution(other.shadowResolution),
      shadowNormalBias(other.shadowNormalBias) {
    Registry().push_back(this);
}
Light::~Light() {
    std::erase(Registry(), this);
}

const std::vector<Light*>& Light::registry() {
    return Registry();
}

Light* Light::mainLight() {
    Light* best = nullptr;
    for (Light* l : Registry()) {
        if (!l->gameObject() || !l->isActiveAndEnabled() || l->isDestroyRequested()) continue;
        // The strict comparison lets the earliest registered light win a tie: intensities 1, 2, 2
        // give the second.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

}  // namespace engine
