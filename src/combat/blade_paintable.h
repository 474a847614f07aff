#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

class WeaponDamageableBodyPart;

/// A body mesh that shows wounds. Here it only joins the flesh parts whose penetration paints it; collecting
/// the painters' triangles and painting them into the wound mask belong to wound painting.
class BladePaintable : public engine::Cloneable<BladePaintable> {
public:
    /// The flesh parts whose penetration paints this mesh; empty means the flesh part on the parent object.
    std::vector<engine::Ref<WeaponDamageableBodyPart>> weaponDamageableBodyPartsForActivatingPainter;

    /// Appends itself to the bladePaintables of its flesh parts.
    void Start() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
