#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/combat/i_blade.h"

namespace bw {

class Blade;
class BladePainter;

/// A further trigger collider of a blade: forwards its entries and exits to the blade, with its own painters
/// (or the blade's when it has none).
class BladeChild : public engine::Cloneable<BladeChild>, public IBlade {
public:
    /// The blade; when absent at start, the Blade on the parent object.
    engine::Ref<Blade> blade;
    std::vector<engine::Ref<BladePainter>> bladePainters;

    /// Its own painters when it has some, else the blade's; its own (empty) list without a blade.
    const std::vector<engine::Ref<BladePainter>>& GetBladePainters() override;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
