/*
 * Records the largest absolute coordinate on each axis, its change from the start position, and
 * the top speed. A reset is handled before measuring, so the same frame already counts.
 */
#include "src/devtools/jump_height_calculator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace bw {

void JumpHeightCalculator::Start() {
    rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void JumpHeightCalculator::Update() {
    const engine::Vector3 p = transform()->position();
    if (reset) {
        startposition = {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
        currentVelocity = maxVelocity = 0;
        maxPosition = maxPositionChange = engine::Vector3::zero;
    }
    for (int axis : {1, 0, 2}) {
        const float at = std::fabs(p[axis]);
        // After a reset at y = 2 the maximum becomes 2 with change 0; rising to 5 gives 5 and 3.
        if (at > std::fabs(maxPosition[axis])) {
            maxPosition[axis] = at;
            maxPositionChange[axis] = at - startposition[axis];
        }
    }
    if (rigidbody) {
        currentVelocity = rigidbody->velocity().magnitude();
        maxVelocity = std::max(maxVelocity, currentVelocity);
    }
}

}  // namespace bw
