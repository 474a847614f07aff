#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

class Blade;

/// A solid (non-trigger) collider of a blade: on hard contact it destroys organs, and bones when the
/// blade's bone-break test passes with the contact's impulse. Flesh is left to the blade trigger.
class BladeCollider : public engine::Cloneable<BladeCollider> {
public:
    engine::Ref<Blade> blade;
    bool disableLocalLogic = false;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
