/*
 * Checks how real frame time turns into game time and fixed steps. Each frame's time is capped and
 * scaled, and as many fixed steps run as fit into the result. The tests feed exact frame times and
 * then read the counters of Time or of a component.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
// Keeps what Time reports inside FixedUpdate, where it shows the step's own time and length and
// not the frame's.
struct StepCounter : Component {
    int steps = 0;
    double lastTime = -1;
    float lastDelta = 0;
    void FixedUpdate() override {
        ++steps;
        lastTime = Time::time();
        lastDelta = Time::deltaTime();
    }
};
class FixedStep : public bwtest::EngineTest {};
}  // namespace

TEST_F(FixedStep, StepsFollowGameTime) {
    struct Case {
        const char* name;
        float step;
        float scale;
        double frameTime;
        int frames;
        long long wantSteps;
    };
    // Steps are game time divided by step length: 60 frames of 1/60 s make 1 s, and 1 / 0.005 =
    // 200. The long frame is cut from 2 s to 0.333 s, which holds 66 whole steps.
    const Case cases[] = {
        {"1 s at 0.005", 0.005f, 1.f, 1.0 / 60, 60, 200},
        {"default step", 0.02f, 1.f, 1.0 / 60, 120, 100},
        {"time scale 0.5 halves the steps", 0.005f, 0.5f, 1.0 / 60, 60, 100},
        {"time scale 0 stops physics", 0.005f, 0.f, 1.0 / 60, 60, 0},
        {"a long frame advances at most 0.333 s", 0.005f, 1.f, 2.0, 1, 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Time::SetFixedDeltaTime(c.step);
        Time::SetTimeScale(c.scale);
        RunFrames(c.frames, c.frameTime);
        EXPECT_EQ(Time::fixedStepCount(), c.wantSteps);
    }
}

TEST_F(FixedStep, InsideFixedUpdateTimeIsTheStepsAndTheStepCanChange) {
    auto* s = GameObject::Create("s")->AddComponent<StepCounter>();
    Time::SetFixedDeltaTime(0.01f);
    RunFrames(1, 0.05);
    EXPECT_EQ(s->steps, 5);
    EXPECT_NEAR(s->lastTime, 0.05, 1e-6);
    EXPECT_FLOAT_EQ(s->lastDelta, 0.01f);
    Time::SetFixedDeltaTime(0.0025f);
    RunFrames(1, 0.05);
    // 5 steps from the first frame plus 0.05 / 0.0025 = 20 from the second.
    EXPECT_EQ(s->steps, 25);
    EXPECT_FLOAT_EQ(s->lastDelta, 0.0025f);
    EXPECT_NEAR(Time::time(), 0.1, 1e-6);
}

TEST_F(FixedStep, RealTimeGoesOnWhileGameTimeIsStopped) {
    Time::SetTimeScale(0);
    RunFrames(300);  // 5 s, like the referee's wait
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0, 1e-9);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 60);
    EXPECT_EQ(Time::frameCount(), 300);
}

namespace {

TEST_F(FixedStep, SmoothedFrameTimeFollowsAChangeOfFrameRateGradually) {
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0);
    Engine::RunFrame(0.02);
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.02f) << "the first frame is taken as it is";
    Engine::RunFrame(0.04);
    // Halfway between the two frame times is 0.03, so one frame may close less than half of the
    // gap.
    const float afterOne = Time::smoothDeltaTime();
    EXPECT_GT(afterOne, 0.02f);
    EXPECT_LT(afterOne, 0.03f);
    for (int i = 0; i < 60; ++i) Engine::RunFrame(0.04);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.04f, 1e-4f);
    Time::SetTimeScale(0.5f);
    // Frames of 0.04 s at scale 0.5 settle at 0.02.
    for (int i = 0; i < 60; ++i) Engine::RunFrame(0.04);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.02f, 1e-4f) << "scaled, as deltaTime";
    Engine::Reset();
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0);
}

}  // namespace
