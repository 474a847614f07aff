#pragma once
#include "engine/core/component.h"

namespace bw {

/// The highest world y its object reached since the last reset; setting reset reports 0 for that frame.
class MaxHeightCalculator : public engine::Cloneable<MaxHeightCalculator> {
public:
    bool reset = false;
    float height = 0;

    void Update() override;
};

}  // namespace bw
