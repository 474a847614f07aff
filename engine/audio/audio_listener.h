#pragma once
#include "engine/core/component.h"

namespace engine {

/// The ears of the scene: 3D sources are attenuated by their distance to it and panned by its right (+X)
/// axis. With several enabled listeners the first one made hears; with none, the ears stay where the last one
/// was (at first the origin, facing +Z).
class AudioListener : public Cloneable<AudioListener> {
public:
    AudioListener();
    AudioListener(const AudioListener& other);
    ~AudioListener() override;

    /// Overall output volume 0..1, for every source.
    static float volume();
    static void SetVolume(float volume);

    /// Sends the active listener's pose to the mixer (the audio frame step).
    static void SyncActive();

    void OnEnable() override;
};

}  // namespace engine
