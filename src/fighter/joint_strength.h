#pragma once
#include <string>

#include "engine/core/component.h"

namespace bw {

/// The muscle strength of one physical joint, as far as the move animator finds it: by the name of the bone
/// the joint drives. The drives, the strength percentages and the muscle damage belong to the fighter body,
/// which completes this component.
class JointStrength : public engine::Cloneable<JointStrength> {
public:
    /// Name of the joint's bone; the key by which joint discovery finds the component.
    std::string jointName;
};

}  // namespace bw
