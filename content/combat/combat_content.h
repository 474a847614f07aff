#pragma once

namespace bw {

/// Combat's registrations, in one call at start-up (before any fighter template is built): the physics
/// layers and the thirty equipment templates. The fighter's damageable parts and equipment placement are
/// installed by the composition root. Scenes that make sounds also place a sound manager
/// (CombatSounds::CreateSoundManager).
struct CombatContent {
    /// Safe to call more than once.
    static void Register();
};

}  // namespace bw
