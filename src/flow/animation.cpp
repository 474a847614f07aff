/*
 * Advances named playback states by scaled frame time. Play enables one state and disables the
 * rest; Update moves enabled states and wraps or ends them at their length.
 */
#include "src/flow/animation.h"

#include <cmath>

#include "engine/core/time.h"

namespace bw {

bool Animation::Play() {
    return !states.empty() && Play(states.front().name);
}

bool Animation::Play(std::string_view stateName) {
    AnimationState* target = GetState(stateName);
    if (!target) return false;
    for (auto& state : states) state.enabled = false;
    target->enabled = true;
    target->time = 0.f;
    return true;
}

void Animation::Stop() {
    for (auto& state : states) state.enabled = false;
}

bool Animation::isPlaying() const {
    for (const auto& state : states)
        if (state.enabled) return true;
    return false;
}

AnimationState* Animation::GetState(std::string_view stateName) {
    for (auto& state : states)
        if (state.name == stateName) return &state;
    return nullptr;
}

void Animation::Update() {
    for (auto& state : states) {
        if (!state.enabled) continue;
        state.time += engine::Time::deltaTime() * state.speed;
        // Caught before fmod, which gives NaN for a zero length; such a state stays enabled at
        // time 0.
        if (state.length <= 0.f) {
            state.time = 0.f;
        } else if (state.loop) {
            state.time = std::fmod(state.time, state.length);
            // fmod keeps the sign, so reversed playback needs this: length 2 and time -0.5 give
            // 1.5.
            if (state.time < 0.f) state.time += state.length;
        } else if (state.time >= state.length) {
            state.time = state.length;
            state.enabled = false;
        }
    }
}

}  // namespace bw
