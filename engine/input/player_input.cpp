/*
 * Setup drops any previous pairing before cloning the actions, so a repeat call replaces the user;
 * teardown disables the copy before removing the user it serves.
 */
#include "engine/input/player_input.h"

#include "engine/input/input_action_asset.h"

namespace engine {

void PlayerInput::Setup(const InputActionAsset& actions, InputDevice& device) {
    OnDestroy();
    actions_ = actions.Clone();
    user_ = InputUser::PerformPairingWithDevice(device);
    user_.AssociateActions(actions_.get());
}

void PlayerInput::OnDestroy() {
    if (actions_) actions_->Disable();
    user_.UnpairDevicesAndRemoveUser();
    user_ = InputUser();
    actions_.reset();
}

}  // namespace engine
