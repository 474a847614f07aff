#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class InputField;
}

namespace bw {

/// A number label of the keyframe editors: dragging the pointer across it changes its field's value.
class RotationalLabel : public engine::Cloneable<RotationalLabel> {
public:
    engine::Ref<engine::InputField> inputField;

    /// The field's number (0 when its text is none) plus value, written back with the field's change
    /// event, so the field's own handler applies it.
    void AddToValue(double value);

    void OnCloned(const engine::CloneMap& map) override { inputField = map.Remap(inputField); }
};

}  // namespace bw
