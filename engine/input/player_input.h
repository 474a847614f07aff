#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_user.h"

namespace engine {

class Camera;
class InputActionAsset;
class InputDevice;

/// One local player's input: made with one device, it pairs that device with a new user and owns a copy of
/// the actions associated with that user (what the player's UI input module drives). It never switches
/// control schemes. Destroying it unpairs the devices and removes the user.
class PlayerInput : public Component {
public:
    /// Takes a copy of `actions` (disabled until the owner enables it) and pairs `device` with a new user.
    void Setup(const InputActionAsset& actions, InputDevice& device);

    InputActionAsset* actions() const { return actions_.get(); }
    InputUser user() const { return user_; }
    std::vector<InputDevice*> devices() const { return user_.pairedDevices(); }

    /// The camera that shows this player (split screen); none by default.
    Ref<Camera> camera;

    void OnDestroy() override;

private:
    std::unique_ptr<InputActionAsset> actions_;
    InputUser user_;
};

}  // namespace engine
