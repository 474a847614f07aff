#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class EventSystem;
}

namespace bw {

/// Holds the scene's UI event system (the one on the object named "EventSystem") so the move-set editor can
/// switch gamepad and key navigation off while it waits for a key, and on again. One per scene: a second
/// holder removes itself; one of a destroyed scene counts as absent.
class EventSystemManager : public engine::Component {
public:
    static inline engine::Ref<EventSystemManager> singletonEventSystemManager;
    engine::Ref<engine::EventSystem> eventSystem;

    void Start() override;
    /// Navigation, submit and cancel stop reaching the UI (pointers still work); nothing without an event
    /// system.
    void DisableEventSystem();
    void EnableEventSystem();
};

}  // namespace bw
