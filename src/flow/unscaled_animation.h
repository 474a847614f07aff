#pragma once
#include "src/flow/animation.h"

namespace bw {

/// Runs its object's animation on real time, looping, so it keeps moving while the game is slowed or paused.
class UnscaledAnimation : public engine::Cloneable<UnscaledAnimation> {
public:
    engine::Ref<Animation> anim;
    /// Real seconds since it started.
    float animTime = 0.f;

    void Start() override;
    /// After the animation's own step, so the real-time position is what shows.
    void LateUpdate() override;
};

}  // namespace bw
