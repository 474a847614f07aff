#pragma once

namespace engine {
class GameObject;
}

namespace bw {

class SoundManager;

/// The sound manager's authored lists: the clips of content/sounds (made by tools/sound_synth) and the
/// game mixer's "Effects" group.
struct CombatSounds {
    /// Fills the three clip lists (clips are loaded once and shared) and the effects group (from the mixer
    /// registered as the resource "AudioMixer", when there is one). A missing file is logged and leaves its
    /// entry out.
    static void Configure(SoundManager& manager);
    /// A new scene object "SoundManager" with a configured manager (its singleton).
    static engine::GameObject* CreateSoundManager();
};

}  // namespace bw
