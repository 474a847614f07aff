#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/fighter_links.h"

namespace engine {
class ConfigurableJoint;
}

namespace bw {

/// The muscle strength of one physical joint: the full spring and damper of its angular drives (100 %) and
/// the percentage applied. Destroyed muscles step it down a list of absolute percentages, death sets 1 %;
/// spring and damper always keep the joint's own ratio. The move animator and the tuning tool find it by the
/// name of the bone the joint drives.
class JointStrength : public engine::Cloneable<JointStrength> {
public:
    /// The joint whose drives it sets; the configurable joint on its own object when unset at start.
    engine::Ref<engine::ConfigurableJoint> joint;
    /// Name of the joint's bone.
    std::string jointName;
    /// Full position spring (N m / rad) and damper, read from the joint's angular X drive at start.
    float totalMaxPower = 0.0f;
    float totalMaxDamper = 0.0f;
    /// The percentage applied now; 100 from start.
    float currentPercent = 0.0f;
    /// Muscle parts serving this joint.
    std::vector<engine::Ref<WeaponDamageablePart>> muscleList;
    /// Request to re-apply currentPercent in the next frame (a hook for authored set-ups and debugging).
    bool updateStrengthPercent = false;
    /// Muscle hits applied so far.
    int instancesOfDamage = 0;
    /// The percentage after the first, second, third ... muscle hit.
    std::vector<float> strengthPercentsForDamageInstances{10.0f, 5.0f, 2.5f, 1.0f};

    /// Both angular drives become spring = power, damper = damper, no force bound. Without a joint nothing.
    void SetStrength(float power, float damper);
    /// currentPercent = percent, and that share of the full spring and damper.
    void SetStrengthPercent(float powerPercent);
    /// One destroyed muscle: the next entry of the list; nothing once the list is used up.
    void DealMuscleDamage();
    void RegisterMuscle(engine::Ref<WeaponDamageablePart> part);

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
