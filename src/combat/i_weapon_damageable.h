#pragma once
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/damage_origin.h"

namespace bw {

/// What blades and hazards see of a body part: an organ, bone, muscle or vessel that can be destroyed once
/// (WeaponDamageablePart), or flesh that can only be penetrated and painted (WeaponDamageableBodyPart).
class IWeaponDamageable {
public:
    virtual ~IWeaponDamageable() = default;

    /// The paintable meshes of this part, which a penetrating blade hands to its painters.
    virtual const std::vector<engine::Ref<BladePaintable>>& bladePaintables() const = 0;
    virtual std::vector<engine::Ref<BladePaintable>>& bladePaintables() = 0;
    virtual void SetBladePaintables(std::vector<engine::Ref<BladePaintable>> paintables) = 0;
    /// Destroys the part (flesh ignores it). Blades pass no origin; hazards pass theirs.
    virtual void Destory(std::optional<DamageOrigin> damageOrigin = std::nullopt) = 0;
    /// True for every destroyable part (organs, bones, muscles and vessels alike), false for flesh.
    virtual bool IsOrgan() const = 0;
    virtual bool IsBone() const = 0;
};

}  // namespace bw
