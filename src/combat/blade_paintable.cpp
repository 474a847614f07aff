#include "src/combat/blade_paintable.h"

#include "src/combat/weapon_damageable_body_part.h"

namespace bw {

void BladePaintable::Start() {
    if (weaponDamageableBodyPartsForActivatingPainter.empty()) {
        engine::GameObject* parent = gameObject()->ParentObject();
        if (!parent) return;
        if (auto* flesh = parent->GetComponent<WeaponDamageableBodyPart>())
            flesh->bladePaintables().push_back(engine::Ref<BladePaintable>(this));
        return;
    }
    for (const auto& flesh : weaponDamageableBodyPartsForActivatingPainter)
        if (flesh) flesh->bladePaintables().push_back(engine::Ref<BladePaintable>(this));
}

void BladePaintable::OnCloned(const engine::CloneMap& map) {
    for (auto& flesh : weaponDamageableBodyPartsForActivatingPainter) flesh = map.Remap(flesh);
}

}  // namespace bw
