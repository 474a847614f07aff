/*
 * Caches the object's own rigid body in Start and torques it in Update, which only warns once when
 * there is none.
 */
#include "src/devtools/add_torque.h"

namespace bw {

void AddTorque::Start() {
    rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void AddTorque::Update() {
    if (!missing_.Check(bool(rb), *this, "AddTorque", "rigid body")) return;
    const engine::Vector3 torque{float(speedx), float(speedy), float(speedz)};
    rb->AddTorque(direction ? -torque : torque);
}

}  // namespace bw
