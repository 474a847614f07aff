/*
 * Checks that delayed calls, repeating calls and per-frame routines started through a component's
 * timers() run when due and stop with their owner. The tests start the work, move the clock with
 * RunFrames, then compare counters that the callbacks raise by reference. How many frames run, and
 * how long they are, decides what is due at each check.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/timers.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
struct Owner : Component {};

class TimersTest : public bwtest::EngineTest {};
}  // namespace

TEST_F(TimersTest, CancelledByDestroyAndOptionallyByDisable) {
    struct Case {
        const char* name;
        // False lets the timer outlive a disable of its owner; destroying the owner ends it even
        // then, as the last row shows.
        bool cancelOnDisable;
        int action;  // 0 none, 1 disable component, 2 destroy component, 3 deactivate object
        int wantCalls;
    };
    const Case cases[] = {
        {"runs when left alone", false, 0, 1},
        {"survives a disable", false, 1, 1},
        {"ends with a disable when asked", true, 1, 0},
        {"ends with the object's deactivation when asked", true, 3, 0},
        {"ends with destroy", false, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        auto* g = GameObject::Create("g");
        auto* owner = g->AddComponent<Owner>();
        int calls = 0;
        owner->timers().After(
            0.5, [&] { ++calls; }, TimeKind::Game, c.cancelOnDisable);
        // Five frames leave the 0.5 s timer pending, so the action falls between its start and its
        // due time. The 60 frames after it carry the clock past the due time.
        RunFrames(5);
        if (c.action == 1) owner->SetEnabled(false);
        if (c.action == 2) Destroy(owner);
        if (c.action == 3) g->SetActive(false);
        RunFrames(60);
        EXPECT_EQ(calls, c.wantCalls);
    }
}

TEST_F(TimersTest, GameTimeTimersStopAtTimeScaleZeroAndRealTimeOnesDoNot) {
    auto* owner = GameObject::Create("g")->AddComponent<Owner>();
    int game = 0, real = 0;
    owner->timers().After(
        1.0, [&] { ++game; }, TimeKind::Game);
    owner->timers().After(
        1.0, [&] { ++real; }, TimeKind::Real);
    // The game timer is held, not dropped: its whole second is still ahead when the scale returns
    // to 1, hence the 61 further frames.
    Time::SetTimeScale(0);
    RunFrames(120);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(Time::time(), 0.0);
    Time::SetTimeScale(1);
    RunFrames(61);
    EXPECT_EQ(game, 1);
}

TEST_F(TimersTest, RepeatingCallRunsAtOnceThenEveryPeriod) {
    auto* owner = GameObject::Create("g")->AddComponent<Owner>();
    std::vector<int> frames;
    // Due times count from the previous due time, not from the frame that ran it: the call due at
    // 0.25 runs at 0.3, yet the next is due at 0.5 (frame 4), not 0.55 (frame 5).
    owner->timers().Every(0, 0.25, [&] { frames.push_back(Time::frameCount()); });
    RunFrames(1, 0.1);  // frame 0: at once
    RunFrames(9, 0.1);  // times 0.2 .. 1.0
    // Due at 0, 0.25, 0.5, 0.75, 1.0: frames whose end time passes them (0.3 -> frame 2, 0.5 -> frame 4,
    // ...).
    EXPECT_EQ(frames, (std::vector<int>{0, 2, 4, 7, 9}));
}

TEST_F(TimersTest, RoutinesRunEachFrameUntilDoneAndStopWithDeactivation) {
    auto* g = GameObject::Create("g");
    auto* owner = g->AddComponent<Owner>();
    int ticks = 0;
    // Returning false ends a routine: tick 1 comes from the start, ticks 2 and 3 from the first
    // two frames, and the last three frames add nothing.
    int id = owner->timers().StartRoutine([&] { return ++ticks < 3; });
    EXPECT_EQ(ticks, 1);  // first tick at once
    RunFrames(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(owner->timers().IsRoutineRunning(id));

    int other = 0;
    owner->timers().StartRoutine([&] { return ++other < 100; });
    RunFrames(2);
    g->SetActive(false);
    RunFrames(5);
    // One tick at the start and two from the frames make 3; the frames after the deactivation add
    // none.
    EXPECT_EQ(other, 3);
}
