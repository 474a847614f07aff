// The scene's event-system holder: one per scene, and a switch for navigation that tolerates no event system.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "src/flow/event_system_manager.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::EventSystemManager;

class EventSystemHolder : public EngineTest {};

// Two holders compete for the singleton, and the one created first must win.
TEST_F(EventSystemHolder, TakesTheSceneEventSystemAndSwitchesItsNavigation) {
    auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* holder = engine::GameObject::Create("Holder")->AddComponent<EventSystemManager>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<EventSystemManager>();
    // The frame lets the holders start up and lets the second one's removal take effect before the
    // objects are counted.
    RunFrames(1);
    EXPECT_EQ(EventSystemManager::singletonEventSystemManager.get(), holder);
    EXPECT_EQ(holder->eventSystem.get(), events);
    EXPECT_EQ(engine::FindObjectsOfType<EventSystemManager>().size(), 1u) << "the second removed itself";
    EXPECT_NE(engine::GameObject::Find("Second"), nullptr) << "... but not its object";
    (void)second;

    // The switch changes only whether navigation events are sent, and the test reads it from the
    // event system itself.
    holder->DisableEventSystem();
    EXPECT_FALSE(events->sendNavigationEvents);
    holder->EnableEventSystem();
    EXPECT_TRUE(events->sendNavigationEvents);
}

// An empty reference must be harmless in both directions, and a destroyed holder must not block
// its successor.
TEST_F(EventSystemHolder, WithoutAnEventSystemTheSwitchDoesNothingAndADestroyedHolderCountsAsAbsent) {
    auto* holder = engine::GameObject::Create("Holder")->AddComponent<EventSystemManager>();
    RunFrames(1);
    EXPECT_FALSE(holder->eventSystem);
    holder->DisableEventSystem();
    holder->EnableEventSystem();
    engine::Destroy(holder->gameObject());
    // The destroyed holder is gone after this frame, so the singleton tests as empty and the next
    // holder can take its place instead of removing itself as a duplicate.
    RunFrames(1);
    EXPECT_FALSE(EventSystemManager::singletonEventSystemManager);
    auto* next = engine::GameObject::Create("Next")->AddComponent<EventSystemManager>();
    RunFrames(1);
    EXPECT_EQ(EventSystemManager::singletonEventSystemManager.get(), next);
}

}  // namespace
}  // namespace bwtest
