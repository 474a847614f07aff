#pragma once
#include "engine/core/component.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

/// A hand of the physical skeleton, as far as the move animator drives it: the grip state its keyframes set.
/// The grip itself (the joint on the held item's handle, picking items up, letting go) belongs to the fighter
/// body, which completes this component; until then SetHandState only records the state.
class Hand : public engine::Cloneable<Hand> {
public:
    /// Current grip state.
    HandState handState = HandState::Hold;

    /// Takes the grip a keyframe asks for; the animator calls it in every step in which such a keyframe
    /// governs the hand's joint. Virtual so tests can watch the calls.
    virtual void SetHandState(HandState state) { handState = state; }
};

}  // namespace bw
