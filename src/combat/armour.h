#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace bw {

/// An armour piece: the pose it is worn at and its colliders, which equipment placement sorts into the
/// fighter's collision groups.
class Armour : public engine::Cloneable<Armour> {
public:
    engine::Ref<engine::Transform> wearPosition;
    std::vector<engine::Ref<engine::Collider>> colliders;

    void OnCloned(const engine::CloneMap& map) override {
        wearPosition = map.Remap(wearPosition);
        for (auto& c : colliders) c = map.Remap(c);
    }
};

}  // namespace bw
