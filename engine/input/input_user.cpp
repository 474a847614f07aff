/*
 * Keeps the pairing of users with devices and action assets in records held by the shared input
 * state. An InputUser carries just an id, and its methods look the record up again, so copies act
 * on the same user and a handle whose user is gone finds nothing. Changes to pairings or
 * associations bump the resolve epoch, and pairing changes are announced through the user change
 * event after the bump.
 */
#include "engine/input/input_user.h"

#include <algorithm>

#include "engine/input/detail/input_state.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"

namespace engine {

using detail::S;

namespace {

detail::UserRecord* Find(InputUser::Id id) {
    auto it = S().users.find(id);
    return it == S().users.end() ? nullptr : &it->second;
}

}  // namespace

bool InputUser::valid() const {
    return Find(id_) != nullptr;
}

InputUser InputUser::PerformPairingWithDevice(InputDevice& device) {
    return PerformPairingWithDevice(device, InputUser());
}

InputUser InputUser::PerformPairingWithDevice(InputDevice& device, InputUser user) {
    auto& s = S();
    detail::UserRecord* u = Find(user.id_);
    if (!u) {
        const Id id = s.nextUserId++;
        u = &s.users[id];
        u->id = id;
        user = InputUser(id);
        s.userChange.Invoke(user, InputUserChange::Added, nullptr);
        // Handlers of Added may have changed the user table, so the record is looked up again
        // before use.
        u = Find(id);
    }
    // A device already in the paired list changes nothing and raises no event. Otherwise it leaves
    // the lost list first, so it never sits in both, and a disconnected device goes to the lost
    // list.
    if (std::find(u->paired.begin(), u->paired.end(), &device) == u->paired.end()) {
        std::erase(u->lost, &device);
        if (device.added())
            u->paired.push_back(&device);
        else
            u->lost.push_back(&device);
        InputSystem::BumpResolveEpoch();
        s.userChange.Invoke(user, InputUserChange::DevicePaired, &device);
    }
    return user;
}

void InputUser::UnpairDevice(InputDevice& device) {
    detail::UserRecord* u = Find(id_);
    if (!u) return;
    // Comparing the combined size before and after tells whether the user held the device; if not,
    // neither epoch nor event follows.
    const size_t before = u->paired.size() + u->lost.size();
    std::erase(u->paired, &device);
    std::erase(u->lost, &device);
    if (u->paired.size() + u->lost.size() == before) return;
    InputSystem::BumpResolveEpoch();
    S().userChange.Invoke(*this, InputUserChange::DeviceUnpaired, &device);
}

void InputUser::UnpairDevices() {
    detail::UserRecord* u = Find(id_);
    if (!u) return;
    // Works on a copy because UnpairDevice erases from both lists during the loop.
    std::vector<InputDevice*> all = u->paired;
    all.insert(all.end(), u->lost.begin(), u->lost.end());
    for (InputDevice* d : all) UnpairDevice(*d);
}

void InputUser::UnpairDevicesAndRemoveUser() {
    if (!valid()) return;
    UnpairDevices();
    // Looked up again because the unpair handlers have run since the check above.
    if (detail::UserRecord* u = Find(id_); u && u->actions) u->actions->userId_ = 0;
    S().users.erase(id_);
    InputSystem::BumpResolveEpoch();
    // Sent after the erase, so handlers get the id but valid() is already false.
    S().userChange.Invoke(*this, InputUserChange::Removed, nullptr);
}

std::vector<InputDevice*> InputUser::pairedDevices() const {
    const detail::UserRecord* u = Find(id_);
    return u ? u->paired : std::vector<InputDevice*>{};
}

std::vector<InputDevice*> InputUser::lostDevices() const {
    const detail::UserRecord* u = Find(id_);
    return u ? u->lost : std::vector<InputDevice*>{};
}

// Null just drops the association. If user 1 holds an asset and user 2 takes it, user 1's actions
// become null and the asset's userId_ becomes 2.
void InputUser::AssociateActions(InputActionAsset* asset) {
    detail::UserRecord* u = Find(id_);
    if (!u) return;
    if (u->actions) u->actions->userId_ = 0;
    u->actions = asset;
    if (asset) {
        // One user per asset: a previous owner lets go.
        for (auto& [id, other] : S().users)
            if (id != id_ && other.actions == asset) other.actions = nullptr;
        asset->userId_ = id_;
    }
    InputSystem::BumpResolveEpoch();
}

InputActionAsset* InputUser::actions() const {
    const detail::UserRecord* u = Find(id_);
    return u ? u->actions : nullptr;
}

std::vector<InputUser> InputUser::all() {
    std::vector<InputUser> out;
    for (auto& [id, u] : S().users) out.emplace_back(id);
    return out;
}

InputUser InputUser::FindUserPairedToDevice(const InputDevice& device) {
    const detail::UserRecord* u = detail::UserOfDevice(device);
    return u ? InputUser(u->id) : InputUser();
}

int& InputUser::listenForUnpairedDeviceActivity() {
    return S().listenUnpaired;
}

Event<const InputControl&>& InputUser::onUnpairedDeviceUsed() {
    return S().unpairedUsed;
}

Event<InputUser, InputUserChange, InputDevice*>& InputUser::onChange() {
    return S().userChange;
}

}  // namespace engine
