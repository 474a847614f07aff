/*
 * Keeps one manager registered and switches navigation events on the scene's event system.
 */
#include "src/flow/event_system_manager.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"

namespace bw {

void EventSystemManager::Start() {
    if (singletonEventSystemManager && singletonEventSystemManager.get() != this) {
        // A later duplicate removes only its own component, not the object, and leaves the
        // registered manager in place.
        engine::Destroy(this);
        return;
    }
    singletonEventSystemManager = engine::Ref<EventSystemManager>(this);
    // Without an "EventSystem" object the reference stays unset, and enabling or disabling does
    // nothing.
    if (engine::GameObject* holder = engine::GameObject::Find("EventSystem"))
        eventSystem = engine::Ref<engine::EventSystem>(holder->GetComponent<engine::EventSystem>());
}

void EventSystemManager::DisableEventSystem() {
    if (engine::EventSystem* system = eventSystem.get()) system->sendNavigationEvents = false;
}

void EventSystemManager::EnableEventSystem() {
    if (engine::EventSystem* system = eventSystem.get()) system->sendNavigationEvents = true;
}

}  // namespace bw
