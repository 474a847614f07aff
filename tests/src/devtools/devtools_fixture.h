#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/render/gizmos.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A fresh engine at the test scenes' physics step with gravity, virtual input devices, every log line
/// recorded and the debug lines cleared before each frame.
class DevtoolsTest : public EngineTest {
protected:
    static constexpr float kStep = 0.005f;

    /// Tests of many cases call SetUp again for each; the log is then subscribed once still.
    void SetUp() override {
        engine::Log::messageReceived().Unsubscribe(subscription_);
        log.clear();
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        engine::Gizmos::Clear();
        subscription_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::messageReceived().Unsubscribe(subscription_);
        engine::InputSystem::Reset();
        engine::Gizmos::Clear();
        EngineTest::TearDown();
    }
    /// One frame of `frameTime`, with only this frame's debug lines left afterwards.
    void Frame(double frameTime = kStep) {
        engine::Gizmos::Clear();
        engine::Engine::RunFrame(frameTime);
    }
    int Lines(std::string_view text) const {
        int n = 0;
        for (const auto& l : log) n += l.find(text) != std::string::npos;
        return n;
    }

    std::vector<std::string> log;

private:
    int subscription_ = 0;
};

}  // namespace bwtest
