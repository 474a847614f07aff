/*
 * Keeps the existing listeners in construction order together with one master volume, and passes
 * the volume and the first active listener's pose to the audio engine.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

struct ListenerState {
    std::vector<AudioListener*> listeners;
    float volume = 1.0f;
};

// Allocated once and never freed, so listeners destroyed during static teardown can still remove
// themselves.
ListenerState& State() {
    static auto* state = new ListenerState;
    return *state;
}

}  // namespace

AudioListener::AudioListener() {
    State().listeners.push_back(this);
}

AudioListener::AudioListener(const AudioListener& other) : Cloneable<AudioListener>(other) {
    State().listeners.push_back(this);
}

AudioListener::~AudioListener() {
    std::erase(State().listeners, this);
}

float AudioListener::volume() {
    return State().volume;
}

void AudioListener::SetVolume(float volume) {
    // A non-finite volume means silence, matching what the engine does with one.
    State().volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    AudioDevice::engine().SetListenerVolume(State().volume);
}

void AudioListener::SyncActive() {
    for (AudioListener* l : State().listeners) {
        // Disabled listeners keep their place in the list, so re-enabling an earlier one makes it
        // the active one again.
        if (!l->isActiveAndEnabled()) continue;
        AudioDevice::engine().SetListener(l->transform()->position(), l->transform()->right());
        return;
    }
}

// A listener switched on mid-frame hears from the next mixed block, not a frame later.
void AudioListener::OnEnable() {
    SyncActive();
}

}  // namespace engine
