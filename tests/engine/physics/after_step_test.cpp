// The after-step phase runs inside each fixed step, right after the simulation: it sees that step's poses.
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

std::vector<float> g_fixedUpdateX;

struct PoseAtFixedUpdate : Component {
    void FixedUpdate() override { g_fixedUpdateX.push_back(GetComponent<Rigidbody>()->position().x); }
};

class AfterStep : public PhysicsTest {
protected:
    void TearDown() override {
        Engine::RemovePhaseEntry(FramePhase::AfterStep, "test");
        PhysicsTest::TearDown();
    }
};

TEST_F(AfterStep, AnAfterStepEntrySeesThePosesOfTheStepJustSimulated) {
    g_fixedUpdateX.clear();
    GameObject* g = Box("body", {0, 5, 0}, {1, 1, 1}, 1.f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Interpolated, so the pose frame code sees lags the step's: only the after-step sees the step's own.
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({2, 0, 0});
    g->AddComponent<PoseAtFixedUpdate>();
    std::vector<float> afterStepX, bodyX;
    Engine::AddPhaseEntry(FramePhase::AfterStep, "test", [&] {
        afterStepX.push_back(g->transform()->position().x);
        bodyX.push_back(rb->position().x);
    });
    for (int i = 0; i < 8; ++i) Engine::RunFrame(0.0125);  // 2.5 steps a frame
    const long long steps = Time::fixedStepCount();
    ASSERT_GE(steps, 18);
    ASSERT_EQ(afterStepX.size(), size_t(steps));
    ASSERT_EQ(g_fixedUpdateX.size(), size_t(steps));
    // FixedUpdate of a step runs before that step is simulated: the next step's finds the body where the
    // after-step saw it. (Its transform, at a frame's first step, still holds the interpolated pose.)
    for (size_t k = 0; k < afterStepX.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(afterStepX[k], 2.f * kStep * float(k + 1), 1e-4f);
        EXPECT_FLOAT_EQ(bodyX[k], afterStepX[k]);
        if (k + 1 < g_fixedUpdateX.size()) {
            EXPECT_FLOAT_EQ(g_fixedUpdateX[k + 1], afterStepX[k]);
        }
    }
}

}  // namespace
}  // namespace engine
