/*
 * Gathers the data that the input system's functions work on into one InputState, reached through
 * S(). It holds the devices, the queued input, the users and the events through which changes are
 * announced. Devices are owned here, while queue entries and user records refer to them by plain
 * pointer.
 */
#pragma once
// The input system's shared state, for the files of engine/input only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/input_device.h"
#include "engine/input/input_user.h"
#include "engine/input/touchscreen.h"

namespace engine {

class InputActionAsset;
class RebindingOperation;

namespace detail {

// One flat record serves all six kinds of input; kind tells them apart, and fields that are not
// set keep their defaults.
struct QueuedInput {
    enum class Kind { Value, Focus, Remove, Text, Composition, Touch };
    Kind kind = Kind::Value;
    InputControl* control = nullptr;
    InputDevice* device = nullptr;
    Vector2 value;
    bool accumulate = false;  // deltas add up within a frame
    bool focused = true;
    int slot = 0;
    TouchPhase phase = TouchPhase::None;
    std::string text;
};

struct UserRecord {
    InputUser::Id id = 0;
    std::vector<InputDevice*> paired;
    std::vector<InputDevice*> lost;
    InputActionAsset* actions = nullptr;
};

struct InputState {
    bool initialized = false;
    bool headless = true;
    bool sdl = false;
    bool cursorLocked = false;
    int windowSubscription = 0;

    // Holding each device by unique_ptr keeps its address fixed when the vector grows, so the
    // plain pointers elsewhere stay valid.
    std::vector<std::unique_ptr<InputDevice>> devices;  // every device ever added, connected or not
    InputDevice::Id nextDeviceId = 1;
    int gamepadsNamed = 0;
    std::vector<QueuedInput> queue;
    std::vector<QueuedInput> applying;
    int updateCount = 0;
    uint64_t serial = 0;
    uint64_t epoch = 1;
    std::vector<InputControl*> pressed;  // button presses of the event being applied
    std::set<const InputControl*> suppressed;
    std::set<std::string> unmappedJoysticks;
    int nextTouchId = 1;
    int64_t fingerOfSlot[Touchscreen::kMaxTouches] = {};
    bool slotUsed[Touchscreen::kMaxTouches] = {};

    std::vector<InputActionAsset*> assets;
    std::vector<RebindingOperation*> rebinds;

    // A std::map leaves its other records in place on insert and erase, so a UserRecord pointer
    // holds until that record is removed.
    std::map<InputUser::Id, UserRecord> users;
    InputUser::Id nextUserId = 1;
    int listenUnpaired = 0;

    Event<InputDevice&, InputDeviceChange> deviceChanged;
    Event<const InputControl&> anyButton;
    Event<const InputControl&> unpairedUsed;
    Event<InputUser, InputUserChange, InputDevice*> userChange;
};

InputState& S();
UserRecord* UserOfDevice(const InputDevice& device);

}  // namespace detail
}  // namespace engine
