#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/mouse.h"
#include "engine/math/vector2.h"

namespace bw {

/// --demo-script: plays timed input through the virtual mouse and keyboard (and any other timed step), for
/// screenshots of the demo scenes.
class DemoScript : public engine::Cloneable<DemoScript> {
public:
    struct Step {
        double at;
        std::function<void()> act;
    };
    std::vector<Step> steps;

    void Update() override {
        while (next_ < steps.size() && engine::Time::time() >= steps[next_].at) steps[next_++].act();
    }

    /// A left-button drag from a to b (screen pixels, origin bottom left) starting at t.
    void Drag(double t, engine::Vector2 a, engine::Vector2 b) {
        steps.push_back({t, [a] { engine::InputSystem::QueueMouseMove(a, {0, 0}); }});
        steps.push_back({t + 0.05, [] {
                             if (auto* m = engine::Mouse::current())
                                 engine::InputSystem::QueueButton(*m, "leftButton", true);
                         }});
        for (int i = 1; i <= 4; ++i) {
            const engine::Vector2 p = a + (b - a) * (float(i) / 4);
            steps.push_back({t + 0.05 + 0.05 * i, [p] { engine::InputSystem::QueueMouseMove(p, {0, 0}); }});
        }
        steps.push_back({t + 0.35, [] {
                             if (auto* m = engine::Mouse::current())
                                 engine::InputSystem::QueueButton(*m, "leftButton", false);
                         }});
    }
    void Key(double t, const char* key, bool down) {
        std::string k = key;
        steps.push_back({t, [k, down] { engine::InputSystem::QueueKey(k, down); }});
    }

private:
    size_t next_ = 0;
};

}  // namespace bw
