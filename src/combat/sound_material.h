#pragma once
#include "engine/core/component.h"
#include "src/combat/sound_types.h"

namespace bw {

/// What a collider on this object (or on its children without a material of their own) sounds like.
class SoundMaterial : public engine::Cloneable<SoundMaterial> {
public:
    SoundMaterialType soundMaterialType = SoundMaterialType::Metal;
};

}  // namespace bw
