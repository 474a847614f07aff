#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "src/fighter/player_health.h"

namespace bw {

class Weapon;

/// The reach of the local fighter's held weapons on the ground plane: the horizontal distances of every
/// blade section's edge points from the fighter's camera position point. One instance lives across scenes
/// and looks for the fighter 1 s after each scene load.
class MeasureMaxWeaponDistance : public engine::Cloneable<MeasureMaxWeaponDistance> {
public:
    static constexpr double kFindDelay = 1.0;

    /// Extremes since the last clear, and of this frame.
    float maxDistance = 0, minDistance = 0, currentMaxDistance = 0, currentMinDistance = 0;
    bool clearMaxDistance = false;
    engine::Ref<PlayerHealth> playerHealth;
    /// The measured points; a point that went is skipped.
    std::vector<engine::Ref<engine::Transform>> distanceTransforms;

    static inline engine::Ref<MeasureMaxWeaponDistance> singleton;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// Finds the first local player input manager's fighter and its held weapons' points.
    void FindParts();

private:
    void AddWeapon(Weapon& weapon);
    int sceneLoadedSubscription_ = 0;
    int findCall_ = 0;
};

}  // namespace bw
