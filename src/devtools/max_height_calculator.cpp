/*
 * Raises the recorded height before handling the reset, so a reset frame ends at 0.
 */
#include "src/devtools/max_height_calculator.h"

#include "engine/core/transform.h"

namespace bw {

void MaxHeightCalculator::Update() {
    const float y = transform()->position().y;
    if (y > height) height = y;
    if (reset) {
        reset = false;
        height = 0;
    }
}

}  // namespace bw
