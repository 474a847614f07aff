#pragma once
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/input/input_action.h"
#include "engine/input/input_user.h"
#include "engine/math/vector2.h"
#include "src/devtools/test_controls.h"

namespace bw {

/// A test player moved in the x-y plane by its own TestControls, which only its input user's devices drive
/// once connected.
class TestControlsPlayer : public engine::Cloneable<TestControlsPlayer> {
public:
    std::unique_ptr<TestControls> testControls;
    /// The last Move value; none after a cancel.
    std::optional<engine::Vector2> moveValue;
    engine::InputUser inputUser;

    TestControlsPlayer() = default;
    /// A copy makes its own controls when it wakes.
    TestControlsPlayer(const TestControlsPlayer& other) : Cloneable(other) {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void ConnectToUser(engine::InputUser user);
    void Move_performed(const engine::InputAction::CallbackContext& context);

private:
    int performed_ = 0, canceled_ = 0;
};

}  // namespace bw
