#pragma once
#include "engine/math/vector3.h"

namespace bw {

/// One wound triangle swept by a blade edge, in world space.
struct BladeTriangle {
    engine::Vector3 p0, p1, p2;
};

}  // namespace bw
