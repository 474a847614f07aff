#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace bw {

/// One clip's playback on an Animation: where it is (seconds) and how fast it runs.
struct AnimationState {
    std::string name;
    /// The clip's length in seconds.
    float length = 0.f;
    /// Seconds into the clip; a looping state wraps it into 0..length.
    float time = 0.f;
    float speed = 1.f;
    bool loop = true;
    bool enabled = false;
};

/// The legacy animation player in its smallest form: named states that advance on game time while they play
/// (so they stop with the time scale at 0). What a state's time poses is the clip's business.
class Animation : public engine::Cloneable<Animation> {
public:
    std::vector<AnimationState> states;

    /// Plays the first state from its start; false without states.
    bool Play();
    /// Plays the named state from its start (the others stop); false for an unknown name.
    bool Play(std::string_view stateName);
    void Stop();
    bool isPlaying() const;
    AnimationState* GetState(std::string_view stateName);

    void Update() override;
};

}  // namespace bw
