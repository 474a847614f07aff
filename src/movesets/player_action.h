#pragma once
#include <memory>
#include <string>

#include "src/movesets/move_set.h"

namespace bw {

/// The single currency of control between input, AI, network and the move animator.
struct PlayerAction {
    /// The input action's name, such as "Action1" or "Move_Forward".
    std::string name;
    ActionType type = ActionType::Start;
    /// The action's value, e.g. an axis reading.
    float value = 0.0f;
};

/// A held action the animator must undo when its End arrives; pooled, cleared before reuse.
struct CancellablePlayerAction {
    std::string name;
    std::shared_ptr<Stance> stance;
    std::shared_ptr<Move> move;

    /// Empties the record without giving up the name's storage.
    void Clear() {
        name.clear();
        stance.reset();
        move.reset();
    }
};

}  // namespace bw
