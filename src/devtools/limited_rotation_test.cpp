/*
 * Copies a target's rotation with two of its angles limited. Update passes the rotation to Limit,
 * which first normalises it through EulerInRange; y is left free.
 */
#include "src/devtools/limited_rotation_test.h"

#include <algorithm>

namespace bw {

engine::Vector3 LimitedRotationTest::EulerInRange(const engine::Quaternion& rotation) {
    engine::Vector3 e = rotation.eulerAngles();
    // The replay writer's tolerance: within 0.0001 rad of the ends an angle stays where it is.
    for (int i = 0; i < 3; ++i) {
        if (e[i] < -0.005729578f)
            e[i] += 360;
        else if (e[i] > 359.9942627f)
            e[i] -= 360;
    }
    return e;
}

engine::Vector3 LimitedRotationTest::Limit(const engine::Quaternion& rotation) {
    engine::Vector3 e = EulerInRange(rotation);
    // Clamping needs signed angles: 355 becomes -5 and passes unchanged, whereas clamping 355
    // itself would give 10.
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180) e[i] -= 360;
    e.x = std::clamp(e.x, -10.f, 10.f);
    e.z = std::clamp(e.z, -10.f, 10.f);
    return e;
}

void LimitedRotationTest::Update() {
    if (!missing_.Check(bool(target), *this, "LimitedRotationTest", "target")) return;
    transform()->SetEulerAngles(Limit(target->rotation()));
}

}  // namespace bw
