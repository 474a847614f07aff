/*
 * Turns Move input into movement. Awake creates the controls and subscribes one handler to both
 * events, ConnectToUser ties them to a user and enables them, the handler stores the latest value
 * and Update applies it every frame. ConnectToUser enables nothing unless Awake has run.
 */
#include "src/devtools/test_controls_player.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace bw {

void TestControlsPlayer::Awake() {
    testControls = std::make_unique<TestControls>();
    auto handler = [this](const engine::InputAction::CallbackContext& c) { Move_performed(c); };
    engine::InputAction& move = testControls->TestGameplay().Move();
    performed_ = move.performed.Subscribe(handler);
    canceled_ = move.canceled.Subscribe(handler);
}

void TestControlsPlayer::ConnectToUser(engine::InputUser user) {
    inputUser = user;
    if (!testControls) return;
    inputUser.AssociateActions(testControls->asset());
    testControls->Enable();
}

void TestControlsPlayer::Move_performed(const engine::InputAction::CallbackContext& context) {
    if (context.canceled())
        moveValue.reset();
    else
        moveValue = context.ReadVector2();
}

void TestControlsPlayer::Update() {
    if (!moveValue) return;
    const float dt = engine::Time::deltaTime();
    // Scaling by frame time makes the value a speed: 0.5 on x over a 0.02 s frame moves 0.01.
    transform()->Translate({moveValue->x * dt, moveValue->y * dt, 0}, engine::Space::World);
}

void TestControlsPlayer::OnDestroy() {
    if (!testControls) return;
    // The handlers capture this, so they are removed before the object goes.
    if (testControls->asset()) {
        engine::InputAction& move = testControls->TestGameplay().Move();
        move.performed.Unsubscribe(performed_);
        move.canceled.Unsubscribe(canceled_);
        testControls->Disable();
    }
    testControls->Dispose();
    testControls.reset();
}

}  // namespace bw
