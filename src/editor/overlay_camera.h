#pragma once
#include "engine/core/component.h"

namespace bw {

/// A camera drawn over its parent camera's viewport: each frame it takes the parent's viewport rectangle,
/// field of view and clip planes, which the editor's layout changes with the screen.
class OverlayCamera : public engine::Cloneable<OverlayCamera> {
public:
    void LateUpdate() override;
};

}  // namespace bw
