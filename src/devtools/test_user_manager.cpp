/*
 * Listens for input from unpaired devices between Start and OnDestroy and answers a button press
 * by creating a player and pairing the device with it. Pairing takes the device out of the
 * unpaired ones, so its later presses create no further players.
 */
#include "src/devtools/test_user_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/input/input_device.h"
#include "engine/input/input_user.h"
#include "src/devtools/test_controls_player.h"

namespace bw {

void TestUserManager::Start() {
    // A shared counter, not a flag: each increment needs its own decrement, which listening_
    // ensures even when OnDestroy runs without Start.
    ++engine::InputUser::listenForUnpairedDeviceActivity();
    listening_ = true;
    subscription_ = engine::InputUser::onUnpairedDeviceUsed().Subscribe(
        [this](const engine::InputControl& control) { OnUnpairedDeviceUsed(control); });
}

void TestUserManager::OnDestroy() {
    if (!listening_) return;
    listening_ = false;
    --engine::InputUser::listenForUnpairedDeviceActivity();
    engine::InputUser::onUnpairedDeviceUsed().Unsubscribe(subscription_);
}

void TestUserManager::OnUnpairedDeviceUsed(const engine::InputControl& control) {
    if (!control.isButton()) return;
    if (!missing_.Check(engine::Templates::Has(playerTemplate), *this, "TestUserManager", "player template"))
        return;
    engine::GameObject* copy = engine::Templates::Instantiate(playerTemplate);
    auto* player = copy ? copy->GetComponent<TestControlsPlayer>() : nullptr;
    if (!missing_.Check(player != nullptr, *this, "TestUserManager", "TestControlsPlayer on its template")) {
        // A copy without the player component is removed, and the device stays unpaired.
        if (copy) engine::Destroy(copy);
        return;
    }
    player->ConnectToUser(engine::InputUser::PerformPairingWithDevice(control.device()));
}

}  // namespace bw
