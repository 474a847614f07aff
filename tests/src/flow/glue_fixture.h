#pragma once
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A fresh engine with the composition root installed, the input system up and every log line kept.
class GlueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        logSubscription_ =
            engine::Log::messageReceived().Subscribe([this](std::string_view message, std::string_view,
                                                            engine::LogType) { logs.emplace_back(message); });
    }
    void TearDown() override {
        engine::Log::messageReceived().Unsubscribe(logSubscription_);
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }

    /// Whether a line containing text was logged.
    bool Logged(const std::string& text) const {
        for (const auto& line : logs)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    /// Loads a registered scene at once (outside a frame).
    static void Load(const std::string& name) { engine::SceneManager::LoadScene(name); }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

    std::vector<std::string> logs;

private:
    int logSubscription_ = 0;
};

}  // namespace bwtest
