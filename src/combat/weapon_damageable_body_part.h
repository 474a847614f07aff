/*
 * Gives flesh the same interface that blades use for destructible parts, but with destruction
 * switched off. A blade can read and replace the list of paintables here, while a destroy request
 * changes nothing.
 */
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/i_weapon_damageable.h"

namespace bw {

class PlayerHealth;

/// Flesh: a part of a fighter that blades penetrate (and paint) but never destroy. Its contacts make the
/// flesh collision sound.
class WeaponDamageableBodyPart : public engine::Cloneable<WeaponDamageableBodyPart>,
                                 public IWeaponDamageable {
public:
    engine::Ref<PlayerHealth> player;
    // Start sets it on a client-only peer and nothing in this class clears it; it silences the
    // contact sound.
    bool disableLocalLogic = false;

    const std::vector<engine::Ref<BladePaintable>>& bladePaintables() const override {
        return bladePaintables_;
    }
    std::vector<engine::Ref<BladePaintable>>& bladePaintables() override { return bladePaintables_; }
    void SetBladePaintables(std::vector<engine::Ref<BladePaintable>> p) override {
        bladePaintables_ = std::move(p);
    }
    // Empty on purpose: callers can send any IWeaponDamageable a destroy request without first
    // checking for flesh.
    void Destory(std::optional<DamageOrigin> = std::nullopt) override {}
    bool IsOrgan() const override { return false; }
    bool IsBone() const override { return false; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    std::vector<engine::Ref<BladePaintable>> bladePaintables_;
};

}  // namespace bw
