#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/simple_rig.h"

namespace bw {

/// Marks a hint handle: picking it selects the rig whose hint it is.
class RigHint : public engine::Cloneable<RigHint> {
public:
    engine::Ref<SimpleRig> simpleRig;

    void OnCloned(const engine::CloneMap& map) override { simpleRig = map.Remap(simpleRig); }
};

}  // namespace bw
