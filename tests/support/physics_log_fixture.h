#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A fresh engine stepping physics at kStep without gravity, recording every log line.
class PhysicsLogTest : public EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity(engine::Vector3::zero);
        subscription_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log_.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::messageReceived().Unsubscribe(subscription_);
        EngineTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kStep);
    }
    /// Log lines recorded so far that start with prefix.
    int Lines(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log_) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    /// Log lines recorded so far that contain part anywhere.
    int LinesContaining(const std::string& part) const {
        int n = 0;
        for (const auto& l : log_) n += l.find(part) != std::string::npos;
        return n;
    }
    void ClearLog() { log_.clear(); }

private:
    std::vector<std::string> log_;
    int subscription_ = 0;
};

}  // namespace bwtest
