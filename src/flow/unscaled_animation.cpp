/*
 * Start plays the animation; LateUpdate then overwrites each state's time from an unscaled clock.
 */
#include "src/flow/unscaled_animation.h"

#include <cmath>

#include "engine/core/time.h"

namespace bw {

void UnscaledAnimation::Start() {
    anim = engine::Ref<Animation>(gameObject()->GetComponent<Animation>());
    if (anim) anim->Play();
}

void UnscaledAnimation::LateUpdate() {
    if (!anim) return;
    animTime += engine::Time::unscaledDeltaTime();
    // At 5.5 s a 2 s state shows 1.5 s; zero length would make fmod return NaN.
    for (auto& state : anim->states)
        state.time = state.length > 0.f ? std::fmod(animTime, state.length) : 0.f;
}

}  // namespace bw
