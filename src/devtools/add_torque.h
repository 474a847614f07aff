#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Spins its body: adds the torque (speedx, speedy, speedz), negated with `direction`, every rendered frame
/// (so the spin-up depends on the frame rate).
class AddTorque : public engine::Cloneable<AddTorque> {
public:
    engine::Ref<engine::Rigidbody> rb;
    bool direction = false;
    int speedx = 40000, speedy = 40000, speedz = 40000;

    void Start() override;
    void Update() override;

private:
    SceneReference missing_;
};

}  // namespace bw
