#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/gui.h"

namespace bw {

/// A debug overlay of the physics step: the smallest step among the last ten, drawn at the top right.
/// It keeps its object across scene loads.
class FixedTimeAnalyzer : public engine::Cloneable<FixedTimeAnalyzer> {
public:
    static constexpr size_t kHeld = 10;

    engine::GuiStyle style;
    /// The last kHeld step lengths in seconds, oldest first.
    std::vector<float> fixedDeltaTimes;
    /// The smallest held step (named for the slowest simulation it shows).
    float slowest = 0.f;

    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;

    /// The label as drawn: slowest in its shortest exact form ("0.0025").
    std::string LabelText() const;
};

}  // namespace bw
