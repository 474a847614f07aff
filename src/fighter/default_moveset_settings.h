#pragma once

namespace bw {

/// The player's choice of mirrored bindings for the basic moves of the built-in move sets. It belongs with
/// the settings records; it sits here until they exist, so the animator can take it.
struct DefaultMovesetSettings {
    bool invertVerticalAttacks = false;
    bool invertHorizontalAttacks = false;
    bool invertVerticalBlocks = false;
    bool invertHorizontalBlocks = false;

    bool Equals(const DefaultMovesetSettings& other) const {
        return invertVerticalAttacks == other.invertVerticalAttacks &&
               invertHorizontalAttacks == other.invertHorizontalAttacks &&
               invertVerticalBlocks == other.invertVerticalBlocks &&
               invertHorizontalBlocks == other.invertHorizontalBlocks;
    }
};

}  // namespace bw
