#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class InputActionAsset;
class InputControl;
class InputDevice;

enum class InputUserChange { Added, Removed, DevicePaired, DeviceUnpaired, DeviceLost, DeviceRegained };

/// One player's claim on devices, by id (never reused; 0 is no user). An asset associated with a user hears
/// only that user's paired devices; other assets hear every device. A paired pad that is unplugged becomes a
/// lost device of its user and is paired again when it returns.
class InputUser {
public:
    using Id = uint32_t;

    InputUser() = default;
    explicit InputUser(Id id) : id_(id) {}
    Id id() const { return id_; }
    /// The user exists (not removed).
    bool valid() const;

    /// Pairs `device` with `user`, or with a new user when `user` is not valid; returns the user.
    static InputUser PerformPairingWithDevice(InputDevice& device, InputUser user);
    static InputUser PerformPairingWithDevice(InputDevice& device);
    void UnpairDevice(InputDevice& device);
    void UnpairDevices();
    /// Unpairs every device, drops the association and removes the user.
    void UnpairDevicesAndRemoveUser();
    std::vector<InputDevice*> pairedDevices() const;
    std::vector<InputDevice*> lostDevices() const;
    void AssociateActions(InputActionAsset* asset);
    InputActionAsset* actions() const;

    static std::vector<InputUser> all();
    /// The user the device is paired with; invalid when none.
    static InputUser FindUserPairedToDevice(const InputDevice& device);

    /// While above 0, activity on devices paired with no user is reported through onUnpairedDeviceUsed.
    /// Callers add 1 when they start listening and take it back when they stop.
    static int& listenForUnpairedDeviceActivity();
    static Event<const InputControl&>& onUnpairedDeviceUsed();
    static Event<InputUser, InputUserChange, InputDevice*>& onChange();

    bool operator==(const InputUser& o) const { return id_ == o.id_; }

private:
    Id id_ = 0;
};

}  // namespace engine
