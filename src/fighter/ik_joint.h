#pragma once
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace bw {

/// One bone of a posing rig's chain.
struct IKJoint {
    engine::Ref<engine::Transform> transform;
    /// A length along the chain (metres), filled in by the rig that owns the record.
    float length = 0;
};

}  // namespace bw
