#pragma once
#include "engine/core/component.h"

namespace bw {

/// Keeps its object across scene loads from its creation.
class KeepAcrossScenes : public engine::Cloneable<KeepAcrossScenes> {
public:
    void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
};

}  // namespace bw
