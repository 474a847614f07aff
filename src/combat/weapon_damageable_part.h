#pragma once
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/fighter/fighter_links.h"
#include "src/movesets/move_set_enums.h"

namespace engine {
class ParticleSystem;
}

namespace bw {

class JointStrength;
class PlayerHealth;
class WeaponDamageablePartMultiplayerHandler;

/// A part of a fighter that a blade or a hazard destroys once: an organ (lethal or not), a bone, a muscle or
/// a blood vessel. Destroying it may kill the fighter, start bleeding, weaken the joints a muscle serves,
/// move a bone to the broken-bone layer, and plays the part's sound and blood flow.
class WeaponDamageablePart : public engine::Cloneable<WeaponDamageablePart>,
                             public IWeaponDamageable,
                             public IBleedableOrgan {
public:
    /// The physics layer destroyed bones move to.
    static constexpr int kBrokenBoneLayer = 11;

    /// The fighter: the first PlayerHealth among the parents, found at start.
    engine::Ref<PlayerHealth> player;
    /// Destroying it kills the fighter with deathReason.
    bool lethal = false;
    /// Destroying it makes the fighter bleed.
    bool bloodVessel = false;
    /// Blood lost per second once destroyed (added to the fighter's bleedAmount).
    double bleedPerSecond = 0.0666;
    /// Set once, never cleared.
    bool destroyed = false;
    /// The blood-flow effect shown when the part is destroyed; deactivated at start. May be absent.
    engine::Ref<engine::GameObject> bloodFlowParticles;
    engine::Ref<engine::ParticleSystem> bloodFlowParticleSystem;
    DeathReason deathReason = DeathReason::Unknown;
    /// Chooses the destruction sound; Bone makes the part a bone.
    OrganType organType = OrganType::Organ;
    /// Index in the fighter's relay list; identifies the part in replays.
    int id = 0;
    /// A bone that must be destroyed before this part can be.
    engine::Ref<WeaponDamageablePart> protectingBone;
    /// Parts that name this bone as their protectingBone; each adds itself when created.
    std::vector<engine::Ref<WeaponDamageablePart>> protectedOrgans;
    /// A destruction waits for the protecting bone, until this part's next rendered-frame update.
    bool destroyPendingProtectingBone = false;
    std::optional<DamageOrigin> pendingDamageOrigin;
    /// True on a client-only peer: the server destroys, the client only shows.
    bool disableLocalLogic = false;
    /// The joints this muscle serves (found at start).
    std::vector<engine::Ref<JointStrength>> jointStrengths;
    engine::Ref<WeaponDamageablePartMultiplayerHandler> weaponDamageablePartMultiplayerHandler;
    /// Where to look for the joint strengths; the part's own object when absent.
    engine::Ref<engine::GameObject> jointStrengthGameObject;
    /// When set, only joint strengths whose jointName equals this object's name are served.
    engine::Ref<engine::GameObject> jointStrengthLinkedGameObject;
    /// This vessel's bleeding has been added to the fighter.
    bool bleedActive = false;

    bool isBone() const { return organType == OrganType::Bone; }
    /// Every part that is neither lethal, nor a vessel, nor a bone, whatever its organType.
    bool isMuscle() const { return !lethal && !bloodVessel && !isBone(); }

    // IWeaponDamageable
    const std::vector<engine::Ref<BladePaintable>>& bladePaintables() const override {
        return bladePaintables_;
    }
    std::vector<engine::Ref<BladePaintable>>& bladePaintables() override { return bladePaintables_; }
    void SetBladePaintables(std::vector<engine::Ref<BladePaintable>> p) override {
        bladePaintables_ = std::move(p);
    }
    void Destory(std::optional<DamageOrigin> damageOrigin = std::nullopt) override;
    bool IsOrgan() const override { return true; }
    bool IsBone() const override { return isBone(); }

    /// Adds the vessel's bleeding to the fighter once.
    void ActivateBleed();
    /// Sound, blood flow (blades only) and the replay event.
    void PlayDestroyVisuals(std::optional<DamageOrigin> damageOrigin = std::nullopt);
    void StopDestroyVisuals();
    /// Stops the blood flow, on the clients too (the fighter root calls it on its vessels at death).
    void StopDestroyEffect() override;
    void ResetDestroyVisuals();
    /// Shows the blood flow as it is `time` seconds after the destruction (replay seeking).
    void SimulateDestroyVisuals(float time);
    /// Completes a waiting destruction once the protecting bone is destroyed.
    void CheckPendingDestruction();
    void FindJointStrengths();

    void Awake() override;
    void Start() override;
    /// Ends a destruction that waited for the protecting bone.
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    std::vector<engine::Ref<BladePaintable>> bladePaintables_;
};

}  // namespace bw
