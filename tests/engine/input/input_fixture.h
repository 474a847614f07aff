#pragma once
#include <string>
#include <vector>

#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A fresh engine with the headless input system: a virtual keyboard and mouse, pads added per test.
class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
    }
    void TearDown() override {
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }
    /// One frame: the queued events are applied.
    void Frame(double seconds = 1.0 / 60.0) { engine::Engine::RunFrame(seconds); }
    void Key(const char* key, bool down) { engine::InputSystem::QueueKey(key, down); }
    void Tap(const char* key) {
        Key(key, true);
        Key(key, false);
    }
};

/// Records "Action:started", "Action:performed", "Action:canceled" for the actions it listens to.
struct PhaseLog {
    std::vector<std::string> lines;
    void Listen(engine::InputAction& a) {
        auto add = [this](const engine::InputAction::CallbackContext& c) {
            lines.push_back(c.action->name() + ":" + engine::InputActionPhaseName(c.phase));
        };
        a.started.Subscribe(add);
        a.performed.Subscribe(add);
        a.canceled.Subscribe(add);
    }
    void ListenAll(engine::InputActionAsset& asset) {
        for (auto* a : asset.actions()) Listen(*a);
    }
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    std::string Take() {
        std::string s = Joined();
        lines.clear();
        return s;
    }
};

}  // namespace bwtest
