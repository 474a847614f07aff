#pragma once

namespace bw {

/// Everything combat authors, in one call at start-up (before any fighter template is built): the physics
/// layers, the thirty equipment templates and the fighter's damageable parts and equipment placement.
/// Scenes that make sounds also place a sound manager (CombatSounds::CreateSoundManager).
struct CombatContent {
    /// Safe to call more than once.
    static void Register();
};

}  // namespace bw
