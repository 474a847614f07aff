#pragma once
#include "engine/core/component.h"

namespace engine {
class Button;
}

namespace bw {

/// A seat's lobby canvas as the soak test sees it: the button that marks the seat ready. Found in the scene.
class ILobbyReadyButton {
public:
    virtual ~ILobbyReadyButton() = default;
    virtual engine::Button* ReadyButton() = 0;
};

/// A soak-test helper kept across scene loads: once started, WaitAndRestart restarts the fight every waitTime
/// seconds of game time, for ever, or in a multiplayer lobby clicks the first seat's ready button. Nothing in
/// the game starts it.
class AutoRestart : public engine::Component {
public:
    bool restart = true;
    /// Seconds of game time between restarts.
    float waitTime = 5.f;

    void Start() override;
    /// Starts the repeating task: wait waitTime, restart, wait again (at most one restart a frame). A second
    /// call while it runs does nothing; it stops while the object is inactive.
    void WaitAndRestart();
    /// One turn of the task.
    void RestartNow();

private:
    int task_ = 0;
    float waited_ = 0.f;
};

}  // namespace bw
